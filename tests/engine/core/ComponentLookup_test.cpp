#include "support/SceneFixture.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

#include <random>
#include <vector>

using namespace engine;

namespace {

struct Shape : Component {};
struct Round : Shape {};
struct Square final : Shape {};
// Not a component: found only by a cross cast from the component that also is one.
struct Labelled {
    virtual ~Labelled() = default;
    int label = 7;
};
// The component part does not start the object, so a cast must move the pointer.
struct LabelledShape : Labelled, Shape {};

using LookupTest = SceneFixture;

// Each look-up is asked twice: the first answer may be worked out, the second may come from what the first
// remembered, and both must be the same.
template <class T> T* Twice(const GameObject& o) {
    T* first = o.GetComponent<T>();
    EXPECT_EQ(o.GetComponent<T>(), first);
    return first;
}

TEST_F(LookupTest, ExactAndDerivedClassesAreFoundWithTheRightPointer) {
    GameObject* o = scene->CreateObject("o");
    Round* round = o->AddComponent<Round>();
    LabelledShape* labelled = o->AddComponent<LabelledShape>();

    EXPECT_EQ(Twice<Round>(*o), round);
    EXPECT_EQ(Twice<Shape>(*o), static_cast<Shape*>(round));
    EXPECT_EQ(Twice<Square>(*o), nullptr);
    EXPECT_EQ(Twice<LabelledShape>(*o), labelled);
    ASSERT_EQ(Twice<Labelled>(*o), static_cast<Labelled*>(labelled));
    EXPECT_EQ(o->GetComponent<Labelled>()->label, 7);

    const std::vector<Shape*> shapes = o->GetComponents<Shape>();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0], static_cast<Shape*>(round));
    EXPECT_EQ(shapes[1], static_cast<Shape*>(labelled));
}

TEST_F(LookupTest, LookupsFollowComponentsAddedDestroyedAndParentsChanged) {
    GameObject* top = scene->CreateObject("top");
    GameObject* other = scene->CreateObject("other");
    GameObject* leaf = scene->CreateObject("leaf", top);
    EXPECT_EQ(leaf->GetComponentInParent<Square>(), nullptr);

    Square* onTop = top->AddComponent<Square>();
    EXPECT_EQ(leaf->GetComponentInParent<Square>(), onTop);
    EXPECT_EQ(leaf->GetComponentInParent<Shape>(), onTop);

    Square* onLeaf = leaf->AddComponent<Square>();
    EXPECT_EQ(leaf->GetComponentInParent<Square>(), onLeaf);

    leaf->SetParent(other);
    scene->Destroy(onLeaf);
    Frames(1);
    EXPECT_EQ(Twice<Square>(*leaf), nullptr);
    EXPECT_EQ(leaf->GetComponentInParent<Square>(), nullptr);

    Square* onOther = other->AddComponent<Square>();
    EXPECT_EQ(leaf->GetComponentInParent<Square>(), onOther);
    leaf->SetParent(top);
    EXPECT_EQ(leaf->GetComponentInParent<Square>(), onTop);

    scene->DestroyImmediate(top);
    EXPECT_EQ(other->GetComponentInChildren<Square>(), onOther);
}

// ComesBefore orders any two components as a search of the whole scene lists them, also after objects
// moved under other parents and to the top.
TEST_F(LookupTest, ComesBeforeOrdersAsTheSceneIsSearched) {
    std::mt19937 random(7u);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 24; ++i) {
        GameObject* parent =
            objects.empty() || random() % 4 == 0 ? nullptr : objects[random() % objects.size()];
        objects.push_back(scene->CreateObject("o", parent));
        for (unsigned n = random() % 3; n > 0; --n)
            objects.back()->AddComponent<Round>();
    }
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        GameObject* moved = objects[random() % objects.size()];
        GameObject* under = random() % 5 == 0 ? nullptr : objects[random() % objects.size()];
        if (!under || !under->IsChildOf(*moved)) moved->SetParent(under);
        const std::vector<Round*> order = scene->FindObjectsOfType<Round>(true);
        ASSERT_GT(order.size(), 10u);
        for (std::size_t i = 0; i < order.size(); ++i)
            for (std::size_t j = 0; j < order.size(); ++j)
                ASSERT_EQ(scene->ComesBefore(*order[i], *order[j]), i < j) << i << " " << j;
    }
}

} // namespace
