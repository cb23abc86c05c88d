#include "support/SceneFixture.h"

#include "engine/components/Collider.h"
#include "engine/components/Rigidbody.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Overlaps : Component {
    int inside = 0;
    int enters = 0;
    void OnTriggerEnter(Collider&) override {
        ++inside;
        ++enters;
    }
    void OnTriggerExit(Collider&) override { --inside; }
};

using ColliderPoseTest = SceneFixture;

// A trigger volume two levels down a hierarchy, over a body that stands still: every way the volume's world
// pose can change (its own transform, a parent's, a new parent) must reach physics, also after frames in
// which nothing moved and after reads that filled the world caches again.
TEST_F(ColliderPoseTest, ATriggerFollowsEveryChangeOfItsWorldPose) {
    GameObject* body = scene->CreateObject("body");
    body->AddComponent<SphereCollider>()->Radius = 0.25f;
    body->AddComponent<Rigidbody>();
    GameObject* top = scene->CreateObject("top");
    GameObject* mid = scene->CreateObject("mid", top);
    GameObject* volume = scene->CreateObject("volume", mid);
    GameObject* other = scene->CreateObject("other");
    volume->SetActive(false); // configured before its collider registers
    top->SetPosition({10, 0, 0});
    volume->SetLocalPosition({0, 0, -3});
    other->SetPosition({0, 0, 9});
    volume->AddComponent<BoxCollider>()->IsTrigger = true;
    auto* seen = volume->AddComponent<Overlaps>();
    volume->SetActive(true);

    struct Case {
        const char* what;
        std::function<void()> change;
        int inside;
    };
    const std::vector<Case> cases = {
        {"nothing moves", [] {}, 0},
        {"the top parent moves over the body",
         [&] {
             top->SetPosition({0, 0, 3});
         },
         1},
        {"nothing moves after a read", [&] { (void)volume->Position(); }, 1},
        {"the middle parent moves away",
         [&] {
             mid->SetLocalPosition({0, 0, 6});
         },
         0},
        {"the volume itself moves back",
         [&] {
             volume->SetLocalPosition({0, 0, -9});
         },
         1},
        {"the top parent turns half round",
         [&] { top->SetRotation(glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0))); }, 0},
        {"a new parent at the body, local pose kept", [&] { volume->SetParent(other, false); }, 1},
        {"after a read, the new parent moves away",
         [&] {
             (void)volume->Position();
             other->SetPosition({0, 0, 13});
         },
         0},
        {"the new parent's scale brings the volume over the body",
         [&] {
             volume->SetLocalPosition({0, 0, -1});
             other->SetLocalScale({1, 1, 13});
         },
         1},
    };
    for (const Case& c : cases) {
        c.change();
        Frames(3, 0.02f);
        EXPECT_EQ(seen->inside, c.inside) << c.what;
    }
    EXPECT_EQ(seen->enters, 4);
}

// A collider moved under another parent, keeping its local pose, is where that parent puts it. The old and
// the new parent differ by a few writes either way, so that nothing but the move itself can tell physics
// it moved (a count of writes along the chain may come out as before). A trigger must then hold the
// still body it was moved over; a body must stay where it was moved, not be put back where physics last
// had it, and keep following its new parent.
TEST_F(ColliderPoseTest, AColliderMovedUnderAnotherParentIsWhereThatParentPutsIt) {
    struct Case {
        const char* what;
        bool movesABody; // else a trigger volume over a still body
        int newParentWrites;
    };
    const std::vector<Case> cases = {
        {"a trigger under a parent one write behind the old", false, 1},
        {"a trigger under a parent as often written", false, 2},
        {"a trigger under a parent one write ahead", false, 3},
        {"a body under a parent one write behind the old", true, 1},
        {"a body under a parent as often written", true, 2},
        {"a body under a parent one write ahead", true, 3},
    };
    const glm::vec3 there{0, 0, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* oldParent = scene->CreateObject("old parent");
        GameObject* newParent = scene->CreateObject("new parent");
        for (int i = 0; i < 2; ++i)
            oldParent->SetPosition({20, 0, 0});
        for (int i = 0; i < c.newParentWrites; ++i)
            newParent->SetPosition(there);
        GameObject* moved = scene->CreateObject("moved", oldParent);
        GameObject* still = scene->CreateObject("still");
        // Configured before their colliders register.
        moved->SetActive(false);
        still->SetActive(false);
        Overlaps* seen = nullptr;
        if (c.movesABody) {
            moved->AddComponent<SphereCollider>()->Radius = 0.25f;
            moved->AddComponent<Rigidbody>();
            still->SetPosition(there);
            still->AddComponent<BoxCollider>()->IsTrigger = true;
            seen = still->AddComponent<Overlaps>();
        } else {
            still->SetPosition(there);
            still->AddComponent<SphereCollider>()->Radius = 0.25f;
            still->AddComponent<Rigidbody>();
            moved->AddComponent<BoxCollider>()->IsTrigger = true;
            seen = moved->AddComponent<Overlaps>();
        }
        moved->SetActive(true);
        still->SetActive(true);
        Frames(3, 0.02f);
        EXPECT_EQ(seen->inside, 0);

        moved->SetParent(newParent, false);
        Frames(3, 0.02f);
        EXPECT_EQ(seen->inside, 1);
        EXPECT_LT(glm::distance(moved->Position(), there), 1e-4f);

        newParent->SetPosition({-20, 0, 0});
        Frames(3, 0.02f);
        EXPECT_EQ(seen->inside, 0);
        EXPECT_LT(glm::distance(moved->Position(), glm::vec3(-20, 0, 0)), 1e-4f);

        for (GameObject* o : {oldParent, newParent, still})
            scene->DestroyImmediate(o);
    }
}

} // namespace
