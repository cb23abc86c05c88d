/*
 * Turns changes of state into component callbacks. Refresh compares the state an object should
 * have with the one it has, runs Activate or Deactivate on its components, then goes down to the
 * children that differ, so a parent settles before its children. Flags are set before the callback
 * they belong to, because a callback may lead back into this class.
 */
#include "engine/Lifecycle.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

void Lifecycle::Refresh(GameObject& o) {
    const bool should =
        o.scene_ && !o.destroying_ && o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
    if (should != o.activeInHierarchy_) {
        o.activeInHierarchy_ = should;
        // Index loops: a callback may add components or children.
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.destroyed_) continue;
            if (o.activeInHierarchy_)
                Activate(c);
            else
                Deactivate(c);
            // A callback may have changed this object's state again; the nested Refresh handled it.
            if (o.activeInHierarchy_ != should) return;
        }
    }
    // Runs even when this object's own state held, so a child whose state is out of date is still
    // reached.
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        GameObject& child = *o.children_[i];
        const bool childShould =
            child.scene_ && !child.destroying_ && child.activeSelf_ && o.activeInHierarchy_;
        if (childShould != child.activeInHierarchy_) Refresh(child);
    }
}

void Lifecycle::Activate(Component& c) {
    GameObject& o = *c.owner_;
    if (!c.awoken_) {
        c.awoken_ = true;
        if (o.scene_) o.scene_->Register(&c);
        c.Awake();
        // Awake may have hidden the object or destroyed the component, and OnEnable must not
        // follow then.
        if (!o.activeInHierarchy_ || c.destroyed_) return;
    }
    // If Awake switched the component off and on again, SetEnabled has already run OnEnable, and
    // inScene_ prevents a second call.
    if (c.enabled_ && !c.inScene_) {
        c.inScene_ = true;
        c.OnEnable();
        if (!c.started_ && o.scene_) o.scene_->QueueStart(&c);
    }
}

void Lifecycle::Deactivate(Component& c) {
    if (c.inScene_) {
        c.inScene_ = false;
        c.OnDisable();
    }
    // Done for a disabled component too, since SetEnabled does not stop routines.
    if (c.owner_->scene_) c.owner_->scene_->StopRoutines(c);
}

void Lifecycle::Attach(Component& c) {
    if (c.owner_->activeInHierarchy_) Activate(c);
}

void Lifecycle::SetEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    // On a hidden object only the flag is kept; Activate reads it when the object is shown.
    if (!c.owner_->activeInHierarchy_ || c.destroyed_) return;
    if (enabled) {
        // Happens when a callback enables a component that Refresh has not reached yet: it has to
        // wake first.
        if (!c.awoken_) {
            Activate(c);
            return;
        }
        c.inScene_ = true;
        c.OnEnable();
        if (!c.started_ && c.owner_->scene_) c.owner_->scene_->QueueStart(&c);
    } else if (c.inScene_) {
        c.inScene_ = false;
        c.OnDisable();
    }
}

void Lifecycle::MoveToScene(GameObject& o, Scene* scene) {
    if (o.scene_ != scene)
        for (const auto& c : o.components_) {
            // scene_ still names the old scene here, so it must not be overwritten before this
            // loop ends.
            if (o.scene_) o.scene_->Unindex(c.get());
            if (scene) scene->Index(c.get());
        }
    o.scene_ = scene;
    for (auto& child : o.children_)
        MoveToScene(*child, scene);
}

void Lifecycle::TearDown(GameObject& root) {
    root.Visit([](GameObject& o) {
        // The whole subtree is marked first, so a Refresh from a callback cannot activate anything
        // in it.
        o.destroying_ = true;
        return true;
    });
    // OnDisable for everything that is enabled, then OnDestroy for everything that woke.
    root.Visit([](GameObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.inScene_) {
                c.inScene_ = false;
                c.OnDisable();
            }
            if (o.scene_) o.scene_->StopRoutines(c);
        }
        o.activeInHierarchy_ = false;
        return true;
    });
    root.Visit([](GameObject& o) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.destroyed_) continue;
            // Set first, so a TearDown started from OnDestroy skips this component.
            c.destroyed_ = true;
            if (c.awoken_) c.OnDestroy();
            if (o.scene_) o.scene_->StopRoutines(c);
        }
        return true;
    });
}

} // namespace engine
