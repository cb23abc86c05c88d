/*
 * Keeps a tree of scene objects and works out world poses from local ones on demand. Local setters
 * and SetParent take a new pose stamp and mark the subtree stale; world getters ask WorldCached
 * whether their value is still good and recompute it through the parent when it is not. World
 * setters turn their argument into the parent's space and go through the local setters. SetActive,
 * SetParent and AddComponent hand over to Lifecycle after setting their own fields, because its
 * callbacks may read them.
 */
#include "engine/GameObject.h"

#include "engine/Lifecycle.h"
#include "engine/Reflection.h"
#include "engine/Scene.h"
#include "engine/math/Math.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components: a component's destructor may still look at its object.
    children_.clear();
    // Left to the members' own destruction, components_ would go first, since it is declared after
    // children_ and members are destroyed in reverse.
    components_.clear();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent only the flag changes: Refresh works out the same state as before
    // and runs no callbacks here.
    Lifecycle::Refresh(*this);
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

// An object counts as a child of itself, since the walk starts at this.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    // A descendant is refused as parent because it would close a loop in the parent links, and
    // walks such as Root would never end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    // Read before parent_ changes, as these getters compute through the current parent.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();

    std::unique_ptr<GameObject> self;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            // Moved out before the erase, which then drops an empty pointer and not this object.
            self = std::move(*it);
            list.erase(it);
        }
    };
    if (parent_)
        take(parent_->children_);
    else if (scene_)
        take(scene_->roots_);
    if (!self) self.reset(this); // a loose object: its new parent takes ownership

    parent_ = parent;
    // The reads above may have left this object fresh, with values computed under the old parent.
    MarkWorldStale();
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else if (scene_) {
        scene_->roots_.push_back(std::move(self));
    } else {
        (void)self.release(); // a loose object stays owned by whoever holds it
    }
    // Detaching keeps scene_, so only a new parent can bring a change of scene.
    if (parent && parent->scene_ != scene_) Lifecycle::MoveToScene(*this, parent->scene_);

    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
        // LossyScale multiplies per axis, so a division undoes it: world 3 under a parent of -2
        // gives 3 / 2 * -1 = -1.5, and -2 * -1.5 is 3 again.
        SetLocalScale(worldScale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps));
    }
    // With keepWorld false no setter has run, so the new parent gets its stamp here.
    MarkPoseChanged();
    Lifecycle::Refresh(*this);
}

// The child must not be null. Only its own scene_ is set, not that of its descendants, and its
// active state stays as it was.
void GameObject::AdoptLooseChild(std::unique_ptr<GameObject> child) {
    child->parent_ = this;
    child->scene_ = scene_;
    child->poseStamp_ = ++lastPoseStamp_;
    child->MarkWorldStale();
    children_.push_back(std::move(child));
}

void GameObject::MarkPoseChanged() {
    // One counter serves all objects, so the largest stamp along a parent chain is the latest
    // change in it.
    poseStamp_ = ++lastPoseStamp_;
    MarkWorldStale();
}

void GameObject::MarkWorldStale() {
    // Always marks this object: after a parent change it may be fresh under a stale parent.
    worldStale_ = true;
    worldCached_ = 0;
    if (poseWatchers_ != 0) ++watchedPoseChanges_;
    for (const auto& child : children_)
        if (!child->worldStale_) child->MarkWorldStale();
}

// Reports whether the value behind bit is current and claims it in the same call, so a caller that
// gets false must store the value at once. From a cleared mask, bit 1 gives false and leaves 1,
// bit 2 gives false and leaves 3, and bit 1 again gives true.
bool GameObject::WorldCached(unsigned char bit) const {
    if (worldStale_) {
        // Only an object whose parents are all fresh may become fresh, which keeps stale subtrees whole.
        if (parent_) (void)parent_->WorldCached(0);
        worldStale_ = false;
        worldCached_ = 0;
    }
    const bool cached = (worldCached_ & bit) != 0;
    worldCached_ |= bit;
    return cached;
}

