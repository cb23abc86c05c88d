#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Ui.h"

namespace Vantrel::Quarrow {

// The run's coin count on the screen overlay: coins picked up since the current track was loaded.
class CoinCounter : public engine::Component {
public:
    int Count() const { return _count; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<CoinCounter>& t) { t.Field("_text", &CoinCounter::_text); }

private:
    void OnCollected(int value);
    void OnLevelLoaded();
    void Show();

    engine::Ref<engine::UiText> _text;
    int _count = 0;
};

} // namespace Vantrel::Quarrow
