/*
 * Runs colliders and rigidbodies as flat shapes in a world over x and z, and carries poses and
 * contacts between that world and the scene. Components register in OnEnable and leave in
 * OnDisable. Step copies changed transforms in, advances the world and writes body positions back,
 * using pose stamps to skip what has not moved. DispatchTriggers turns the world's events into
 * component calls, while pairs_ records the contacts that have begun, so an exit is not sent twice
 * when RemoveCollider has already ended the pair. Handlers may remove colliders, so entries are
 * looked up again between calls.
 */
#include "engine/PhysicsSystem.h"

#include "engine/Scene.h"
#include "engine/components/Collider.h"
#include "engine/components/Rigidbody.h"
#include "engine/math/Math.h"

#include <glm/gtx/norm.hpp>

namespace engine {
namespace {
enum CallKind { kEnter = 0, kStay = 1, kExit = 2 };

// Only the yaw is used; tilt has no counterpart on the plane.
float PlaneAngleOf(const GameObject& o) {
    return YawToPlaneAngle(o.EulerAngles().y);
}
} // namespace

// The search starts at the collider's own object and goes up, so the nearest Rigidbody wins.
Rigidbody* Collider::AttachedBody() const {
    return Owner()->GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    if (Scene* s = Owner()->OwnerScene()) s->Physics().AddCollider(*this);
}
void Collider::OnDisable() {
    if (Scene* s = Owner()->OwnerScene()) s->Physics().RemoveCollider(*this);
}

// Size.y has no effect on the plane. The absolute scale keeps a mirrored object's extents
// positive: Size.x 2 at scale -3 gives 2 * 3 * 0.5 = 3.
ShapeDesc BoxCollider::Shape() const {
    const glm::vec3 s = glm::abs(Owner()->LossyScale());
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.halfExtents = glm::vec2(Size.x * s.x, Size.z * s.z) * 0.5f;
    return d;
}

ShapeDesc SphereCollider::Shape() const {
    const glm::vec3 s = glm::abs(Owner()->LossyScale());
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Circle;
    // A circle cannot follow an uneven scale, so the larger axis counts: Radius 0.5 at x 2 and z 3
    // gives 1.5.
    d.radius = Radius * std::max(s.x, s.z);
    return d;
}

// Treated as upright, which makes it a circle from above, with no part for its height.
ShapeDesc CapsuleCollider::Shape() const {
    const glm::vec3 s = glm::abs(Owner()->LossyScale());
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Circle;
    d.radius = Radius * std::max(s.x, s.z);
    return d;
}

// Only records the target. Step applies it, the last of several calls counts, and Position returns
// the old place until then.
void Rigidbody::MovePosition(glm::vec3 position) {
    hasMove_ = true;
    movePosition_ = position;
}
void Rigidbody::MoveRotation(glm::quat rotation) {
    hasTurn_ = true;
    moveRotation_ = rotation;
}
glm::vec3 Rigidbody::Position() const {
    return Owner()->Position();
}
glm::quat Rigidbody::Rotation() const {
    return Owner()->Rotation();
}
void Rigidbody::SetRotation(glm::quat rotation) {
    Owner()->SetRotation(rotation);
}

void Rigidbody::OnEnable() {
    if (Scene* s = Owner()->OwnerScene()) s->Physics().AddBody(*this);
}
void Rigidbody::OnDisable() {
    if (Scene* s = Owner()->OwnerScene()) s->Physics().RemoveBody(*this);
}

PhysicsSystem::PhysicsSystem(Scene& scene) : scene_(scene) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::AddCollider(Collider& c) {
    if (shapeOfCollider_.count(c.Slot())) return;
    GameObject& o = *c.Owner();
    BodyId body = 0;
    glm::vec2 pos = ToPlane(o.TransformPoint(c.Center));
    float angle = PlaneAngleOf(o);
    if (Rigidbody* rb = c.AttachedBody()) {
        // A Rigidbody that is not registered yet is passed over here; AddBody registers this
        // collider again when its turn comes.
        auto it = bodyOfRigidbody_.find(rb->Slot());
        if (it != bodyOfRigidbody_.end()) {
            body = it->second;
            pos = ToPlane(rb->Owner()->InverseTransformPoint(o.TransformPoint(c.Center)));
            angle = 0.0f;
        }
    }
    const ShapeId id = world_.AddShape(c.Shape(), c.IsTrigger, pos, angle, body);
    // Nothing has been recorded for a refused shape, so a later RemoveCollider finds nothing to
    // undo.
    if (id == 0) return;
    // Reading PoseStamp also leaves an object under a parent fresh, which MarkWorldStale needs in
    // order to reach it at the next change.
    shapes_[id] = {Ref<Collider>(&c), Ref<GameObject>(&o), body, o.PoseStamp()};
    // A body's shapes move with it; the others are placed from their object's pose.
    if (body == 0) ++o.poseWatchers_;
    shapeOfCollider_[c.Slot()] = id;
}

void PhysicsSystem::RemoveCollider(Collider& c) {
    auto it = shapeOfCollider_.find(c.Slot());
    if (it == shapeOfCollider_.end()) return;
    const ShapeId id = it->second;
    // Erased before any handler runs, so a handler that disables this collider again does not
    // start a second removal.
    shapeOfCollider_.erase(it);
    // The pair ends now: the other side hears its exit while this collider can still be read.
    std::vector<ShapeId> others;
    // Pairs are collected here and called afterwards, as a handler may change pairs_ itself.
    for (auto p = pairs_.begin(); p != pairs_.end();) {
        if (p->first == id || p->second == id) {
            others.push_back(p->first == id ? p->second : p->first);
            p = pairs_.erase(p);
        } else {
            ++p;
        }
    }
    for (ShapeId other : others) {
        auto e = shapes_.find(other);
        if (e == shapes_.end()) continue;
        if (Collider* oc = e->second.collider.Get()) Call(*oc, c, kExit);
    }
    // Undoes the count from AddCollider, which is taken only for shapes without a body.
    if (auto e = shapes_.find(id); e != shapes_.end() && e->second.body == 0)
        if (GameObject* o = e->second.object.Get()) --o->poseWatchers_;
    world_.RemoveShape(id);
    shapes_.erase(id);
}

void PhysicsSystem::AddBody(Rigidbody& rb) {
    if (bodyOfRigidbody_.count(rb.Slot())) return;
    GameObject& o = *rb.Owner();
    const BodyId id = world_.AddBody(ToPlane(o.Position()), PlaneAngleOf(o));
    bodies_[id] = {Ref<Rigidbody>(&rb), Ref<GameObject>(&o), o.PoseStamp()};
    // Must be in place before the loop, where AddCollider looks the body up.
    bodyOfRigidbody_[rb.Slot()] = id;
    // Colliders registered before the body was become the body's shapes.
    for (Collider* c : o.GetComponentsInChildren<Collider>())
        if (c->IsActiveAndEnabled() && c->AttachedBody() == &rb) {
            // Ends the collider's running contacts too, so the other sides hear an exit before it
            // joins the body.
            RemoveCollider(*c);
            AddCollider(*c);
        }
}

void PhysicsSystem::RemoveBody(Rigidbody& rb) {
    auto it = bodyOfRigidbody_.find(rb.Slot());
    if (it == bodyOfRigidbody_.end()) return;
    const BodyId id = it->second;
    // Gathered first, since RemoveCollider erases from shapes_ and would break a loop over it.
    std::vector<Collider*> owned;
    for (auto& [sid, e] : shapes_)
        if (e.body == id)
            if (Collider* c = e.collider.Get()) owned.push_back(c);
    for (Collider* c : owned)
        RemoveCollider(*c);
    bodyOfRigidbody_.erase(it);
    bodies_.erase(id);
    world_.RemoveBody(id);
}

void PhysicsSystem::SyncShapePose(ShapeId id, ShapeEntry& e) {
    // A body's shapes move with it (checked first: every step asks of every shape).
    if (e.body != 0) return;
    GameObject* o = e.object.Get();
    if (!o) return;
    const std::uint64_t v = o->PoseStamp();
    // Most shapes stay where they are: their collider is read only once they have moved.
    if (v == e.poseStamp) return;
    Collider* c = e.collider.Get();
    if (!c) return;
    e.poseStamp = v;
    world_.SetShapePose(id, ToPlane(o->TransformPoint(c->Center)), PlaneAngleOf(*o));
}

void PhysicsSystem::Step(float dt) {
    // Without a watched change no shape's PoseStamp has moved, and each would keep its pose.
    if (GameObject::WatchedPoseChanges() != seenPoseChanges_) {
        seenPoseChanges_ = GameObject::WatchedPoseChanges();
        for (auto& [id, e] : shapes_)
            SyncShapePose(id, e);
    }
    for (auto& [id, b] : bodies_) {
        GameObject* o = b.object.Get();
        Rigidbody* rb = b.rigidbody.Get();
        if (!o || !rb) continue;
        // A stamp other than the one kept after the last step means that code outside Step changed
        // the pose, so the body is put there directly.
        if (o->PoseStamp() != b.poseStamp) world_.TeleportBody(id, ToPlane(o->Position()), PlaneAngleOf(*o));
        if (rb->hasTurn_) {
            o->SetRotation(rb->moveRotation_);
            rb->hasTurn_ = false;
        }
        if (rb->hasMove_) world_.MoveBody(id, ToPlane(rb->movePosition_), PlaneAngleOf(*o));
    }
    world_.Step(dt);
    for (auto& [id, b] : bodies_) {
        GameObject* o = b.object.Get();
        Rigidbody* rb = b.rigidbody.Get();
        if (!o || !rb) continue;
        // The plane has no height, so y comes from the requested move or stays the object's own:
        // MovePosition to (1, 4, 2) ends at y 4 wherever the body stops in x and z.
        const float y = rb->hasMove_ ? rb->movePosition_.y : o->Position().y;
        const glm::vec3 p = FromPlane(world_.BodyPosition(id), y);
        // A body at rest is not written, so its stamp holds and its children stay fresh.
        if (glm::distance2(p, o->Position()) > 0.0f) o->SetPosition(p);
        rb->hasMove_ = false;
        // Taken after the write above, so the next Step does not mistake this one's result for an
        // outside change.
        b.poseStamp = o->PoseStamp();
    }
}

void PhysicsSystem::Call(Collider& self, Collider& other, int kind) {
    GameObject& o = *self.Owner();
    // Goes through the components of the collider's own object, by index because a handler may add
    // more.
    for (std::size_t i = 0; i < o.Components().size(); ++i) {
        Component* comp = o.Components()[i].get();
        if (!comp->IsActiveAndEnabled()) continue;
        // Start has to come before the first trigger call, and may itself disable the component,
        // hence the second check.
        if (!comp->Started()) scene_.StartNow(comp);
        if (!comp->IsActiveAndEnabled()) continue;
        switch (kind) {
        case kEnter:
            comp->OnTriggerEnter(other);
            break;
        case kStay:
            comp->OnTriggerStay(other);
            break;
        default:
            comp->OnTriggerExit(other);
            break;
        }
        if (other.Destroyed()) return;
    }
}

void PhysicsSystem::DispatchTriggers() {
    // Held in a list of its own, as handlers can change the world during the loop.
    const std::vector<TriggerEvent> events = world_.Events();
    auto colliderOf = [this](ShapeId id) -> Collider* {
        auto it = shapes_.find(id);
        return it == shapes_.end() ? nullptr : it->second.collider.Get();
    };
    for (const TriggerEvent& ev : events) {
        // Smaller id first, so (7, 3) and (3, 7) are the same pair.
        const auto key = std::make_pair(std::min(ev.a, ev.b), std::max(ev.a, ev.b));
        Collider* ca = colliderOf(ev.a);
        Collider* cb = colliderOf(ev.b);
        switch (ev.kind) {
        case TriggerEvent::Kind::Enter:
            if (!ca || !cb) break;
            // Recorded before the calls: if the first handler removes the other collider,
            // RemoveCollider finds the pair and sends the exit, and the second enter is dropped.
            pairs_.insert(key);
            Call(*ca, *cb, kEnter);
            // A call may have removed either side; look both up again.
            if (pairs_.count(key) && (ca = colliderOf(ev.a)) && (cb = colliderOf(ev.b)))
                Call(*cb, *ca, kEnter);
            break;
        case TriggerEvent::Kind::Stay:
            if (!ca || !cb || !pairs_.count(key)) break;
            Call(*ca, *cb, kStay);
            if (pairs_.count(key) && (ca = colliderOf(ev.a)) && (cb = colliderOf(ev.b)))
                Call(*cb, *ca, kStay);
            break;
        case TriggerEvent::Kind::Exit:
            // Nothing to erase means the enter was never delivered or RemoveCollider has already
            // ended the pair.
            if (!pairs_.erase(key)) break;
            if (ca && cb) {
                Call(*ca, *cb, kExit);
                if ((ca = colliderOf(ev.a)) && (cb = colliderOf(ev.b))) Call(*cb, *ca, kExit);
            }
            break;
        }
    }
}

} // namespace engine