// Own stamp 12 under a parent at 40 gives 40. parent_ is read unchecked, as PoseStamp comes here
// only for an object with a parent.
std::uint64_t GameObject::ChainPoseStamp() const {
    if (!WorldCached(kWorldPoseStamp)) worldPoseStamp_ = std::max(poseStamp_, parent_->PoseStamp());
    return worldPoseStamp_;
}

void GameObject::SetLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    MarkPoseChanged();
}
void GameObject::SetLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    MarkPoseChanged();
}
void GameObject::SetLocalScale(glm::vec3 s) {
    localScale_ = s;
    MarkPoseChanged();
}
// Worked out from the quaternion; the degrees given to the setter are not stored, so other angles
// for the same rotation can come back.
glm::vec3 GameObject::LocalEulerAngles() const {
    return ToEuler(localRotation_);
}
void GameObject::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(FromEuler(degrees));
}

glm::vec3 GameObject::Position() const {
    if (!parent_) return localPosition_;
    if (!WorldCached(kWorldPosition)) worldPosition_ = parent_->TransformPoint(localPosition_);
    return worldPosition_;
}

glm::quat GameObject::Rotation() const {
    if (!parent_) return localRotation_;
    if (!WorldCached(kWorldRotation)) worldRotation_ = parent_->Rotation() * localRotation_;
    return worldRotation_;
}

glm::vec3 GameObject::LossyScale() const {
    if (!parent_) return localScale_;
    if (!WorldCached(kWorldScale)) worldScale_ = parent_->LossyScale() * localScale_;
    return worldScale_;
}

void GameObject::SetPosition(glm::vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void GameObject::SetRotation(glm::quat q) {
    // Rotation multiplies the parent's back in, which cancels this inverse: for a yaw of 90 under
    // a parent at 30, the local yaw is 60.
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

glm::vec3 GameObject::EulerAngles() const {
    return ToEuler(Rotation());
}
void GameObject::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(FromEuler(degrees));
}

glm::vec3 GameObject::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 GameObject::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 GameObject::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

// Scale, rotation, then position at each level, from this object up to the top. With scale 2, no
// rotation and position 5 on x, a local 1 becomes 7.
glm::vec3 GameObject::TransformPoint(glm::vec3 local) const {
    // Applied one level at a time, not through a composed matrix, so results keep their exact bits.
    glm::vec3 p = local;
    for (const GameObject* o = this; o; o = o->parent_)
        p = o->localPosition_ + o->localRotation_ * (o->localScale_ * p);
    return p;
}

glm::vec3 GameObject::InverseTransformPoint(glm::vec3 world) const {
    // The recursion reaches the top first and undoes one level at a time on the way back: 7 less
    // position 5, over scale 2, gives 1.
    glm::vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    if (!WorldCached(kInverseLocal)) {
        inverseLocalRotation_ = glm::inverse(localRotation_);
        safeLocalScale_ = glm::max(glm::abs(localScale_), glm::vec3(1e-6f)) * glm::sign(localScale_);
    }
    return (inverseLocalRotation_ * (p - localPosition_)) / safeLocalScale_;
}

// Neither scale nor position takes part, so a direction keeps its length.
glm::vec3 GameObject::TransformDirection(glm::vec3 local) const {
    return Rotation() * local;
}
glm::vec3 GameObject::InverseTransformDirection(glm::vec3 world) const {
    return glm::inverse(Rotation()) * world;
}

glm::mat4 GameObject::LocalToWorld() const {
    if (WorldCached(kWorldMatrix)) return localToWorld_;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.0f), localScale_);
    localToWorld_ = parent_ ? parent_->LocalToWorld() * m : m;
    return localToWorld_;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    if (!c->type_) c->type_ = TypeRegistry::Of(*c);
    if (c->type_) c->unusedSteps_ = c->type_->unusedSteps;
    components_.push_back(std::move(component));
    ++componentsAdded_;
    if (scene_) scene_->Index(c);
    // Comes last because Awake and OnEnable may run inside this call, when the component must
    // already have its owner and its place in the list.
    Lifecycle::Attach(*c);
    return c;
}

} // namespace engine
