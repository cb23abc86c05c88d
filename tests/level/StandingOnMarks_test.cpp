// The camera looks down at the site at an angle, so a character's body is drawn up the screen from its feet,
// over the ground beyond them. A player judges by the body: every pad and area of the default level must
// act for a character drawn over its mark on the ground, and must not act for one drawn clearly off it.
#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/GameObject.h"
#include "engine/components/Cameras.h"
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/components/Rigidbody.h"
#include "engine/data/AssetDatabase.h"
#include "engine/math/GroundPlane.h"
#include "engine/math/Rotation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/CameraProjection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using Polygon = std::vector<glm::vec2>;

float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

Polygon Hull(std::vector<glm::vec2> p) {
    std::sort(p.begin(), p.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    Polygon h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0.0f)
            --k;
        h[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 0.0f)
            --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);
    return h;
}

// Two convex outlines meet unless an edge of one separates them.
bool Meet(const Polygon& a, const Polygon& b) {
    for (const Polygon* p : {&a, &b})
        for (std::size_t i = 0; i < p->size(); ++i) {
            const glm::vec2 e = (*p)[(i + 1) % p->size()] - (*p)[i];
            const glm::vec2 n(-e.y, e.x);
            float aLo = 1e30f, aHi = -1e30f, bLo = 1e30f, bHi = -1e30f;
            for (glm::vec2 q : a)
                aLo = std::min(aLo, glm::dot(q, n)), aHi = std::max(aHi, glm::dot(q, n));
            for (glm::vec2 q : b)
                bLo = std::min(bLo, glm::dot(q, n)), bHi = std::max(bHi, glm::dot(q, n));
            if (aHi < bLo || bHi < aLo) return false;
        }
    return true;
}

// What a volume shows on the ground: a ring's outer circle or a plane's rectangle.
struct Mark {
    const engine::GameObject* object = nullptr;
    bool round = false;

    std::vector<glm::vec3> Outline() const {
        std::vector<glm::vec3> points;
        if (round) {
            for (int i = 0; i < 48; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / 48.0f;
                points.push_back(object->TransformPoint({0.5f * std::cos(a), 0.0f, 0.5f * std::sin(a)}));
            }
        } else {
            for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
                points.push_back(object->TransformPoint({0.5f * c.x, 0.0f, 0.5f * c.y}));
        }
        for (glm::vec3& p : points)
            p.y = 0.0f;
        return points;
    }
    bool Covers(glm::vec3 feet) const {
        const glm::vec3 local = object->InverseTransformPoint(feet);
        const glm::vec2 flat(local.x, local.z);
        return round ? glm::length(flat) <= 0.5f : std::abs(flat.x) <= 0.5f && std::abs(flat.y) <= 0.5f;
    }
};

bool HasTrigger(const engine::GameObject& o) {
    for (auto* c : o.GetComponents<engine::Collider>())
        if (c->IsTrigger) return true;
    return false;
}

// The camera that follows the character, as the game scene sets it up, settled on the character's feet.
struct FollowCamera {
    glm::vec3 offset{0.0f};
    float fov = 60.0f;
    glm::vec2 screen{540.0f, 960.0f};

    engine::RenderCamera At(glm::vec3 feet) const {
        engine::RenderCamera c;
        c.position = feet + offset;
        c.rotation = engine::LookRotation(feet - c.position);
        c.fovDegrees = fov;
        return c;
    }
};

