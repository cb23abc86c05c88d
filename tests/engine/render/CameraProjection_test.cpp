/*
 * Checks WorldToScreen and ScreenToWorldRay on a portrait viewport: the side of the centre a point
 * lands on, the limits of the view, the effect of a lens shift, and that one function undoes the
 * other. Pixels count from the bottom left with y upwards, and an unrotated camera looks along +z
 * with +x to its right.
 */
#include "engine/render/CameraProjection.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr glm::vec2 kViewport{540.0f, 960.0f};

glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

struct ProjectionCase {
    const char* name;
    glm::quat rotation;
    glm::vec3 point;
    int screenSideX; // -1 left of centre, 0 on it, +1 right
    int screenSideY; // -1 below, 0 on it, +1 above
};

class WorldToScreenSide : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(WorldToScreenSide, LandsOnTheExpectedSide) {
    const ProjectionCase& c = GetParam();
    RenderCamera camera;
    camera.rotation = c.rotation;
    const auto screen = WorldToScreen(camera, kViewport, c.point);
    // The result is empty for a point that cannot be shown, so it is checked before being
    // dereferenced.
    ASSERT_TRUE(screen);
    const glm::vec2 fromCentre = screen->pixel - kViewport * 0.5f;
    // Half a pixel either way counts as the centre, so rounding does not push a centred point to
    // one side.
    auto side = [](float v) { return v > 0.5f ? 1 : v < -0.5f ? -1 : 0; };
    EXPECT_EQ(side(fromCentre.x), c.screenSideX);
    EXPECT_EQ(side(fromCentre.y), c.screenSideY);
}

INSTANTIATE_TEST_SUITE_P(
    Handedness, WorldToScreenSide,
    ::testing::Values(ProjectionCase{"Ahead", glm::quat(1, 0, 0, 0), {0, 0, 5}, 0, 0},
                      ProjectionCase{"PlusXRight", glm::quat(1, 0, 0, 0), {1, 0, 5}, 1, 0},
                      ProjectionCase{"PlusYUp", glm::quat(1, 0, 0, 0), {0, 1, 5}, 0, 1},
                      // A yaw of +90 turns forward from +z to +x, leaving -z on the right.
                      ProjectionCase{"YawedAhead", Yaw(90), {5, 0, 0}, 0, 0},
                      ProjectionCase{"YawedMinusZRight", Yaw(90), {5, 0, -1}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorldToScreen, EdgeOfTheFieldOfViewIsTheEdgeOfTheScreen) {
    RenderCamera camera;
    // The angle spans the height of the picture, not its width.
    camera.fovDegrees = 90.0f;
    // At 45 degrees up, a point is on the top edge.
    const auto top = WorldToScreen(camera, kViewport, {0, 4, 4});
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->pixel.y, kViewport.y, 1e-3f);
    EXPECT_NEAR(top->pixel.x, kViewport.x * 0.5f, 1e-3f);
    // Depth is measured along the camera's forward axis, so it is 4 and not the straight distance
    // of about 5.66.
    EXPECT_NEAR(top->depth, 4.0f, 1e-5f);
}

TEST(WorldToScreen, PointsBehindOrBeforeTheNearPlaneAreNotOnScreen) {
    RenderCamera camera;
    camera.position = {0, 0, 10};
    EXPECT_FALSE(WorldToScreen(camera, kViewport, {0, 0, 5}));
    // In front of the camera, but only half way to the near plane.
    EXPECT_FALSE(WorldToScreen(camera, kViewport, {0, 0, 10.0f + camera.nearPlane * 0.5f}));
    EXPECT_TRUE(WorldToScreen(camera, kViewport, {0, 0, 12}));
}

TEST(WorldToScreen, ALensShiftMovesThePictureWithoutTurningTheCamera) {
    RenderCamera straight, shifted;
    shifted.shiftY = -0.3f;
    // The point ahead lands 0.15 of the height below the middle; every point moves by as much.
    for (const glm::vec3 p : {glm::vec3(0, 0, 5), glm::vec3(1, 2, 9), glm::vec3(-2, -1, 4)}) {
        const auto a = WorldToScreen(straight, kViewport, p);
        const auto b = WorldToScreen(shifted, kViewport, p);
        ASSERT_TRUE(a && b);
        EXPECT_NEAR(b->pixel.x, a->pixel.x, 1e-3f);
        // The shift counts in half-heights: -0.3 is 0.15 of 960, or 144 pixels down, at whatever
        // depth the point lies.
        EXPECT_NEAR(b->pixel.y, a->pixel.y - 0.15f * kViewport.y, 1e-2f);
        EXPECT_NEAR(b->depth, a->depth, 1e-5f);
    }
}

TEST(ScreenToWorldRay, RoundTripsThroughWorldToScreen) {
    for (const float shift : {0.0f, -0.25f}) {
        RenderCamera camera;
        camera.position = {3, 8, -6};
        // The tilt of 40 degrees downwards applies first and the yaw after it, so the camera gets
        // no roll.
        camera.rotation = Yaw(30) * glm::angleAxis(glm::radians(40.0f), glm::vec3(1, 0, 0));
        camera.shiftY = shift;
        for (const glm::vec2 pixel : {glm::vec2(270, 480), glm::vec2(10, 900), glm::vec2(530, 20)}) {
            const Ray ray = ScreenToWorldRay(camera, kViewport, pixel);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            // The direction has unit length, so this point lies 7 units along the ray; it must
            // project back to the pixel the ray came from.
            const auto back = WorldToScreen(camera, kViewport, ray.origin + ray.direction * 7.0f);
            ASSERT_TRUE(back);
            EXPECT_NEAR(back->pixel.x, pixel.x, 0.05f);
            EXPECT_NEAR(back->pixel.y, pixel.y, 0.05f);
        }
    }
}

TEST(ScreenToWorldRay, CentreRayIsTheCameraForward) {
    RenderCamera camera;
    camera.rotation = Yaw(90);
    const Ray ray = ScreenToWorldRay(camera, kViewport, kViewport * 0.5f);
    EXPECT_NEAR(ray.direction.x, 1.0f, 1e-5f);
    EXPECT_NEAR(ray.direction.z, 0.0f, 1e-5f);
    // The ray starts on the near plane, not at the camera, which here faces +x.
    EXPECT_NEAR(ray.origin.x, camera.nearPlane, 1e-5f);
}

} // namespace
} // namespace engine
