// Scene searches go through the scene's lists of components by class: through every kind of change to the
// scene they answer as a walk of the whole scene does, the same components in the same order, subclasses
// included, and also while the scene holds a component of a class that is not registered.
#include "support/SceneFixture.h"

#include "engine/components/Collider.h"
#include "engine/components/Ui.h"

#include <random>
#include <vector>

namespace {

using engine::BoxCollider;
using engine::Canvas;
using engine::Collider;
using engine::Component;
using engine::GameObject;
using engine::SphereCollider;
using engine::UiRect;

// Makes random changes to a scene and after each one compares the scene's searches with a plain
// recursive walk that uses dynamic_cast and no index. Change picks its targets from the fixture's
// list of objects, and ExpectSearchesAsAWalk checks the three search calls against Walked for one
// class. The test does this in two rounds, and only the second adds components of the class
// declared here.
struct NotRegistered : Component {};

// Depth first through the top objects in order, each object's components before its children's.
template <class T> void Walk(const GameObject& o, bool includeInactive, std::vector<T*>& out) {
    // Returning here also drops the children, since nothing below an inactive object is active in
    // the hierarchy.
    if (!includeInactive && !o.ActiveInHierarchy()) return;
    // An object being destroyed gives no components of its own, but its children are still walked
    // and answer for themselves.
    if (!o.Destroying())
        for (const auto& c : o.Components())
            if (!c->Destroyed())
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : o.Children())
        Walk(*child, includeInactive, out);
}

template <class T> std::vector<T*> Walked(const engine::Scene& scene, bool includeInactive) {
    std::vector<T*> out;
    for (const auto& root : scene.Roots())
        Walk(*root, includeInactive, out);
    return out;
}

class ClassIndexTest : public SceneFixture {
protected:
    // The fixed seed makes a failing step come back on the next run. The second round goes on from
    // where the first left the generator.
    std::mt19937 random{424242u};
    // Refs rather than pointers, because the changes destroy objects behind the list's back; Any
    // passes over those whose Get gives null.
    std::vector<engine::Ref<GameObject>> objects;

    // A number from 0 to n - 1. n must not be 0, so callers check for an empty list first.
    std::uint32_t Pick(std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); }
    GameObject* Any() {
        std::vector<GameObject*> live;
        for (const auto& r : objects)
            if (GameObject* o = r.Get()) live.push_back(o);
        return live.empty() ? nullptr : live[Pick(static_cast<std::uint32_t>(live.size()))];
    }
    // Takes in the whole subtree, so that the children of an instantiated copy can be picked for
    // later changes too.
    void Keep(GameObject* o) {
        o->Visit([this](GameObject& g) {
            objects.emplace_back(&g);
            return true;
        });
    }
    // Adds through both forms of AddComponent, the one that builds the component and the one
    // handed a finished one, as the index must learn of either.
    void AddSome(GameObject* o) {
        switch (Pick(5)) {
        case 0:
            o->AddComponent<Canvas>();
            break;
        case 1:
            o->AddComponent<UiRect>();
            break;
        case 2:
            o->AddComponent<BoxCollider>()->IsTrigger = true;
            break;
        case 3:
            o->AddComponent<SphereCollider>()->IsTrigger = true;
            break;
        default:
            o->AddComponent(std::make_unique<UiRect>());
            break;
        }
    }

    // One change of nine, equally likely. Both objects are drawn beforehand and may be the same
    // one, or null when nothing is alive, so each case checks what it needs.
    void Change(bool withUnregistered) {
        GameObject* a = Any();
        GameObject* b = Any();
        switch (Pick(9)) {
        case 0:
            Keep(scene->CreateObject("made", Pick(3) == 0 ? nullptr : a));
            break;
        case 1:
            if (a) AddSome(a);
            break;
        case 2:
            if (a && !a->Components().empty())
                scene->Destroy(
                    a->Components()[Pick(static_cast<std::uint32_t>(a->Components().size()))].get());
            break;
        case 3:
            // An object must not go under itself or its own descendant, which would close the
            // hierarchy into a ring. A null b is allowed and moves a to the top.
            if (a && (!b || (b != a && !b->IsChildOf(*a))))
                a->SetParent(Pick(4) == 0 ? nullptr : b, Pick(2) == 0);
            break;
        case 4:
            if (a) scene->DestroyImmediate(a);
            break;
        case 5:
            if (a) scene->Destroy(a);
            break;
        case 6:
            // Flipping one object also takes its subtree out of the searches that skip inactive
            // objects, or brings it back, without any component being added or removed.
            if (a) a->SetActive(!a->ActiveSelf());
            break;
        case 7:
            if (a) Keep(scene->Instantiate(*a, Pick(2) == 0 ? nullptr : b));
            break;
        default:
            // Only this case runs a frame, so the searches are also compared while work that
            // Destroy put off to a frame is still waiting.
            if (withUnregistered && a) a->AddComponent<NotRegistered>();
            Frames(1);
            break;
        }
    }

    template <class T> void ExpectSearchesAsAWalk() {
        for (const bool inactive : {false, true}) {
            const std::vector<T*> walked = Walked<T>(*scene, inactive);
            // Comparing the vectors checks order as well as content.
            ASSERT_EQ(scene->FindObjectsOfType<T>(inactive), walked);
            ASSERT_EQ(scene->FindObjectOfType<T>(inactive), walked.empty() ? nullptr : walked.front());
            std::vector<T*> visited;
            scene->ForEachObjectOfType<T>(inactive, [&](T* t) { visited.push_back(t); });
            // The visiting search is held to the same number and the same components, but not to
            // the walk's order.
            ASSERT_EQ(visited.size(), walked.size());
            for (T* t : visited)
                ASSERT_NE(std::find(walked.begin(), walked.end(), t), walked.end());
        }
    }
};

TEST_F(ClassIndexTest, SearchesAnswerAsAWalkOfTheSceneThroughEveryKindOfChange) {
    // The round without unregistered components comes first, so it never meets one left over from
    // the other.
    for (const bool withUnregistered : {false, true}) {
        SCOPED_TRACE(withUnregistered);
        // Any gives null while the list is empty, so the first object becomes a top one and later
        // ones hang somewhere below it.
        for (int i = 0; i < 8; ++i)
            Keep(scene->CreateObject("start", Any()));
        // Adds up the colliders found after every step, so that 1500 comparisons of empty lists
        // cannot pass for a success.
        std::size_t found = 0;
        for (int step = 0; step < 1500; ++step) {
            SCOPED_TRACE(step);
            Change(withUnregistered);
            ExpectSearchesAsAWalk<Canvas>();
            ExpectSearchesAsAWalk<UiRect>();
            ExpectSearchesAsAWalk<Collider>();
            ExpectSearchesAsAWalk<SphereCollider>();
            found += scene->FindObjectsOfType<Collider>(true).size();
        }
        EXPECT_GT(found, 500u) << "the changes keep colliders about";
        // Destroying a top object takes its children along, and their Refs later in the list then
        // give null. The next round starts without this one's objects.
        for (const auto& r : objects)
            if (GameObject* o = r.Get(); o && !o->Parent()) scene->DestroyImmediate(o);
        objects.clear();
    }
}

} // namespace
