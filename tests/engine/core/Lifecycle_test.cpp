/*
 * Records component callbacks as "tag:Callback" strings in one list and checks their order and
 * number. The recorders append while the scene is stepped or its objects are shown, hidden and
 * destroyed, and the tests then compare the whole list or count single entries. The list is shared
 * by the tests, so the fixture empties it before each.
 */
#include "support/SceneFixture.h"

#include "engine/components/Collider.h"
#include "engine/components/Rigidbody.h"

#include <string>
#include <vector>

using namespace engine;

namespace {
std::vector<std::string> calls;

struct Recorder : Component {
    // AddComponent returns only after an active object's Awake and OnEnable have run, so a tag set
    // on its result names later callbacks only; those two are logged under "r".
    std::string tag = "r";
    void Awake() override { calls.push_back(tag + ":Awake"); }
    void OnEnable() override { calls.push_back(tag + ":OnEnable"); }
    void Start() override { calls.push_back(tag + ":Start"); }
    void FixedUpdate() override { calls.push_back(tag + ":FixedUpdate"); }
    void Update() override { calls.push_back(tag + ":Update"); }
    void OnTriggerEnter(Collider&) override { calls.push_back(tag + ":Enter"); }
    void OnTriggerStay(Collider&) override { calls.push_back(tag + ":Stay"); }
    void OnTriggerExit(Collider&) override { calls.push_back(tag + ":Exit"); }
    void OnDisable() override { calls.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ":OnDestroy"); }
};

int Count(const std::string& what) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), what));
}
} // namespace

class LifecycleTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        calls.clear();
    }
};

TEST_F(LifecycleTest, AwakeAndOnEnableAtOnceStartBeforeFirstStepAndUpdate) {
    GameObject* o = scene->CreateObject("a");
    o->AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    Frames(2, 0.02f);
    // Stops the test if the log is short, as the indexes below would read past its end.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[2], "r:Start");
    EXPECT_EQ(calls[3], "r:FixedUpdate");
    EXPECT_EQ(calls[4], "r:Update");
}

TEST_F(LifecycleTest, HiddenObjectWakesWhenShownAndStartsTheNextFrame) {
    GameObject* o = scene->CreateObject("a");
    // Hidden first, so AddComponent finds an inactive object and wakes nothing.
    o->SetActive(false);
    o->AddComponent<Recorder>();
    Frames(1);
    EXPECT_TRUE(calls.empty());
    o->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    o->SetActive(false);
    Frames(1);
    EXPECT_EQ(Count("r:Start"), 0) << "hidden before its Start ran";
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(Count("r:Start"), 1);
    // Shown twice, yet Awake belongs to the first time only.
    EXPECT_EQ(Count("r:Awake"), 1);
}

TEST_F(LifecycleTest, StartOrderCanBeReversed) {
    for (bool reverse : {false, true}) {
        calls.clear();
        scene->SetReverseStartOrder(reverse);
        GameObject* o = scene->CreateObject("a");
        o->AddComponent<Recorder>()->tag = "1";
        o->AddComponent<Recorder>()->tag = "2";
        Frames(1, 0.001f);
        std::vector<std::string> starts;
        for (auto& c : calls)
            if (c.ends_with(":Start")) starts.push_back(c);
        EXPECT_EQ(starts, reverse ? (std::vector<std::string>{"2:Start", "1:Start"})
                                  : (std::vector<std::string>{"1:Start", "2:Start"}));
        // Gone at once, so the next pass steps only its own two recorders.
        scene->DestroyImmediate(o);
    }
}

TEST_F(LifecycleTest, DestroyKinds) {
    GameObject* a = scene->CreateObject("a");
    a->AddComponent<Recorder>()->tag = "a";
    GameObject* child = scene->CreateObject("child", a);
    child->AddComponent<Recorder>()->tag = "c";
    // These refs turn false once their object is destroyed, which the raw pointers could not tell.
    Ref<GameObject> ra(a), rc(child);
    scene->Destroy(a);
    EXPECT_TRUE(ra) << "deferred to the end of the frame";
    Frames(1);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc) << "children go with their parent";
    EXPECT_EQ(Count("a:OnDisable"), 1);
    EXPECT_EQ(Count("c:OnDestroy"), 1);

    GameObject* b = scene->CreateObject("b");
    Ref<GameObject> rb(b);
    // For both checks to hold, a default frame must last between 0.0125 and 0.025 seconds: 20
    // frames stay short of 0.5 and 40 reach it.
    scene->Destroy(b, 0.5f);
    Frames(20);
    EXPECT_TRUE(rb);
    Frames(20);
    EXPECT_FALSE(rb);

    GameObject* d = scene->CreateObject("d");
    Ref<GameObject> rd(d);
    scene->DestroyImmediate(d);
    EXPECT_FALSE(rd);
}

TEST_F(LifecycleTest, TriggerEnterStayExitAndExitOnHide) {
    GameObject* body = scene->CreateObject("body");
    body->AddComponent<SphereCollider>();
    body->AddComponent<Rigidbody>();
    body->AddComponent<Recorder>()->tag = "b";
    GameObject* volume = scene->CreateObject("volume");
    volume->SetActive(false); // configured before its collider registers
    volume->SetPosition({5, 0, 0});
    volume->AddComponent<BoxCollider>()->IsTrigger = true;
    volume->AddComponent<Recorder>()->tag = "v";
    volume->SetActive(true);
    // Apart at first, which shows that the later Enter comes from the move.
    Frames(3, 0.02f);
    EXPECT_EQ(Count("v:Enter"), 0);
    body->SetPosition({5, 0, 0}); // placed inside
    Frames(3, 0.02f);
    EXPECT_EQ(Count("v:Enter"), 1);
    EXPECT_EQ(Count("b:Enter"), 1);
    // At least one, because the count depends on how many fixed steps fall in the three frames.
    EXPECT_GE(Count("v:Stay"), 1);
    volume->SetActive(false);
    // Checked with no frame in between: hiding the volume sends the Exit itself.
    EXPECT_EQ(Count("b:Exit"), 1);
    volume->SetActive(true);
    Frames(2, 0.02f);
    EXPECT_EQ(Count("b:Enter"), 2) << "a volume shown over a body";
}
