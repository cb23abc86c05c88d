#include "support/SceneFixture.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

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

} // namespace
