// Remembered look-ups give the plain look-up's answer however the objects around them change: canvases
// and rectangles added and destroyed, objects moved, copied, hidden and destroyed (their places reused).
#include "support/SceneFixture.h"

#include "engine/Portable.h"
#include "engine/components/RememberedLookup.h"
#include "engine/components/Ui.h"

#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using engine::Canvas;
using engine::GameObject;
using engine::UiRect;

// A rectangle as UiRect::Rect lays it out, looking everything up afresh.
engine::ScreenRect FreshRect(const UiRect& r) {
    // The whole screen stands in as parent for a rectangle with no other rectangle above it.
    engine::ScreenRect parent{
        {0.0f, 0.0f},
        {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())}};
    float scale = 1.0f;
    if (const auto* canvas = r.Object().GetComponentInParent<Canvas>()) scale = canvas->ScaleFactor();
    // The search starts at the parent because GetComponentInParent also looks at the object it is
    // called on; starting from r's own object would find a rectangle there and recurse without
    // end.
    if (const GameObject* p = r.Object().Parent())
        if (const auto* pr = p->GetComponentInParent<UiRect>()) parent = FreshRect(*pr);
    const glm::vec2 size = parent.Size();
    engine::ScreenRect out;
    // Anchors are fractions of the parent's size, while offsets and the shift are scaled by the
    // canvas. With a parent 540 wide at 0, anchor 0.5, offset 10, shift -2 and scale 2, the left
    // edge is 0 + 270 + 8 * 2 = 286. The result is compared bit for bit with UiRect::Rect, so
    // regrouping these terms can fail the test.
    out.min = parent.min + r.AnchorMin * size + (r.OffsetMin + r.Shift) * scale;
    out.max = parent.min + r.AnchorMax * size + (r.OffsetMax + r.Shift) * scale;
    return out;
}

// An object of the test with the look-ups it keeps asking.
struct Tracked {
    // Reads back as null once the object is destroyed; the entry itself stays in the list and is
    // passed over.
    engine::Ref<GameObject> object;
    // The look-ups live as long as the entry, so what they remember carries over from one change
    // to the next.
    engine::RememberedComponentInParent<Canvas> canvasAbove;
    engine::RememberedComponentInParent<UiRect> rectAbove;
    engine::RememberedComponent<Canvas> canvasOn;
};

class RememberedLookupTest : public SceneFixture {
protected:
    // The fixed seed lets a run be repeated, so the step number printed with a failure leads back
    // to the same state.
    std::mt19937 random{20261225u};
    std::vector<Tracked> tracked;

    // n must not be zero; callers check for empty lists first.
    std::uint32_t Pick(std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); }
    float Between(float lo, float hi) {
        // lo can come out but hi cannot: Between(300, 900) moves in steps of 0.6 and ends near
        // 899.4.
        return lo + (hi - lo) * static_cast<float>(random() % 1000) / 1000.0f;
    }

    // Returns null when everything tracked has been destroyed, so users of the result must allow
    // for that.
    GameObject* AnyLive() {
        std::vector<GameObject*> live;
        for (const Tracked& t : tracked)
            if (GameObject* o = t.object.Get()) live.push_back(o);
        return live.empty() ? nullptr : live[Pick(static_cast<std::uint32_t>(live.size()))];
    }
    void Track(GameObject* o) {
        // Children are tracked too, because a copy made by Instantiate brings its whole subtree
        // along.
        tracked.emplace_back().object.Reset(o);
        for (std::size_t i = 0; i < o->ChildCount(); ++i)
            Track(o->Child(i));
    }
    void AddRect(GameObject* o) {
        auto* r = o->AddComponent<UiRect>();
        r->AnchorMin = {Between(0.0f, 0.5f), Between(0.0f, 0.5f)};
        r->AnchorMax = {Between(0.5f, 1.0f), Between(0.5f, 1.0f)};
        r->OffsetMin = {Between(-20.0f, 20.0f), Between(-20.0f, 20.0f)};
        r->OffsetMax = {Between(-20.0f, 20.0f), Between(-20.0f, 20.0f)};
    }

    // One change of the kinds a game makes to its overlay.
    void Change() {
        // The two are drawn independently, so they may be the same object, or both null.
        GameObject* a = AnyLive();
        GameObject* b = AnyLive();
        switch (Pick(10)) {
        case 0:
            // One object in four goes to the top level, as it does when nothing is left alive to
            // hold it.
            Track(scene->CreateObject("Made", Pick(4) == 0 ? nullptr : a));
            break;
        case 1:
            if (a) a->AddComponent<Canvas>()->ReferenceResolution = {Between(300.0f, 900.0f), 960.0f};
            break;
        case 2:
            if (a) AddRect(a);
            break;
        case 3: // a component destroyed at the end of the frame
            if (a && !a->Components().empty())
                scene->Destroy(
                    a->Components()[Pick(static_cast<std::uint32_t>(a->Components().size()))].get());
            // The frame has to run before the test compares, since the destruction waits for its
            // end.
            Frames(1);
            break;
        case 4: // moved, never under itself
            // A null b is allowed and means the top level. The object itself and its descendants
            // are refused, as either would close a loop in the tree.
            if (a && (!b || (b != a && !b->IsChildOf(*a))))
                a->SetParent(Pick(3) == 0 ? nullptr : b, Pick(2) == 0);
            break;
        case 5:
            // The first canvas can be drawn here as well; case 0 can start again from nothing.
            if (a) scene->DestroyImmediate(a);
            break;
        case 6:
            if (a) a->SetActive(!a->ActiveSelf());
            break;
        case 7:
            // Unlike a move, a copy may go under its own original, so b needs no check.
            if (a) Track(scene->Instantiate(*a, Pick(2) == 0 ? nullptr : b));
            break;
        case 8:
            // This alters the layout without touching an object, so a remembered rectangle must
            // notice the screen size too.
            engine::Screen::Set(static_cast<int>(300 + Pick(900)), static_cast<int>(300 + Pick(900)));
            break;
        default:
            // Shift is a plain field, written with no call that could announce the change, and
            // rectangles laid out inside this one move with it.
            if (a)
                if (auto* r = a->GetComponent<UiRect>())
                    r->Shift = {Between(-9.0f, 9.0f), Between(-9.0f, 9.0f)};
            break;
        }
    }
};

