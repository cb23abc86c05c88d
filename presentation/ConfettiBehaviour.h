#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/components/Rendering.h"

namespace Vantrel::Quarrow {

// A burst of confetti that goes off whenever the tutorial announces a gem kind found for the first time.
class ConfettiBehaviour : public engine::Component {
public:
    void Pop();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::ParticleSystem> _particles;
};

} // namespace Vantrel::Quarrow
