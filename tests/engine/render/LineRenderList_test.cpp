// A drawn line of several points: one band per pair of neighbouring points, the pattern running on from
// each band into the next so that the dashes of a bent line stay evenly spaced.
#include "support/SceneFixture.h"

#include "engine/components/Cameras.h"
#include "engine/components/Rendering.h"
#include "engine/render/SceneRenderer.h"

namespace {

class LineRenderListTest : public SceneFixture {};

TEST_F(LineRenderListTest, EachPairOfPointsIsABandAndThePatternRunsOn) {
    engine::GameObject* cam = scene->CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0.0f, 8.0f, -8.0f});
    cam->SetEulerAngles({45.0f, 0.0f, 0.0f});
    cam->AddComponent<engine::Camera>();
    auto* line = scene->CreateObject("Line")->AddComponent<engine::LineRenderer>();
    line->LineMaterial.texture = "dashes";
    line->LineMaterial.textureOffset = {0.25f, 0.5f};
    line->Positions = {{0, 0, 0}, {3, 0, 0}, {3, 0, 4}, {3, 0, 4}, {0, 0, 8}};

    engine::RenderList list;
    engine::BuildRenderList(*scene, list);
    ASSERT_EQ(list.lines.size(), 4u);
    const float runs[] = {0.0f, 3.0f, 7.0f, 7.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.lines[i].from, line->Positions[i]);
        EXPECT_EQ(list.lines[i].to, line->Positions[i + 1]);
        EXPECT_FLOAT_EQ(list.lines[i].textureOffset.x, 0.25f + runs[i] * list.lines[i].patternScale);
        EXPECT_EQ(list.lines[i].textureOffset.y, 0.5f);
    }

    line->Positions = {{0, 0, 0}};
    engine::BuildRenderList(*scene, list);
    EXPECT_TRUE(list.lines.empty()) << "one point draws nothing";
}

} // namespace
