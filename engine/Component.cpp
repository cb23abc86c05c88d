/*
 * Passes a component's enabling to Lifecycle and its routines to the owner's scene; without a
 * scene, routine calls do nothing.
 */
#include "engine/Component.h"

#include "engine/Lifecycle.h"
#include "engine/Reflection.h"
#include "engine/Scene.h"

namespace engine {

Component::~Component() {
    // Leaves the scene's lists before the memory goes, so they keep no dangling pointer.
    if (owner_ && owner_->OwnerScene()) {
        owner_->OwnerScene()->Unregister(this);
        owner_->OwnerScene()->Unindex(this);
    }
}

std::string Component::PrintName() const {
    return Name() + " (" + (type_ ? type_->name : std::string("Component")) + ")";
}

const std::string& Component::Name() const {
    return owner_->Name();
}

void Component::SetEnabled(bool enabled) {
    // Runs before Lifecycle acts, even if the value stays the same.
    OnEnableRequested(enabled);
    Lifecycle::SetEnabled(*this, enabled);
}

Routine::Id Component::StartRoutine(Routine routine) {
    Scene* scene = owner_ ? owner_->OwnerScene() : nullptr;
    // Returns 0 and drops the routine unstarted when the object is inactive or in no scene.
    if (!scene || !owner_->ActiveInHierarchy()) return 0;
    return scene->StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(Routine::Id id) {
    if (Scene* scene = owner_ ? owner_->OwnerScene() : nullptr) scene->StopRoutine(id);
}

void Component::StopAllRoutines() {
    if (Scene* scene = owner_ ? owner_->OwnerScene() : nullptr) scene->StopRoutines(*this);
}

} // namespace engine
