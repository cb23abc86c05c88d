#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "engine/components/Rendering.h"

namespace engine {
class GameObject;
}

namespace Vantrel::Quarrow {

class RefineryBehaviour;
class TaskBehaviour;

// A burst at a building bought in play and, once it has risen, a short bounce of its scale. Buildings
// rebuilt from the saved game appear quietly.
class PurchaseCelebration : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<PurchaseCelebration>& t);

private:
    void OnTaskActivated(TaskBehaviour* task);
    void OnRefineryActivated(RefineryBehaviour* refinery);
    void Celebrate(engine::GameObject& building, engine::GameObject* structure, float riseSeconds);
    engine::Routine Bounce(engine::Ref<engine::GameObject> structure, float after);

    engine::Ref<engine::ParticleSystem> _burst; // moved to the building and played
    float _burstHeight = 1.5f;                  // world units above the building's foot
    float _squash = 0.1f;                       // of the scale, at the bounce's height
    float _bounceSeconds = 0.35f;
};

} // namespace Vantrel::Quarrow
