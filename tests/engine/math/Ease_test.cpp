/*
 * Checks the easing curves from three sides: values worked out beforehand at chosen times, the
 * shared behaviour at and beyond both ends of the time range, and conversion between curves and
 * their names. The end and round-trip tests loop over one shared list of curves, while the value
 * test has a table of its own.
 */
#include "engine/math/Ease.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Written out by hand, so a new curve gets the end and name checks once it is added here.
const std::vector<Ease> kAllEases = {
    Ease::Linear,    Ease::InQuad,   Ease::OutQuad,     Ease::InOutQuad,  Ease::InSine,  Ease::OutSine,
    Ease::InOutSine, Ease::InCubic,  Ease::OutCubic,    Ease::InOutCubic, Ease::OutBack, Ease::InBack,
    Ease::OutBounce, Ease::InBounce, Ease::InOutBounce, Ease::OutElastic,
};

TEST(Ease, PennerValuesAtChosenTimes) {
    struct Case {
        Ease ease;
        float t, value;
    };
    // The tables use the symmetry of the curves: InBack at 0.5 is 1 - 1.0876975 = -0.0876975, and
    // InOutBounce at 0.25 is half of InBounce at 0.5, 0.234375 / 2 = 0.1171875.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.8f, 0.94f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::InOutBounce, 0.75f, 0.8828125f},
        {Ease::OutElastic, 0.1f, 1.25f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << EaseName(c.ease) << " at " << c.t);
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-5f);
    }
}

TEST(Ease, EveryCurveRunsFromZeroToOneAndClampsTime) {
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(EaseName(ease));
        EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-6f);
        // Exact equality holds because a clamped time is the very same input as the end itself.
        EXPECT_EQ(Evaluate(ease, -0.5f), Evaluate(ease, 0.0f));
        EXPECT_EQ(Evaluate(ease, 1.5f), Evaluate(ease, 1.0f));
    }
}

TEST(Ease, NamesRoundTrip) {
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(EaseName(ease));
        // Starts at the opposite of the expected result, so a lookup that leaves the flag alone
        // fails.
        bool ok = false;
        EXPECT_EQ(EaseFromName(EaseName(ease), &ok), ease);
        EXPECT_TRUE(ok);
    }
    bool ok = false;
    EXPECT_EQ(EaseFromName("outbounce", &ok), Ease::OutBounce);
    EXPECT_TRUE(ok);
    EXPECT_EQ(EaseName(Ease::InOutSine), "InOutSine");
}

TEST(Ease, UnknownNameFallsBackToTheDefault) {
    // Part of a name, or a name with extra text before or after it, is no match.
    for (const std::string name : {"", "Bounce", "OutBounceX", "easeOutBounce"}) {
        SCOPED_TRACE(name);
        bool ok = true;
        EXPECT_EQ(EaseFromName(name, &ok), kDefaultEase);
        EXPECT_FALSE(ok);
    }
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    EXPECT_EQ(EaseFromName("nope"), Ease::OutQuad);
}

} // namespace
} // namespace engine
