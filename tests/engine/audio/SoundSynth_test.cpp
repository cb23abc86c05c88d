// The synthesised effects: short, soft, silent at both ends, and each one its own.
#include "engine/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using engine::Sound;

constexpr int kRate = 44100;

struct SoundCase {
    const char* name;
    Sound sound;
    // Upper limit on the length: 0.1 s at 44100 samples per second allows 4410 samples.
    float maxSeconds;
    friend void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }
};

class SoundSynthTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundSynthTest, ShortSoftAndSilentAtBothEnds) {
    const std::vector<float> s = engine::SynthesizeSound(GetParam().sound, kRate);
    // At least 0.05 s, or 2205 samples. It stops the test on failure because the code below
    // divides by the size and reads the first and last sample.
    ASSERT_GT(s.size(), static_cast<std::size_t>(kRate * 0.05f));
    EXPECT_LE(s.size(), static_cast<std::size_t>(kRate * GetParam().maxSeconds));

    float peak = 0.0f;
    double energy = 0.0;
    for (float v : s) {
        // A NaN would slip past the peak, since std::max keeps its first argument when the
        // comparison is false.
        ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, std::abs(v));
        energy += static_cast<double>(v) * v;
    }
    EXPECT_GT(peak, 0.3f) << "heard";
    EXPECT_LE(peak, 0.6f + 1e-5f) << "room for several voices at once";
    // This is the root mean square over the whole length. A single spike could satisfy the peak
    // check but not this one.
    EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.02) << "not a blip of silence";
    EXPECT_LT(std::abs(s.front()), 1e-3f) << "no click at the start";
    EXPECT_LT(std::abs(s.back()), 1e-3f) << "no click at the end";
}

INSTANTIATE_TEST_SUITE_P(
    Effects, SoundSynthTest,
    ::testing::Values(SoundCase{"Pickup", Sound::Pickup, 0.2f}, SoundCase{"HandOver", Sound::HandOver, 0.2f},
                      SoundCase{"PayTick", Sound::PayTick, 0.1f}, SoundCase{"Buy", Sound::Buy, 0.7f},
                      SoundCase{"Sell", Sound::Sell, 0.6f}, SoundCase{"GemFind", Sound::GemFind, 1.3f}),
    [](const auto& info) { return std::string(info.param.name); });

// Sign changes per second in the loudest part: a rough pitch.
double CrossingsPerSecond(const std::vector<float>& s) {
    // Counts over the first 0.03 s only, about 1323 samples. A tone crosses zero twice per cycle,
    // so 440 Hz gives about 880. The input must not be empty, because its length is the divisor.
    int crossings = 0;
    const std::size_t end = std::min(s.size(), static_cast<std::size_t>(kRate * 0.03f));
    for (std::size_t i = 1; i < end; ++i)
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++crossings;
    return crossings / (static_cast<double>(end) / kRate);
}

TEST(SoundSynth, APickupRisesAHandOverFallsAndTheTickIsHighest) {
    // Copies out the window between two times in seconds and measures that. The window must lie
    // inside the sound, as the iterators are not checked.
    const auto pitchOver = [](const std::vector<float>& s, float from, float to) {
        const auto a = static_cast<std::size_t>(from * kRate);
        const auto b = static_cast<std::size_t>(to * kRate);
        return CrossingsPerSecond(std::vector<float>(s.begin() + a, s.begin() + b));
    };
    const auto pickup = engine::SynthesizeSound(Sound::Pickup, kRate);
    const auto handOver = engine::SynthesizeSound(Sound::HandOver, kRate);
    EXPECT_GT(pitchOver(pickup, 0.07f, 0.1f), pitchOver(pickup, 0.0f, 0.03f) * 1.3);
    // The falling sound is compared the other way round: its late window must stay below the early
    // one divided by 1.3.
    EXPECT_LT(pitchOver(handOver, 0.09f, 0.12f), pitchOver(handOver, 0.0f, 0.03f) / 1.3);
    const double tick = CrossingsPerSecond(engine::SynthesizeSound(Sound::PayTick, kRate));
    EXPECT_GT(tick, pitchOver(pickup, 0.0f, 0.03f) * 2.0);
}

TEST(SoundSynth, TheSameAtEveryCallAndScaledToTheRate) {
    // Samples are compared exactly, so the synthesis may not depend on state left by an earlier
    // call.
    EXPECT_EQ(engine::SynthesizeSound(Sound::Sell, kRate), engine::SynthesizeSound(Sound::Sell, kRate));
    const auto half = engine::SynthesizeSound(Sound::Buy, 22050);
    const auto full = engine::SynthesizeSound(Sound::Buy, kRate);
    // Half the rate gives half the samples. Rounding to whole samples is doubled here, hence the
    // tolerance of two.
    EXPECT_NEAR(static_cast<double>(half.size()) * 2.0, static_cast<double>(full.size()), 2.0);
    // Count marks the end of the enum and is no effect, so it yields an empty buffer.
    EXPECT_TRUE(engine::SynthesizeSound(Sound::Count, kRate).empty());
}

} // namespace
