#include "engine/render/DensityGovernor.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// What a run of frames did: the density of each frame and how often it changed.
struct Played {
    std::vector<float> densities;
    int changes = 0;
};

// Feeds `seconds` of frames whose time comes from `frameTime(frame index, density drawn at)`.
Played Play(engine::DensityGovernor& governor, float seconds,
            const std::function<float(int, float)>& frameTime) {
    Played run;
    float density = governor.Density();
    float elapsed = 0.0f;
    for (int i = 0; elapsed < seconds; ++i) {
        const float t = frameTime(i, density);
        elapsed += t;
        const float next = governor.Frame(t);
        if (next != density) ++run.changes;
        density = next;
        run.densities.push_back(density);
    }
    return run;
}

} // namespace

TEST(DensityGovernor, StepsFromTheHighestDownToTheLowest) {
    EXPECT_EQ(engine::DensityGovernor(2.0f, 1.0f).Steps(),
              (std::vector<float>{2.0f, 1.75f, 1.5f, 1.25f, 1.0f}));
    EXPECT_EQ(engine::DensityGovernor(1.3f, 1.0f).Steps(), (std::vector<float>{1.3f, 1.0f}));
    EXPECT_EQ(engine::DensityGovernor(1.0f, 1.0f).Steps(), (std::vector<float>{1.0f}));
}

TEST(DensityGovernor, FollowsHowLongFramesTake) {
    const float fast = 1.0f / 60.0f;
    const float slow = 1.0f / 35.0f;
    struct Case {
        const char* what;
        std::function<float(int, float)> frameTime;
        float seconds;
        float endDensity;
        int maxChanges;
    };
    const Case cases[] = {
        {"frames on time keep the highest", [&](int, float) { return fast; }, 30.0f, 2.0f, 0},
        {"frames that stay long go down to the lowest", [&](int, float) { return slow; }, 30.0f, 1.0f, 4},
        {"a long frame now and then is not a slow game",
         [&](int i, float) { return i % 20 == 0 ? 0.05f : fast; }, 30.0f, 2.0f, 0},
        {"pauses of a hidden tab are not frames", [&](int i, float) { return i % 3 == 0 ? 2.0f : fast; },
         60.0f, 2.0f, 0},
        {"a slow stretch (a level loading) is left behind once frames have room again",
         [&](int i, float) { return i < 120 ? slow : fast; }, 40.0f, 2.0f, 8},
    };
    for (const Case& c : cases) {
        engine::DensityGovernor governor(2.0f, 1.0f);
        const Played run = Play(governor, c.seconds, c.frameTime);
        EXPECT_EQ(governor.Density(), c.endDensity) << c.what;
        EXPECT_LE(run.changes, c.maxChanges) << c.what;
    }
}

TEST(DensityGovernor, SettlesWhereFramesFitWithoutFlickering) {
    // Pixel work grows with the square of the density: 2 and 1.75 miss the budget, 1.5 fits.
    const auto frameTime = [](int, float density) { return 0.0075f * density * density; };
    engine::DensityGovernor governor(2.0f, 1.0f);
    const Played first = Play(governor, 60.0f, frameTime);
    const Played second = Play(governor, 120.0f, frameTime);
    EXPECT_EQ(governor.Density(), 1.5f);
    // Each try at the step above waits longer than the one before, so tries grow rare.
    EXPECT_LE(second.changes, 4);
    EXPECT_LT(second.changes, first.changes);
    int tooSharp = 0;
    for (float d : second.densities)
        if (d > 1.5f) ++tooSharp;
    EXPECT_LT(tooSharp, static_cast<int>(second.densities.size()) / 20)
        << "frames drawn at a density that runs long";
}
