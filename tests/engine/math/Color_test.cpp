/*
 * Checks colour blending and alpha replacement on four-channel vectors.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Color, LerpBlendsEveryChannelAndClamps) {
    const glm::vec4 from{1.0f, 0.0f, 0.2f, 0.0f};
    const glm::vec4 to{0.0f, 1.0f, 0.6f, 1.0f};
    // A quarter of the way: the third channel gives 0.2 + 0.25 * 0.4 = 0.3.
    const glm::vec4 mid = LerpColor(from, to, 0.25f);
    EXPECT_FLOAT_EQ(mid.x, 0.75f);
    EXPECT_FLOAT_EQ(mid.y, 0.25f);
    EXPECT_FLOAT_EQ(mid.z, 0.3f);
    EXPECT_FLOAT_EQ(mid.w, 0.25f);
    // Factors outside 0 to 1 must give the end colours exactly.
    EXPECT_EQ(LerpColor(from, to, 2.0f), to);
    EXPECT_EQ(LerpColor(from, to, -1.0f), from);
}

TEST(Color, WithAlphaKeepsTheHue) {
    EXPECT_EQ(WithAlpha({0.1f, 0.2f, 0.3f, 1.0f}, 0.5f), glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(WithAlpha(kBlack, 0.0f), kClear);
}

} // namespace
} // namespace engine
