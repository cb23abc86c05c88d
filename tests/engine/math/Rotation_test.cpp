/*
 * Fixes the conventions of the rotation helpers: a left-handed frame with +x right, +y up and +z
 * forward, angles in degrees, and Euler angles applied z, then x, then y. Most checks turn known
 * vectors and compare where they land, or measure the angle between two quaternions, since q and
 * -q are the same rotation and comparing components would tell them apart. The rest cover zero,
 * parallel and opposite inputs and the poles, where a plain formula breaks down.
 */
#include "engine/math/Rotation.h"

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <gtest/gtest.h>

#include "engine/math/Math.h"

namespace engine {
namespace {

constexpr glm::vec3 kX{1, 0, 0};
constexpr glm::vec3 kY{0, 1, 0};
constexpr glm::vec3 kZ{0, 0, 1};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Shortest signed distance between two angles in degrees, so 359.9999 and 0 compare equal.
float AngleDistance(float a, float b) {
    // For 359.9999 and 0 the remainder is 359.9999, and the smaller of that and 360 - 359.9999 is
    // 0.0001. Whole turns drop out in the remainder.
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

bool InDegreeRange(glm::vec3 e) {
    for (int i = 0; i < 3; ++i) {
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // rejected too.
        if (!(e[i] >= 0.0f && e[i] < 360.0f)) return false;
    }
    return true;
}

TEST(AngleAxis, PositiveTurnsFollowTheLeftHandedFrame) {
    struct Case {
        float degrees;
        glm::vec3 axis, from, to;
    };
    // The last case passes an axis of length 2 and expects the same turn as with a unit axis.
    const std::vector<Case> cases = {
        {90, kY, kZ, kX},   // yaw right: forward becomes right
        {90, kY, kX, -kZ},  //
        {90, kX, kZ, -kY},  // positive pitch looks down
        {90, kZ, kX, kY},   // positive roll lifts right towards up
        {-90, kY, kZ, -kX}, //
        {180, kY, kZ, -kZ}, //
        {90, 2.0f * kY, kZ, kX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        ExpectNear(AngleAxis(c.degrees, c.axis) * c.from, c.to);
    }
    // A zero axis names no direction to turn about, so the result is exactly the identity.
    EXPECT_EQ(AngleAxis(45, glm::vec3(0)), kIdentityRotation);
}

TEST(LookRotation, MapsForwardOntoTheDirection) {
    // Covers unnormalized, very short and almost vertical directions as well as the exact
    // verticals, where forward is parallel to the default up axis and their cross product
    // vanishes.
    const std::vector<glm::vec3> directions = {
        kX,
        -kX,
        kZ,
        -kZ,
        {1, 0, 1},
        {-1, 0, 1},
        {0.001f, 0, 0.001f},
        {-0.001f, 0, -0.001f},
        {3, -2, 5},
        {0.001f, 1, 0.001f},
        {0.001f, -1, 0},
        {0, 0.5f, -0.001f},
        kY,
        -kY,
        {0, 5, 0},
    };
    for (const glm::vec3& d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << ", " << d.y << ", " << d.z);
        const glm::quat q = LookRotation(d);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        ExpectNear(Forward(q), glm::normalize(d), 1e-4f);
        // No roll: the right axis stays level, the up axis on the upper side.
        EXPECT_NEAR(Right(q).y, 0.0f, 1e-4f);
        // Looking straight up or down puts the up axis level, with y about 0, so rounding may take
        // it slightly below.
        EXPECT_GE(Up(q).y, -1e-4f);
    }
}

TEST(LookRotation, HorizontalDirectionIsAPureYaw) {
    struct Case {
        glm::vec3 direction;
        float yaw;
    };
    for (const Case& c : std::vector<Case>{{kZ, 0}, {kX, 90}, {-kZ, 180}, {-kX, 270}, {{1, 0, 1}, 45}}) {
        SCOPED_TRACE(c.yaw);
        EXPECT_LT(Angle(LookRotation(c.direction), AngleAxis(c.yaw, kY)), 1e-2f);
    }
    // Left-handed: facing +x puts the right-hand side at -z.
    ExpectNear(Right(LookRotation(kX)), -kZ);
}

TEST(LookRotation, HonoursAnotherUpAxis) {
    // Right is up cross forward in this frame: x cross z gives -y.
    const glm::quat q = LookRotation(kZ, kX);
    ExpectNear(Forward(q), kZ);
    ExpectNear(Up(q), kX);
    ExpectNear(Right(q), -kY);
}

TEST(LookRotation, DegenerateInputsGiveTheDocumentedRotations) {
    EXPECT_EQ(LookRotation(glm::vec3(0)), kIdentityRotation);
    // Straight down is pitch +90 and straight up is pitch -90, both with yaw 0.
    EXPECT_LT(Angle(LookRotation(-kY), FromEuler({90, 0, 0})), 1e-2f);
    EXPECT_LT(Angle(LookRotation(kY), FromEuler({-90, 0, 0})), 1e-2f);
    // A zero up vector, or one parallel to the direction as in the next line, gives the same
    // result as the vertical up axis.
    EXPECT_LT(Angle(LookRotation(kX, glm::vec3(0)), AngleAxis(90, kY)), 1e-2f);
    EXPECT_LT(Angle(LookRotation(-kZ, kZ), AngleAxis(180, kY)), 1e-2f);
}

TEST(FromToRotation, MapsOneDirectionOntoAnother) {
    struct Case {
        glm::vec3 from, to;
    };
    // Lengths differ on purpose, since only directions count. The opposite pairs are the hard
    // ones: their cross product is zero, so it gives no axis to turn about.
    const std::vector<Case> cases = {
        {kZ, kX},  {kZ, {1, 1, 1}}, {{0, 0, 3}, {0, 0, 0.5f}}, {kX, -kX},
        {kZ, -kZ}, {kY, -kY},       {{1, 2, 3}, {-1, -2, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << ", " << c.from.y << ", " << c.from.z);
        const glm::quat q = FromToRotation(c.from, c.to);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        ExpectNear(q * glm::normalize(c.from), glm::normalize(c.to), 1e-5f);
    }
    // Opposite horizontal directions turn about the vertical, so nothing ends up upside down.
    ExpectNear(Up(FromToRotation(kZ, -kZ)), kY);
    EXPECT_EQ(FromToRotation(glm::vec3(0), kX), kIdentityRotation);
}

TEST(Euler, AppliesZThenXThenY) {
    // glm's matrix Y * X * Z is an independent construction of the same order.
    const std::vector<glm::vec3> angles = {{30, 0, 0},   {0, 30, 0},     {0, 0, 30},
                                           {30, 60, 90}, {-45, 200, 10}, {89, -120, 300}};
    for (const glm::vec3& e : angles) {
        SCOPED_TRACE(testing::Message() << e.x << ", " << e.y << ", " << e.z);
        const glm::mat3 m(glm::eulerAngleYXZ(e.y * kDegToRad, e.x * kDegToRad, e.z * kDegToRad));
        const glm::quat q = FromEuler(e);
        for (const glm::vec3& v : {kX, kY, kZ})
            ExpectNear(q * v, m * v);
    }
    // The order matters: pitch then yaw carries +x to -z; yaw then pitch would carry it to +y.
    ExpectNear(FromEuler({90, 90, 0}) * kX, -kZ);
    // Pitch 30 first tips forward to (0, -0.5, cos 30); yaw 90 then carries its z part onto +x.
    ExpectNear(Forward(FromEuler({30, 90, 0})), {std::cos(30 * kDegToRad), -0.5f, 0});
}

// Input angles may lie outside one turn, but results come back in 0 to 360: yaw 725 reads as 5 and
// pitch -89 as 271. Pitch stays within 89 degrees of level, so each angle can be recovered by
// itself.
TEST(Euler, RoundTripsInRangeAcrossTheGimbalSafeRange) {
    for (float pitch : {-89.0f, -60.0f, -0.001f, 0.0f, 30.0f, 89.0f}) {
        for (float yaw : {-180.0f, -0.0001f, 0.0f, 45.0f, 179.9f, 270.0f, 359.99f, 725.0f}) {
            for (float roll : {-30.0f, 0.0f, 90.0f, 181.0f}) {
                SCOPED_TRACE(testing::Message() << pitch << ", " << yaw << ", " << roll);
                const glm::vec3 e = ToEuler(FromEuler({pitch, yaw, roll}));
                EXPECT_TRUE(InDegreeRange(e)) << e.x << ", " << e.y << ", " << e.z;
                EXPECT_LT(AngleDistance(e.x, pitch), 2e-3f);
                EXPECT_LT(AngleDistance(e.y, yaw), 2e-3f);
                EXPECT_LT(AngleDistance(e.z, roll), 2e-3f);
            }
        }
    }
}

TEST(Euler, StaysFiniteAndFaithfulAtThePoles) {
    for (float pitch : {90.0f, -90.0f, 89.999f, -89.999f, 89.99999f, 270.0f}) {
        for (float yaw : {0.0f, 37.0f, 250.0f}) {
            for (float roll : {0.0f, 15.0f}) {
                SCOPED_TRACE(testing::Message() << pitch << ", " << yaw << ", " << roll);
                const glm::quat q = FromEuler({pitch, yaw, roll});
                const glm::vec3 e = ToEuler(q);
                EXPECT_TRUE(InDegreeRange(e)) << e.x << ", " << e.y << ", " << e.z;
                // At a pole yaw and roll turn about the same line, so many pairs give one
                // rotation. Only the pitch is compared directly; the other two are judged by
                // rebuilding the rotation from them.
                EXPECT_LT(AngleDistance(e.x, pitch), 1e-2f);
                EXPECT_LT(Angle(FromEuler(e), q), 2e-2f);
            }
        }
    }
}

TEST(NlerpClamped, ClampsTAndTakesTheShorterArc) {
    const glm::quat a = kIdentityRotation;
    const glm::quat b = AngleAxis(90, kY);
    EXPECT_LT(Angle(NlerpClamped(a, b, -1.0f), a), 1e-3f);
    EXPECT_LT(Angle(NlerpClamped(a, b, 2.0f), b), 1e-3f);
    EXPECT_LT(Angle(NlerpClamped(a, b, 0.5f), AngleAxis(45, kY)), 1e-2f);

    // -b is the same rotation; blending towards it must not swing the long way round through 180.
    const glm::quat viaNegated = NlerpClamped(a, -b, 0.5f);
    EXPECT_NEAR(glm::length(viaNegated), 1.0f, 1e-6f);
    EXPECT_LT(Angle(viaNegated, AngleAxis(45, kY)), 1e-2f);
    EXPECT_GT(glm::dot(viaNegated, a), 0.0f);
}

TEST(Angle, MeasuresTheTurnBetweenRotations) {
    struct Case {
        glm::quat q, r;
        float degrees;
    };
    const glm::quat yaw90 = AngleAxis(90, kY);
    // The threshold on the dot product corresponds to a turn of about 0.16 degrees. So 0.05
    // degrees reads as 0, while 1 degree, with a dot product near 0.99996, is still measured. The
    // tolerance below is smaller than 0.05, so the two outcomes can be told apart.
    const std::vector<Case> cases = {
        {kIdentityRotation, yaw90, 90},
        {yaw90, kIdentityRotation, 90},
        {kIdentityRotation, -yaw90, 90},
        {yaw90, -yaw90, 0},
        {kIdentityRotation, AngleAxis(180, kX), 180},
        {kIdentityRotation, AngleAxis(1, kZ), 1},
        {kIdentityRotation, AngleAxis(0.05f, kY), 0}, // |q.r| above 0.999999 reads as no turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(Angle(c.q, c.r), c.degrees, 2e-2f);
    }
    EXPECT_EQ(Angle(yaw90, yaw90), 0.0f);
}

TEST(Axes, AreTheRotatedUnitVectors) {
    const glm::quat q = FromEuler({0, 90, 0});
    ExpectNear(Forward(q), kX);
    ExpectNear(Right(q), -kZ);
    ExpectNear(Up(q), kY);
    // Roll alone leaves forward in place and carries right to up and up to left.
    const glm::quat tilted = FromEuler({0, 0, 90});
    ExpectNear(Right(tilted), kY);
    ExpectNear(Up(tilted), -kX);
}

} // namespace
} // namespace engine