class StandingOnMarks : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineTypes();
        Vantrel::Quarrow::RegisterGameTypes();
        db_ = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
        auto scene = db_->LoadScene("scenes/game.json");
        ASSERT_TRUE(scene);
        for (auto& root : scene->roots)
            root->Visit([&](engine::GameObject& o) {
                if (auto* v = o.GetComponent<engine::VirtualCamera>(); v && o.Name() == "Player Camera") {
                    camera_.offset = v->FollowOffset;
                    camera_.fov = v->FieldOfView;
                    found_ = true;
                }
                return true;
            });
        ASSERT_TRUE(found_) << "the game scene's player camera";
        const engine::GameObject* player = db_->Template("templates/player.json");
        ASSERT_TRUE(player);
        const auto* capsule = player->GetComponent<engine::CapsuleCollider>();
        ASSERT_TRUE(capsule);
        radius_ = capsule->Radius;
        height_ = capsule->Height;
    }

    // What a volume shows on the ground: every flat marking of its own (not of a volume inside it) that
    // lies within the volume; together they are its mark.
    static std::vector<Mark> MarksOf(const engine::GameObject& volume, const engine::Collider& trigger) {
        std::vector<Mark> marks;
        const glm::vec3 centre = volume.TransformPoint(trigger.Center);
        const engine::ShapeDesc shape = trigger.Shape();
        const float reach =
            shape.kind == engine::ShapeDesc::Kind::Circle ? shape.radius : glm::length(shape.halfExtents);
        const_cast<engine::GameObject&>(volume).Visit([&](engine::GameObject& o) {
            const engine::GameObject* owner = &o;
            while (owner != &volume && !HasTrigger(*owner))
                owner = owner->Parent();
            if (owner != &volume) return true;
            for (auto* m : o.GetComponents<engine::MeshRenderer>()) {
                if (m->Mesh != "Ring" && m->Mesh != "Plane") continue;
                const glm::vec3 s = o.LossyScale();
                const glm::vec3 at = o.Position();
                if (s.x * s.z <= 0.0f || glm::length(glm::vec2(at.x - centre.x, at.z - centre.z)) > reach)
                    continue;
                marks.push_back({&o, m->Mesh == "Ring"});
            }
            return true;
        });
        return marks;
    }

    struct Verdict {
        int over = 0, idle = 0, off = 0, acting = 0;
        std::string firstIdle, firstActing;
    };

    // Every place of the feet around the mark, by what the camera draws there and what the volume does.
    Verdict Judge(const engine::GameObject& volume, const engine::Collider& trigger,
                  const std::vector<Mark>& marks) const {
        engine::PhysicsWorld world;
        const glm::vec3 centre = volume.TransformPoint(trigger.Center);
        world.AddShape(trigger.Shape(), true, engine::ToPlane(centre),
                       engine::YawToPlaneAngle(volume.EulerAngles().y));
        const engine::BodyId body = world.AddBody({0.0f, 0.0f}, 0.0f);
        engine::ShapeDesc feetShape;
        feetShape.kind = engine::ShapeDesc::Kind::Circle;
        feetShape.radius = radius_;
        world.AddShape(feetShape, false, {0.0f, 0.0f}, 0.0f, body);

        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const Mark& mark : marks)
            for (const glm::vec3& p : mark.Outline()) {
                lo = glm::min(lo, glm::vec2(p.x, p.z));
                hi = glm::max(hi, glm::vec2(p.x, p.z));
            }
        constexpr float kStep = 0.1f;
        // A figure drawn this much wider than its body and meeting nothing of the mark is clearly off it;
        // one whose middle, its body less this much on every side, is drawn over the mark is on it.
        constexpr float kClear = 0.1f;
        constexpr float kMiddle = 0.2f;
        Verdict v;
        for (float z = lo.y - 3.0f; z <= hi.y + 2.0f; z += kStep)
            for (float x = lo.x - 2.0f; x <= hi.x + 2.0f; x += kStep) {
                const glm::vec3 feet(x, 0.0f, z);
                const engine::RenderCamera cam = camera_.At(feet);
                auto draw = [&](glm::vec3 p) { return engine::WorldToScreen(cam, camera_.screen, p)->pixel; };
                // The figure as drawn, from its feet to the top of its head. It is on the mark wherever any
                // of its middle is drawn over it: the head alone over a ring's near rim is enough.
                auto drawnBody = [&](float radius) {
                    std::vector<glm::vec2> points;
                    for (float h : {0.0f, height_ * 0.25f, height_ * 0.5f, height_ * 0.75f, height_})
                        for (int i = 0; i < 16; ++i) {
                            const float a = 6.2831853f * static_cast<float>(i) / 16.0f;
                            points.push_back(
                                draw(feet + glm::vec3(radius * std::cos(a), h, radius * std::sin(a))));
                        }
                    return Hull(points);
                };
                const Polygon narrow = drawnBody(radius_ - kMiddle);
                const Polygon wide = drawnBody(radius_ + kClear);
                bool over = false, off = true;
                for (const Mark& mark : marks) {
                    Polygon drawnMark;
                    for (const glm::vec3& p : mark.Outline())
                        drawnMark.push_back(draw(p));
                    drawnMark = Hull(drawnMark);
                    over = over || mark.Covers(feet) || Meet(narrow, drawnMark);
                    off = off && !Meet(wide, drawnMark);
                }

                world.TeleportBody(body, {x, z}, 0.0f);
                world.Step(0.02f);
                bool acts = false;
                for (const engine::TriggerEvent& e : world.Events())
                    acts = acts || e.kind != engine::TriggerEvent::Kind::Exit;

                const std::string where = "feet at (" + std::to_string(x) + ", " + std::to_string(z) + ")";
                if (over) {
                    ++v.over;
                    if (!acts && v.idle++ == 0) v.firstIdle = where;
                }
                if (off) {
                    ++v.off;
                    if (acts && v.acting++ == 0) v.firstActing = where;
                }
            }
        return v;
    }

    void CheckTree(const engine::GameObject& root, std::set<std::string>& kinds) {
        const_cast<engine::GameObject&>(root).Visit([&](engine::GameObject& o) {
            if (o.GetComponentInParent<engine::Rigidbody>()) return true;
            for (auto* c : o.GetComponents<engine::Collider>()) {
                if (!c->IsTrigger) continue;
                SCOPED_TRACE(o.Name() + " of " + (o.Parent() ? o.Parent()->Name() : std::string()));
                for (const auto& comp : o.Components())
                    if (comp.get() != c) kinds.insert(comp->Type()->name);
                const std::vector<Mark> marks = MarksOf(o, *c);
                if (marks.empty()) {
                    ADD_FAILURE() << o.Name() << ": a volume with no mark on the ground";
                    continue;
                }
                const Verdict v = Judge(o, *c, marks);
                EXPECT_GT(v.over, 0);
                EXPECT_GT(v.off, 0);
                EXPECT_EQ(v.idle, 0) << o.Name() << ": drawn over its mark and nothing happens, first "
                                     << v.firstIdle << " (" << v.idle << " of " << v.over << " places)";
                EXPECT_EQ(v.acting, 0) << o.Name() << ": drawn clearly off its mark and it acts, first "
                                       << v.firstActing << " (" << v.acting << " of " << v.off << " places)";
            }
            return true;
        });
    }

    std::unique_ptr<engine::AssetDatabase> db_;
    FollowCamera camera_;
    bool found_ = false;
    float radius_ = 0.0f, height_ = 0.0f;
};

