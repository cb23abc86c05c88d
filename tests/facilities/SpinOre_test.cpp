#include "support/SceneFixture.h"

#include "engine/TweenSystem.h"
#include "engine/math/Math.h"
#include "facilities/OreTypes.h"
#include "facilities/SpinOre.h"

namespace {

using Vantrel::Quarrow::SpinOre;

// A piece whose model bobs and whose pivot turns, as the spinning piece expects: piece > model > pivot.
class SpinOreScene : public SceneFixture {
protected:
    // Steps that land exactly on the seconds the checks read.
    static constexpr float kDt = 0.125f;

    void SetUp() override {
        SceneFixture::SetUp();
        Vantrel::Quarrow::RegisterOreTypes();
        engine::GameObject* piece = scene->CreateObject("Piece");
        model = scene->CreateObject("Model", piece);
        pivot = scene->CreateObject("Pivot", model);
        pivot->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        start = pivot->LocalRotation();
        ore = piece->AddComponent<SpinOre>();
    }

    void RunFor(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
    // Degrees between the pivot and its start turned on by the given angle about the vertical.
    float TurnOffBy(float degrees) const {
        return engine::Angle(pivot->LocalRotation(), start * engine::AngleAxis(degrees, {0.0f, 1.0f, 0.0f}));
    }

    engine::GameObject* model = nullptr;
    engine::GameObject* pivot = nullptr;
    glm::quat start{};
    SpinOre* ore = nullptr;
};

TEST_F(SpinOreScene, RisesForOneSecondSinksForOneAndTurnsHalfWayEachSecond) {
    RunFor(0.5f);
    EXPECT_NEAR(model->LocalPosition().y, 0.05f, 1e-4f);
    EXPECT_LT(TurnOffBy(90.0f), 0.1f);

    RunFor(0.5f);
    EXPECT_NEAR(model->LocalPosition().y, 0.1f, 1e-4f);
    EXPECT_LT(TurnOffBy(180.0f), 0.1f);

    // Each half turn starts again from the first facing, rather than turning on from the last one.
    RunFor(0.5f);
    EXPECT_NEAR(model->LocalPosition().y, 0.05f, 1e-4f);
    EXPECT_LT(TurnOffBy(90.0f), 0.1f);

    RunFor(0.5f);
    EXPECT_NEAR(model->LocalPosition().y, 0.0f, 1e-4f);
    EXPECT_LT(TurnOffBy(180.0f), 0.1f);

    // And the bob goes on.
    RunFor(1.0f);
    EXPECT_NEAR(model->LocalPosition().y, 0.1f, 1e-4f);
}

TEST_F(SpinOreScene, DestroyedPieceLeavesNoAnimationRunning) {
    RunFor(0.5f);
    ASSERT_EQ(scene->Tweens().Count(), 2u);
    // Only the component goes, so nothing but its own stop can end the animations of the objects it moved.
    scene->Destroy(ore);
    Frames(1, kDt);
    const glm::vec3 where = model->LocalPosition();
    const glm::quat facing = pivot->LocalRotation();

    RunFor(1.0f);
    EXPECT_EQ(scene->Tweens().Count(), 0u);
    EXPECT_EQ(model->LocalPosition(), where);
    EXPECT_EQ(pivot->LocalRotation(), facing);
}

} // namespace
