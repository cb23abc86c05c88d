/*
 * Pins down the edge behaviour of the small math helpers: vectors too short to normalize,
 * interpolation outside 0 to 1, steps that would pass their target, and angles outside one turn.
 */
#include "engine/math/Math.h"

#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(SafeNormalize, GivesZeroAtOrBelowEpsilon) {
    EXPECT_EQ(SafeNormalize(glm::vec3(0)), glm::vec3(0));
    // A length equal to the epsilon still counts as zero; the next check does the same with an
    // epsilon passed in.
    EXPECT_EQ(SafeNormalize(glm::vec3(1e-5f, 0, 0)), glm::vec3(0));
    EXPECT_EQ(SafeNormalize(glm::vec3(0.5f, 0, 0), 0.5f), glm::vec3(0));
    EXPECT_EQ(SafeNormalize(glm::vec2(0)), glm::vec2(0));

    // Length 5e-5 is just above the default epsilon, so this one is normalized: 3/5 and 4/5.
    const glm::vec3 n = SafeNormalize(glm::vec3(3e-5f, 0, 4e-5f));
    EXPECT_NEAR(n.x, 0.6f, 1e-6f);
    EXPECT_NEAR(n.z, 0.8f, 1e-6f);
    EXPECT_NEAR(glm::length(SafeNormalize(glm::vec2(-7, 2))), 1.0f, 1e-6f);
}

TEST(Lerp, ClampsT) {
    EXPECT_FLOAT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Clamp01(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Clamp01(3.0f), 1.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, 0.25f), 3.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, 1.5f), 6.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 6.0f, 1.5f), 8.0f);
    EXPECT_EQ(Lerp(glm::vec3(0), glm::vec3(2, 4, 6), 2.0f), glm::vec3(2, 4, 6));
    EXPECT_EQ(Lerp(glm::vec2(0), glm::vec2(2, 4), 0.5f), glm::vec2(1, 2));
}

TEST(MoveTowards, StepsWithoutOvershootAndLandsExactly) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // From 9 a step of 3 would reach 12, so it lands on 10. A negative step moves away from the
    // target, 5 to 4.
    for (const Case& c :
         std::vector<Case>{{0, 10, 3, 3}, {0, -10, 3, -3}, {9, 10, 3, 10}, {10, 10, 3, 10}, {5, 10, -1, 4}}) {
        SCOPED_TRACE(c.current);
        EXPECT_FLOAT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.expected);
    }
    EXPECT_EQ(MoveTowards(glm::vec3(0), glm::vec3(3, 0, 4), 10.0f), glm::vec3(3, 0, 4));
    const glm::vec3 step = MoveTowards(glm::vec3(0), glm::vec3(3, 0, 4), 2.5f);
    EXPECT_NEAR(step.x, 1.5f, 1e-6f);
    EXPECT_NEAR(step.z, 2.0f, 1e-6f);
}

TEST(WrapDegrees, BringsAnglesIntoZeroTo360) {
    struct Case {
        float in, out;
    };
    // -1e-6 + 360 rounds to 360 in a float, which is outside the range, so the expected result is
    // 0.
    for (const Case& c : std::vector<Case>{
             {0, 0}, {360, 0}, {720, 0}, {-90, 270}, {450, 90}, {-1e-6f, 0}, {359.5f, 359.5f}}) {
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(WrapDegrees(c.in), c.out);
    }
}

} // namespace
} // namespace engine