TEST_F(RememberedLookupTest, AnswersAsThePlainLookUpThroughEveryKindOfChange) {
    engine::Screen::Set(540, 960);
    GameObject* root = scene->CreateObject("Canvas");
    root->AddComponent<Canvas>();
    AddRect(root);
    Track(root);
    // Each parent is drawn from the objects tracked so far, so the starting tree has a random
    // shape.
    for (int i = 0; i < 6; ++i)
        Track(scene->CreateObject("Element", AnyLive()));

    int rects = 0;
    for (int step = 0; step < 3000; ++step) {
        Change();
        SCOPED_TRACE(step);
        // All live objects are asked after each single change, so a stale answer is tied to the
        // step that caused it.
        for (Tracked& t : tracked) {
            const GameObject* o = t.object.Get();
            if (!o) continue;
            ASSERT_EQ(t.canvasAbove.Get(*o), o->GetComponentInParent<Canvas>());
            ASSERT_EQ(t.rectAbove.Get(*o), o->GetComponentInParent<UiRect>());
            ASSERT_EQ(t.canvasOn.Get(*o), o->GetComponent<Canvas>());
            for (const UiRect* r : o->GetComponents<UiRect>()) {
                const engine::ScreenRect got = r->Rect(), fresh = FreshRect(*r);
                ASSERT_TRUE(engine::SameBits(got.min, fresh.min) && engine::SameBits(got.max, fresh.max));
                ++rects;
            }
        }
    }
    // Guards against a run that passes because there was nothing to compare: over 3000 steps this
    // needs more than three rectangles a step on average.
    EXPECT_GT(rects, 10000) << "the changes keep rectangles about";
}

// A component made before a look-up and added after it, on the object itself or anywhere above it, is the
// nearer answer from then on.
TEST_F(RememberedLookupTest, FindsAComponentMadeBeforeTheLookUpAndAddedAfterIt) {
    for (int joins = 0; joins < 3; ++joins) {
        SCOPED_TRACE(joins);
        GameObject* root = scene->CreateObject("Root");
        root->AddComponent<Canvas>();
        GameObject* top = scene->CreateObject("Top", root);
        GameObject* middle = scene->CreateObject("Middle", top);
        GameObject* element = scene->CreateObject("Element", middle);
        // The index is the distance from the element: 0 adds to the element itself, 2 to its
        // grandparent.
        GameObject* const chain[] = {element, middle, top};
        engine::RememberedComponentInParent<Canvas> canvasAbove;
        engine::RememberedComponentInParent<UiRect> rectAbove;

        // Both are constructed before the first look-up, so a look-up that noticed construction
        // but not attachment would keep its old answer.
        auto canvas = std::make_unique<Canvas>();
        auto rect = std::make_unique<UiRect>();
        // These two calls fill the memory, one with a canvas found further up and one with nothing
        // found; both answers must give way later.
        ASSERT_EQ(canvasAbove.Get(*element), root->GetComponent<Canvas>());
        ASSERT_EQ(rectAbove.Get(*element), nullptr);
        // Taken now because the unique_ptrs are null after the moves below.
        Canvas* madeCanvas = canvas.get();
        UiRect* madeRect = rect.get();
        chain[joins]->AddComponent(std::move(canvas));
        chain[joins]->AddComponent(std::move(rect));
        EXPECT_EQ(canvasAbove.Get(*element), madeCanvas);
        EXPECT_EQ(rectAbove.Get(*element), madeRect);
        scene->DestroyImmediate(root);
    }
}

// One remembered look-up asked of several objects in turn (a helper that places many images) answers for
// the object it is asked of, not the one it found last.
TEST_F(RememberedLookupTest, AnswersForTheObjectItIsAskedOf) {
    GameObject* a = scene->CreateObject("A");
    GameObject* b = scene->CreateObject("B", a);
    GameObject* none = scene->CreateObject("None", b);
    UiRect* onA = a->AddComponent<UiRect>();
    UiRect* onB = b->AddComponent<UiRect>();
    engine::RememberedComponent<UiRect> rectOf;
    // The order covers a repeat, a switch between two hits, and a hit after a miss, where a
    // remembered null must not be handed to a. The object none sits below b yet expects null,
    // since this look-up does not climb to parents.
    const std::pair<GameObject*, UiRect*> asks[] = {{a, onA}, {b, onB},        {b, onB}, {none, nullptr},
                                                    {a, onA}, {none, nullptr}, {b, onB}};
    for (const auto& [object, expected] : asks)
        EXPECT_EQ(rectOf.Get(*object), expected) << object->Name();
}

} // namespace
