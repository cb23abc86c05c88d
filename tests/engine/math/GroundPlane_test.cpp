/*
 * Ties the 3D yaw in degrees to the angle Box2D uses in the ground plane, where x and z become the
 * two plane coordinates. One test compares both ways of turning a vector; the others check the
 * conversions back.
 */
#include "engine/math/GroundPlane.h"

#include <vector>

#include <box2d/b2_math.h>
#include <gtest/gtest.h>

#include "engine/math/Rotation.h"

namespace engine {
namespace {

TEST(GroundPlane, YawMatchesThePhysicsAngle) {
    // A body turned by the mapped angle must point where the 3D rotation points.
    const std::vector<glm::vec3> vectors = {{0, 0, 1}, {1, 0, 0}, {2, 0, -3}};
    for (float yaw : {0.0f, 30.0f, 90.0f, -90.0f, 180.0f, 275.0f}) {
        for (const glm::vec3& v : vectors) {
            SCOPED_TRACE(testing::Message() << yaw << " / " << v.x << ", " << v.z);
            const glm::vec2 expected = ToPlane(AngleAxis(yaw, {0, 1, 0}) * v);
            const glm::vec2 flat = ToPlane(v);
            // Yaw 90 takes +z to +x, in the plane (0, 1) to (1, 0). That is a clockwise turn, so
            // the plane angle has the opposite sign to the yaw.
            const b2Vec2 turned = b2Mul(b2Rot(YawToPlaneAngle(yaw)), b2Vec2(flat.x, flat.y));
            EXPECT_NEAR(turned.x, expected.x, 1e-5f);
            EXPECT_NEAR(turned.y, expected.y, 1e-5f);
        }
    }
}

TEST(GroundPlane, PlaneAngleReadsBackAsTheYaw) {
    for (float yaw : {0.0f, 30.0f, 90.0f, 270.0f, 359.0f}) {
        SCOPED_TRACE(yaw);
        EXPECT_NEAR(PlaneAngleToYaw(YawToPlaneAngle(yaw)), yaw, 1e-3f);
    }
    // Yaws read back in 0 to 360, so -90 returns as 270.
    EXPECT_NEAR(PlaneAngleToYaw(YawToPlaneAngle(-90.0f)), 270.0f, 1e-3f);
    EXPECT_EQ(PlaneAngleToYaw(0.0f), 0.0f);
}

TEST(GroundPlane, DropsAndRestoresHeight) {
    EXPECT_EQ(ToPlane({1, 2, 3}), glm::vec2(1, 3));
    EXPECT_EQ(FromPlane({1, 3}, 2.0f), glm::vec3(1, 2, 3));
}

} // namespace
} // namespace engine
