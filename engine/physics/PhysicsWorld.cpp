/*
 * Runs a Box2D world for solid contact and a separate overlap pass for triggers. Public calls look
 * ids up in Impl's maps and bring an edited shape's fixture and tree proxy back in line through
 * SyncFixture and SyncProxy. Step turns pending moves into velocities, solves, clears the
 * velocities, then hands a sorted list of overlapping pairs to the tracker, whose events stay
 * readable until the next Step. Removing or disabling something emits nothing by itself: its pairs
 * are missing from the next pass, and that yields the Exit.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/TriggerTracker.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

namespace engine {

namespace {

constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;

b2Vec2 ToB2(glm::vec2 v) {
    return {v.x, v.y};
}
glm::vec2 ToGlm(const b2Vec2& v) {
    return {v.x, v.y};
}

// The outline in the frame of whatever carries it, with no skin: overlap tests use the exact outline.
struct Geometry {
    b2PolygonShape box;
    b2CircleShape circle;
    ShapeDesc::Kind kind = ShapeDesc::Kind::Box;

    // Picks the member by kind on each call instead of storing a pointer, so a copied Geometry
    // refers to its own shapes. The reference lives only as long as this object.
    const b2Shape& Get() const {
        if (kind == ShapeDesc::Kind::Box) return box;
        return circle;
    }
};

// `frame` places the shape's own frame in its carrier's frame.
Geometry MakeGeometry(const ShapeDesc& desc, const b2Transform& frame) {
    Geometry g;
    g.kind = desc.kind;
    // The offset is turned and moved by the frame: with a frame at (1, 0) turned by pi/2, offset
    // (1, 0) lands at (1, 1). A box also takes the frame's angle; a circle needs only the centre.
    const b2Vec2 centre = b2Mul(frame, ToB2(desc.offset));
    if (desc.kind == ShapeDesc::Kind::Box) {
        g.box.SetAsBox(desc.halfExtents.x, desc.halfExtents.y, centre, frame.q.GetAngle());
        g.box.m_radius = 0.0f;
    } else {
        g.circle.m_p = centre;
        g.circle.m_radius = desc.radius;
    }
    return g;
}

b2AABB ComputeAabb(const Geometry& g, const b2Transform& xf) {
    b2AABB aabb;
    g.Get().ComputeAABB(&aabb, xf, 0);
    return aabb;
}

// The id itself is stored in the pointer's bits. It is never an address, so it must not be
// dereferenced, only turned back by FromUserData.
void* ToUserData(ShapeId id) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}
ShapeId FromUserData(void* data) {
    return static_cast<ShapeId>(reinterpret_cast<std::uintptr_t>(data));
}

} // namespace

// Owns all state. Shapes and bodies refer to each other by id, and both maps keep element
// addresses stable on insertion, so a Shape reference stays valid until that shape is erased.
struct PhysicsWorld::Impl {
    struct Shape {
        ShapeDesc desc;
        BodyId body = 0;
        bool trigger = false;
        bool enabled = true;
        b2Transform pose; // world pose (static) or frame on the body
        Geometry geometry;
        b2Body* carrier = nullptr; // static solids own one; body shapes use their body's
        b2Fixture* fixture = nullptr;
        int32 proxy = b2_nullNode; // static shapes, while enabled
    };

    struct Body {
        b2Body* b2 = nullptr;
        bool enabled = true;
        // Target position and angle, kept until the next Step consumes them; a later MoveBody
        // overwrites them.
        std::optional<std::pair<b2Vec2, float>> pendingMove;
        std::vector<ShapeId> shapes;
    };

    b2World world{b2Vec2_zero};
    b2DynamicTree staticTree;
    std::unordered_map<ShapeId, Shape> shapes;
    std::map<BodyId, Body> bodies; // ordered so that the overlap pass is deterministic
    ShapeId nextShape = 1;
    BodyId nextBody = 1;
    TriggerTracker tracker;

    Shape* FindShape(ShapeId id) {
        const auto it = shapes.find(id);
        return it == shapes.end() ? nullptr : &it->second;
    }
    Body* FindBody(BodyId id) {
        const auto it = bodies.find(id);
        return it == bodies.end() ? nullptr : &it->second;
    }
    const Body* FindBody(BodyId id) const {
        const auto it = bodies.find(id);
        return it == bodies.end() ? nullptr : &it->second;
    }

    // The fixture exists exactly while a solid shape is enabled; a disabled body switches its own off.
    void SyncFixture(Shape& s) {
        if (s.fixture) {
            s.carrier->DestroyFixture(s.fixture);
            s.fixture = nullptr;
        }
        if (s.trigger || !s.enabled) return;
        // CreateFixture clones the shape, so a local copy is enough. The stored geometry must stay
        // without skin, or trigger tests would report overlaps too early.
        b2PolygonShape box = s.geometry.box;
        box.m_radius = b2_polygonRadius; // the solver needs the skin
        b2FixtureDef def;
        def.shape =
            s.geometry.kind == ShapeDesc::Kind::Box ? static_cast<const b2Shape*>(&box) : &s.geometry.circle;
        def.friction = 0.0f;
        def.restitution = 0.0f;
        // A dynamic body takes its mass from its fixtures, so the density must not be zero.
        def.density = 1.0f;
        s.fixture = s.carrier->CreateFixture(&def);
    }

    // Static shapes sit in the tree that body shapes query, while enabled.
    void SyncProxy(ShapeId id, Shape& s) {
        // Body shapes never enter the tree; CollectOverlaps compares them body against body
        // instead.
        if (s.body != 0) return;
        if (!s.enabled) {
            if (s.proxy != b2_nullNode) staticTree.DestroyProxy(s.proxy);
            s.proxy = b2_nullNode;
            return;
        }
        const b2AABB aabb = ComputeAabb(s.geometry, s.pose);
        if (s.proxy == b2_nullNode) {
            s.proxy = staticTree.CreateProxy(aabb, ToUserData(id));
        } else {
            staticTree.MoveProxy(s.proxy, aabb, b2Vec2_zero);
        }
    }

    // Frees only the Box2D objects; the caller erases the map entry and any listing on a body. The
    // fixture goes first because destroying its carrier would free it too. A body's own b2Body is
    // left alone.
    void DestroyShape(Shape& s) {
        if (s.fixture) s.carrier->DestroyFixture(s.fixture);
        if (s.body == 0 && s.carrier) world.DestroyBody(s.carrier);
        if (s.proxy != b2_nullNode) staticTree.DestroyProxy(s.proxy);
    }

    // Gathers every overlapping pair that includes a trigger, each once. Pairs of two static
    // shapes, or of two shapes on one body, are never tested.
    void CollectOverlaps(std::vector<TriggerTracker::Pair>& pairs) {
        for (auto it = bodies.begin(); it != bodies.end(); ++it) {
            const Body& body = it->second;
            if (!body.enabled) continue;
            const b2Transform xf = body.b2->GetTransform();
            for (const ShapeId id : body.shapes) {
                const Shape& s = shapes.at(id);
                if (!s.enabled) continue;
                const b2AABB aabb = ComputeAabb(s.geometry, xf);

                struct StaticQuery {
                    Impl* impl;
                    ShapeId id;
                    const Shape* s;
                    const b2Transform* xf;
                    std::vector<TriggerTracker::Pair>* pairs;
                    // The tree holds enlarged boxes, so a hit is only a candidate and the exact
                    // outlines decide. The body shape is put first whatever the ids are. Returning
                    // true keeps the query going.
                    bool QueryCallback(int32 proxy) {
                        const ShapeId otherId = FromUserData(impl->staticTree.GetUserData(proxy));
                        const Shape& o = impl->shapes.at(otherId);
                        if ((s->trigger || o.trigger) &&
                            b2TestOverlap(&s->geometry.Get(), 0, &o.geometry.Get(), 0, *xf, o.pose)) {
                            pairs->emplace_back(id, otherId);
                        }
                        return true;
                    }
                } query{this, id, &s, &xf, &pairs};
                staticTree.Query(&query, aabb);

                // Starting after the current body visits each pair of bodies once. The lower id
                // goes first, so shapes 7 and 3 give (3, 7) whichever body comes first.
                for (auto other = std::next(it); other != bodies.end(); ++other) {
                    if (!other->second.enabled) continue;
                    const b2Transform otherXf = other->second.b2->GetTransform();
                    for (const ShapeId otherId : other->second.shapes) {
                        const Shape& o = shapes.at(otherId);
                        if (!o.enabled || !(s.trigger || o.trigger)) continue;
                        if (!b2TestOverlap(aabb, ComputeAabb(o.geometry, otherXf))) continue;
                        if (b2TestOverlap(&s.geometry.Get(), 0, &o.geometry.Get(), 0, xf, otherXf)) {
                            pairs.emplace_back(std::min(id, otherId), std::max(id, otherId));
                        }
                    }
                }
            }
        }
        // The tracker's set operations need sorted input, and tree hits arrive in no useful order.
        std::sort(pairs.begin(), pairs.end());
    }
};

// These are defined here because unique_ptr needs the complete Impl to destroy it. A moved-from
// world holds no Impl and may only be destroyed or assigned to.
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

ShapeId PhysicsWorld::AddShape(const ShapeDesc& desc, bool trigger, glm::vec2 pos, float angle, BodyId body) {
    Impl::Body* owner = nullptr;
    if (body != 0) {
        owner = impl_->FindBody(body);
        // Fails before an id is taken, so a rejected call leaves nothing behind.
        if (!owner) return 0;
    }
    const ShapeId id = impl_->nextShape++;
    Impl::Shape& s = impl_->shapes[id];
    s.desc = desc;
    s.body = body;
    s.trigger = trigger;
    s.pose = b2Transform(ToB2(pos), b2Rot(angle));
    // A body shape has its pose baked into its geometry, so overlap tests place it with the body's
    // transform alone. A static shape keeps its geometry in its own frame and is placed by its
    // pose, which lets it move without a rebuild. Static triggers get no carrier, since they never
    // collide.
    if (owner) {
        s.geometry = MakeGeometry(desc, s.pose);
        s.carrier = owner->b2;
        owner->shapes.push_back(id);
    } else {
        s.geometry = MakeGeometry(desc, b2Transform(b2Vec2_zero, b2Rot(0.0f)));
        if (!trigger) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = s.pose.p;
            def.angle = angle;
            s.carrier = impl_->world.CreateBody(&def);
        }
    }
    impl_->SyncFixture(s);
    impl_->SyncProxy(id, s);
    return id;
}

void PhysicsWorld::RemoveShape(ShapeId shape) {
    Impl::Shape* s = impl_->FindShape(shape);
    if (!s) return;
    // Body ids start at 1, so a static shape's 0 finds no owner here.
    if (Impl::Body* owner = impl_->FindBody(s->body)) std::erase(owner->shapes, shape);
    impl_->DestroyShape(*s);
    impl_->shapes.erase(shape);
}

void PhysicsWorld::SetShapeEnabled(ShapeId shape, bool enabled) {
    Impl::Shape* s = impl_->FindShape(shape);
    if (!s || s->enabled == enabled) return;
    s->enabled = enabled;
    impl_->SyncFixture(*s);
    impl_->SyncProxy(shape, *s);
}

void PhysicsWorld::SetShapePose(ShapeId shape, glm::vec2 pos, float angle) {
    Impl::Shape* s = impl_->FindShape(shape);
    if (!s) return;
    s->pose = b2Transform(ToB2(pos), b2Rot(angle));
    if (s->body != 0) {
        // The pose is part of the geometry here, so both geometry and fixture are rebuilt. The
        // static path below only moves the carrier and the tree entry.
        s->geometry = MakeGeometry(s->desc, s->pose);
        impl_->SyncFixture(*s);
        return;
    }
    if (s->carrier) s->carrier->SetTransform(s->pose.p, angle);
    impl_->SyncProxy(shape, *s);
}

BodyId PhysicsWorld::AddBody(glm::vec2 pos, float angle) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = ToB2(pos);
    def.angle = angle;
    // Contacts cannot turn the body; its angle changes only through SetTransform.
    def.fixedRotation = true;
    def.bullet = true;       // bodies must not pass through each other either
    def.allowSleep = false;  // a shape placed over a resting body must still push it
    def.gravityScale = 0.0f; // the ground plane has no down
    const BodyId id = impl_->nextBody++;
    impl_->bodies[id].b2 = impl_->world.CreateBody(&def);
    return id;
}

void PhysicsWorld::RemoveBody(BodyId body) {
    Impl::Body* b = impl_->FindBody(body);
    if (!b) return;
    // RemoveShape would edit the list being walked, so the shapes are destroyed directly. This
    // comes before DestroyBody, which would free their fixtures and leave the pointers dangling.
    for (const ShapeId id : b->shapes) {
        Impl::Shape& s = impl_->shapes.at(id);
        impl_->DestroyShape(s);
        impl_->shapes.erase(id);
    }
    impl_->world.DestroyBody(b->b2);
    impl_->bodies.erase(body);
}

void PhysicsWorld::SetBodyEnabled(BodyId body, bool enabled) {
    Impl::Body* b = impl_->FindBody(body);
    if (!b) return;
    b->enabled = enabled;
    // Dropped in both directions, so a move requested before disabling does not run after the body
    // is enabled again.
    b->pendingMove.reset();
    b->b2->SetEnabled(enabled);
}

void PhysicsWorld::TeleportBody(BodyId body, glm::vec2 pos, float angle) {
    Impl::Body* b = impl_->FindBody(body);
    if (!b) return;
    b->pendingMove.reset();
    b->b2->SetTransform(ToB2(pos), angle);
    b->b2->SetLinearVelocity(b2Vec2_zero);
}

void PhysicsWorld::MoveBody(BodyId body, glm::vec2 target, float angle) {
    Impl::Body* b = impl_->FindBody(body);
    if (!b || !b->enabled) return;
    b->pendingMove.emplace(ToB2(target), angle);
}

glm::vec2 PhysicsWorld::BodyPosition(BodyId body) const {
    const Impl::Body* b = impl_->FindBody(body);
    return b ? ToGlm(b->b2->GetPosition()) : glm::vec2{};
}

float PhysicsWorld::BodyAngle(BodyId body) const {
    const Impl::Body* b = impl_->FindBody(body);
    return b ? b->b2->GetAngle() : 0.0f;
}

void PhysicsWorld::Step(float dt) {
    for (auto& [id, body] : impl_->bodies) {
        if (!body.pendingMove) continue;
        const auto [target, angle] = *body.pendingMove;
        body.pendingMove.reset();
        // The angle is set at once, without a sweep; only the translation goes through the solver.
        body.b2->SetTransform(body.b2->GetPosition(), angle);
        // With dt 0.02 and a target 0.1 m away the speed is 5 m/s, which covers the gap in exactly
        // this step. With dt at or below zero the move is used up without travel, though the angle
        // still applies.
        if (dt > 0.0f) body.b2->SetLinearVelocity((1.0f / dt) * (target - body.b2->GetPosition()));
    }
    if (dt > 0.0f) impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
    // Clears every body, not only those that had a move, because contacts can give speed to a body
    // that was merely pushed.
    for (auto& [id, body] : impl_->bodies) {
        body.b2->SetLinearVelocity(b2Vec2_zero);
        body.b2->SetAngularVelocity(0.0f);
    }
    // Runs even when dt is zero, so such a call still turns an Enter into a Stay.
    std::vector<TriggerTracker::Pair> pairs;
    impl_->CollectOverlaps(pairs);
    impl_->tracker.Update(std::move(pairs));
}

const std::vector<TriggerEvent>& PhysicsWorld::Events() const {
    return impl_->tracker.Events();
}

std::size_t PhysicsWorld::ShapeCount() const {
    return impl_->shapes.size();
}

} // namespace engine
