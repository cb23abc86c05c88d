/*
 * Checks what a singleton class answers when asked for its instance. The component found in the
 * scene is handed out, a holder object is created if there is none, and several at once count as
 * an error. After its class was told of quitting, or without an active scene, the answer is null.
 * The tests compare returned pointers and log lines; as the log is shared, a repeated call must
 * not add to it.
 */
#include "support/GameSceneFixture.h"

#include "player/InputController.h"
#include "presentation/UIController.h"

#include <string>

using Kestrum::InputController;
using Kestrum::UIController;

namespace {
// Singleton classes of their own, so that the quit flag they set for good reaches no other test.
class QuitProbeA : public Kestrum::SingletonBehaviour<QuitProbeA> {
public:
    using SingletonBehaviour::ClearQuitFlagForTests;
};
class QuitProbeB : public Kestrum::SingletonBehaviour<QuitProbeB> {};

const std::string kPrefix = "[SceneSingleton (TestScene)] ";
} // namespace

class SingletonTest : public GameSceneFixture {};

TEST_F(SingletonTest, OneInTheSceneIsFoundAndReportedOnce) {
    auto* hud = scene->CreateObject("Hud")->AddComponent<UIController>();

    EXPECT_EQ(UIController::Instance(), hud);
    EXPECT_EQ(engine::Log::Count(kPrefix + "Using instance already created: Hud"), 1);
    const auto lines = engine::Log::Lines().size();
    EXPECT_EQ(UIController::Instance(), hud);
    EXPECT_EQ(engine::Log::Lines().size(), lines);
}

TEST_F(SingletonTest, NoneInTheSceneCreatesANamedHolderOnce) {
    UIController* created = UIController::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Object().Name(), "(scene singleton) Kestrum.UIController");
    EXPECT_EQ(created->Object().OwnerScene(), scene.get());
    // The quoted name carries the suffix "(GameObject)", which the object's own name checked above
    // does not have.
    EXPECT_EQ(engine::Log::Count(kPrefix +
                                 "An instance of Kestrum.UIController is needed in the scene, so '(scene "
                                 "singleton) Kestrum.UIController (GameObject)' was created."),
              1);

    EXPECT_EQ(UIController::Instance(), created);
    // Count matches part of a line, so this bare tag catches any singleton message, whatever its
    // text.
    EXPECT_EQ(engine::Log::Count("[SceneSingleton"), 1);
    EXPECT_EQ(scene->FindObjectsOfType<UIController>().size(), 1u);
}

TEST_F(SingletonTest, SeveralLogAnErrorOnceAndTheFirstServes) {
    auto* first = scene->CreateObject("A")->AddComponent<InputController>();
    auto* second = scene->CreateObject("B")->AddComponent<InputController>();

    // A was created before B, so the component on A is the one expected.
    EXPECT_EQ(InputController::Instance(), first);
    EXPECT_EQ(engine::Log::CountErrors(), 1);
    EXPECT_EQ(engine::Log::Count(kPrefix + "Something went really wrong - there should never be more than 1 "
                                           "singleton! Reopening the scene might fix it."),
              1);
    EXPECT_EQ(InputController::Instance(), first);
    EXPECT_EQ(engine::Log::Count("[SceneSingleton"), 1);
    // The others stay as they are.
    EXPECT_TRUE(second->IsActiveAndEnabled());
}

TEST_F(SingletonTest, ADestroyedInstanceIsLookedUpAgain) {
    UIController* first = UIController::Instance();
    // The component dies with its holder, so the next call must not hand out the remembered
    // pointer.
    scene->DestroyImmediate(&first->Object());
    auto* replacement = scene->CreateObject("Hud")->AddComponent<UIController>();

    EXPECT_EQ(UIController::Instance(), replacement);
    EXPECT_EQ(engine::Log::Count("Using instance already created: Hud"), 1);
}

TEST_F(SingletonTest, QuitSilencesOnlyTheNotifiedClass) {
    // The flag outlives the scene. Without this reset a second run in the same process would get
    // null from the first Instance() below.
    QuitProbeA::ClearQuitFlagForTests();
    auto* a = scene->CreateObject("A")->AddComponent<QuitProbeA>();
    scene->CreateObject("B")->AddComponent<QuitProbeB>();
    ASSERT_EQ(QuitProbeA::Instance(), a);
    // The look-up above has just logged its find, which would spoil the check for an empty log.
    engine::Log::Clear();

    a->OnApplicationQuit();
    scene->DestroyImmediate(&a->Object());

    EXPECT_EQ(QuitProbeA::Instance(), nullptr);
    EXPECT_EQ(scene->FindObjectsOfType<QuitProbeA>().size(), 0u) << "no holder is created while quitting";
    EXPECT_TRUE(engine::Log::Lines().empty());
    // Asked last because a first look-up writes a log line.
    EXPECT_NE(QuitProbeB::Instance(), nullptr);
}

TEST_F(SingletonTest, NoActiveSceneAnswersNothing) {
    engine::Scene::SetActive(nullptr);
    EXPECT_EQ(UIController::Instance(), nullptr);
    // The active scene is global, so the fixture's scene is put back for whatever runs after the
    // check.
    engine::Scene::SetActive(scene.get());
}
