/*
 * Exercises events, coroutines, tweens and the choice of the live camera. Time moves only when a
 * test calls Frames, so each result can be tied to an exact number of steps. Listeners and waiters
 * write into vectors, which show both the order of calls and the calls that were left out.
 */
#include "support/SceneFixture.h"

#include "engine/TweenSystem.h"
#include "engine/components/Cameras.h"

#include <vector>

using namespace engine;

namespace {

struct Listener : Component {
    std::vector<int>* log = nullptr;
    int id = 0;
    // Packs listener and value into one number: id 2 with value 5 logs 205.
    void OnRaise(int v) { log->push_back(id * 100 + v); }
};

struct Waiter : Component {
    std::vector<std::string> steps;
    Routine Run() {
        steps.push_back("begin");
        co_await WaitForSeconds{1.0f};
        steps.push_back("after 1s");
        co_await NextFrame{};
        steps.push_back("next frame");
    }
};

} // namespace

using EngineTest = SceneFixture;

TEST_F(EngineTest, ListenerRemovedDuringRaiseIsNotCalledAddedOneWaitsForTheNextRaise) {
    Event<int> evt;
    std::vector<int> log;
    // Declared ahead because the first listener captures it by reference before the second one has
    // an id.
    std::uint64_t second = 0;
    evt.Add([&](int v) {
        log.push_back(v);
        evt.Remove(second);
        evt.Add([&](int w) { log.push_back(1000 + w); });
    });
    second = evt.Add([&](int v) { log.push_back(-v); });
    // The first listener logs 1 and removes the second before its turn, so -1 is missing. The
    // listener it adds has to wait, so 1001 is missing too.
    evt.Raise(1);
    EXPECT_EQ(log, (std::vector<int>{1}));
    log.clear();
    // Now the listener added last time runs and logs 1002, while the one added during this raise
    // waits again. Removing the same id a second time must do no harm.
    evt.Raise(2);
    EXPECT_EQ(log, (std::vector<int>{2, 1002}));
    evt.Clear();
}

TEST_F(EngineTest, MemberListenersAreCalledInOrderAndSkippedOnceTheirOwnerIsGone) {
    // Static, so it outlives the scene and its components. It has to be cleared at the end, or the
    // listener left by b would still be counted as dangling.
    static Event<int> shared;
    std::vector<int> log;
    GameObject* a = scene->CreateObject("a");
    auto* la = a->AddComponent<Listener>();
    la->log = &log;
    la->id = 1;
    GameObject* b = scene->CreateObject("b");
    auto* lb = b->AddComponent<Listener>();
    lb->log = &log;
    lb->id = 2;
    shared.Add(la, &Listener::OnRaise);
    shared.Add(lb, &Listener::OnRaise);
    shared.Raise(5);
    EXPECT_EQ(log, (std::vector<int>{105, 205}));
    shared.Remove(la, &Listener::OnRaise);
    scene->DestroyImmediate(b); // forgets to unsubscribe
    log.clear();
    shared.Raise(6);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(EventRegistry::DanglingListeners(), 1u) << "the fixture's check would catch this";
    shared.Clear();
}

TEST_F(EngineTest, RoutineRunsAtOnceToItsFirstWaitAndStopsWithItsObject) {
    GameObject* o = scene->CreateObject("o");
    auto* w = o->AddComponent<Waiter>();
    w->StartRoutine(w->Run());
    EXPECT_EQ(w->steps, (std::vector<std::string>{"begin"}));
    // At 60 frames a second, 59 frames stay just short of the one second wait and the next one
    // completes it.
    Frames(59);
    EXPECT_EQ(w->steps.size(), 1u);
    Frames(1);
    EXPECT_EQ(w->steps.back(), "after 1s");
    Frames(1);
    EXPECT_EQ(w->steps.back(), "next frame");

    auto* w2 = o->AddComponent<Waiter>();
    w2->StartRoutine(w2->Run());
    // Switching off drops the waiting routine and switching on does not bring it back; 120 frames
    // would have been enough to finish it.
    o->SetActive(false);
    o->SetActive(true);
    Frames(120);
    EXPECT_EQ(w2->steps.size(), 1u) << "deactivation stops routines";
    EXPECT_EQ(scene->RoutineCount(), 0u);
}

TEST_F(EngineTest, TweenValuesAtChosenTimesAndAKillNeitherCompletesNorCallsBack) {
    struct Case {
        Ease ease;
        float at;
        float expected;
    };
    // The expected values are ten times the eased fraction. OutQuad at 0.5 gives 1 - 0.5 * 0.5 =
    // 0.75, so 7.5; InOutSine at 0.25 gives (1 - cos 45°) / 2 = 0.1464, so 1.464.
    for (const Case& c : {Case{Ease::Linear, 0.5f, 5.0f}, Case{Ease::OutQuad, 0.5f, 7.5f},
                          Case{Ease::OutBounce, 0.5f, 7.65625f}, Case{Ease::InOutSine, 0.25f, 1.464466f}}) {
        GameObject* o = scene->CreateObject("t");
        scene->Tweens().Move(*o, {10, 0, 0}, 1.0f).SetEase(c.ease);
        Frames(static_cast<int>(c.at * 100), 0.01f);
        EXPECT_NEAR(o->Position().x, c.expected, 0.02f) << static_cast<int>(c.ease);
        scene->DestroyImmediate(o);
    }
    GameObject* o = scene->CreateObject("k");
    bool called = false;
    Tween t = scene->Tweens().Scale(*o, glm::vec3(3.0f), 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        called = true;
    });
    Frames(50, 0.01f);
    t.Kill();
    const float at = o->LocalScale().x;
    // Runs well past the tween's one second, so a tween still alive would have reached 3 and
    // called back. Killed half way from 1 to 3, it stays near 2.
    Frames(100, 0.01f);
    EXPECT_FALSE(called);
    EXPECT_FLOAT_EQ(o->LocalScale().x, at) << "stops where it is";
    EXPECT_NEAR(at, 2.0f, 0.03f);
}

TEST_F(EngineTest, CameraSwitchedOnAgainBecomesLive) {
    GameObject* main = scene->CreateObject("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<Camera>();
    auto* brain = main->AddComponent<CameraBrain>();
    auto* a = scene->CreateObject("A")->AddComponent<VirtualCamera>();
    auto* b = scene->CreateObject("B")->AddComponent<VirtualCamera>();
    Frames(1);
    EXPECT_EQ(brain->LiveCamera(), b) << "most recently switched on";
    // Enabling a camera that is already on still counts as the latest switch-on, which puts it
    // ahead of b.
    a->SetEnabled(true); // already on
    EXPECT_EQ(brain->LiveCamera(), a);
    // No frame runs in between, so the new priority must take effect at the next question.
    b->Priority = 20;
    EXPECT_EQ(brain->LiveCamera(), b) << "priority first";
}
