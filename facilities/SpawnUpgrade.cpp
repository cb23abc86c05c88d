/*
 * Turns the player's entry into a call by name on this object and its ancestors, so the trigger
 * needs no reference to the spawner. Components without a registered method of that name are
 * passed over.
 */
#include "facilities/SpawnUpgrade.h"

#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/components/Collider.h"

#include <vector>

namespace Vantrel::Quarrow {

void SpawnUpgrade::OnTriggerEnter(engine::Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    // Every component on the way that offers the operation runs it, nearest object first.
    const engine::Ref<SpawnUpgrade> alive(this);
    // A called method may destroy this trigger; the Ref then turns null and the climb ends.
    for (engine::GameObject* object = &Object(); object && alive; object = object->Parent()) {
        std::vector<engine::Component*> receivers;
        for (const auto& component : object->Components())
            receivers.push_back(component.get());
        // Works on a copied list, because a called method may add or remove components while the
        // loop runs.
        for (engine::Component* component : receivers) {
            const engine::TypeInfo* type = engine::TypeRegistry::Of(*component);
            if (const auto* method = type ? type->FindMethod(Request) : nullptr) (*method)(*component);
        }
    }
}

} // namespace Vantrel::Quarrow
