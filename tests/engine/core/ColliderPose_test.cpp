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

} // namespace
