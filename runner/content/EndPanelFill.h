#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/TweenSystem.h"
#include "engine/components/Ui.h"

namespace Vantrel::Quarrow {

// The end panel's own animation: each time the panel shows, its progress bar fills from 0 to the share of
// the track the runner covered (at most the target), so that the percentage beside it counts up to how far
// the run got.
class EndPanelFill : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<EndPanelFill>& t) {
        t.Field("_fill", &EndPanelFill::_fill)
            .Field("_target", &EndPanelFill::_target)
            .Field("_seconds", &EndPanelFill::_seconds)
            .Field("_delay", &EndPanelFill::_delay);
    }

private:
    engine::Ref<engine::UiImage> _fill;
    float _target = 1.0f;
    float _seconds = 1.2f;
    // Time from the panel showing to the bar starting.
    float _delay = 0.3f;

    engine::Tween _tween;
};

} // namespace Vantrel::Quarrow