TEST_F(StandingOnMarks, EveryVolumeOfTheDefaultLevelActsForACharacterDrawnOverItsMarkAndOnlyThen) {
    const engine::GameObject* level = db_->Template("levels/mine_site.json");
    ASSERT_TRUE(level);
    for (const glm::vec2 screen : {glm::vec2(540, 960), glm::vec2(844, 390)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + " x " +
                     std::to_string(static_cast<int>(screen.y)));
        camera_.screen = screen;
        std::set<std::string> kinds;
        CheckTree(*level, kinds);
        // Sell points, activation and upgrade pads, the refineries' intake and output, the schools' and
        // mines' drop areas, pick-up areas, upgrade panel areas and ore output areas.
        for (const char* kind :
             {"SellBehaviour", "TaskActivate", "TaskUpgrade", "RefineryBehaviour", "SchoolBehaviour",
              "MineBehaviour", "WorkerCollect", "TaskUpgradeUI", "OreCollect"})
            EXPECT_TRUE(kinds.count(kind)) << "no volume of a " << kind << " was checked";
    }
}

TEST_F(StandingOnMarks, TheDismissAreaActsForACharacterDrawnOverItsMarkAndOnlyThen) {
    const engine::GameObject* area = db_->Template("templates/dismiss_area.json");
    ASSERT_TRUE(area);
    std::set<std::string> kinds;
    CheckTree(*area, kinds);
    EXPECT_TRUE(kinds.count("WorkerFire"));
}

} // namespace
