// How plays reach the output: silent without one, varied in pitch, one per burst, and climbing through a
// stream of the same sound.
#include "support/SceneFixture.h"

#include "engine/audio/Audio.h"

#include <memory>
#include <vector>

namespace {

using engine::Audio;
using engine::Sound;

// One play as the output receives it, after Audio has chosen pitch and volume.
struct Played {
    Sound sound;
    float pitch;
    float volume;
};

struct Recorder : engine::AudioOutput {
    // Both pointers are borrowed from the fixture. Audio owns the recorder, so the results stay
    // readable after the recorder is replaced.
    explicit Recorder(std::vector<Played>* log, bool* paused) : log_(log), paused_(paused) {}
    void Play(Sound sound, float pitch, float volume) override { log_->push_back({sound, pitch, volume}); }
    void SetPaused(bool paused) override { *paused_ = paused; }
    std::vector<Played>* log_;
    bool* paused_;
};

class AudioTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Audio::SetOutput(std::make_unique<Recorder>(&played, &paused));
    }
    void TearDown() override {
        // Takes the recorder out while the members it points to still exist.
        Audio::SetOutput(nullptr);
        SceneFixture::TearDown();
    }

    std::vector<Played> played;
    bool paused = false;
};

TEST_F(AudioTest, WithoutAnOutputNothingIsPlayed) {
    Audio::SetOutput(nullptr);
    EXPECT_FALSE(Audio::HasOutput());
    Audio::Play(Sound::Buy);
    Audio::SetPaused(true);
    EXPECT_TRUE(played.empty());
    EXPECT_FALSE(paused);
}

TEST_F(AudioTest, ABurstInOneFrameIsHeardOncePerSound) {
    Frames(1);
    for (int i = 0; i < 10; ++i)
        Audio::Play(Sound::Pickup);
    Audio::Play(Sound::PayTick);
    // Ten pickups leave one entry and the tick adds its own, so the limit holds per sound and not
    // for the whole frame.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].sound, Sound::Pickup);
    EXPECT_EQ(played[1].sound, Sound::PayTick);
    Frames(3); // 0.05 s later
    Audio::Play(Sound::Pickup);
    EXPECT_EQ(played.size(), 3u);
}

TEST_F(AudioTest, SeparatePlaysVaryALittleInPitch) {
    std::vector<float> pitches;
    for (int i = 0; i < 12; ++i) {
        Frames(60); // a second apart: no stream
        Audio::Play(Sound::Sell);
        pitches.push_back(played.back().pitch);
    }
    const auto [low, high] = std::minmax_element(pitches.begin(), pitches.end());
    EXPECT_GE(*low, 1.0f - Audio::kPitchJitter);
    EXPECT_LE(*high, 1.0f + Audio::kPitchJitter);
    // A fixed pitch would give a spread of zero; twelve plays must cover more than half the
    // jitter.
    EXPECT_GT(*high - *low, Audio::kPitchJitter * 0.5f) << "not all alike";
}

TEST_F(AudioTest, AStreamOfTheSameSoundClimbsThenFallsBackAfterAPause) {
    std::vector<float> pitches;
    for (int i = 0; i < 10; ++i) {
        Frames(6); // 0.1 s apart
        Audio::Play(Sound::Pickup);
        pitches.push_back(played.back().pitch);
    }
    const float jitter = 1.0f + Audio::kPitchJitter;
    // The fifth play stands four steps above the first. Dividing by the squared jitter leaves room
    // for the random part in both pitches.
    EXPECT_GT(pitches[4], pitches[0] * std::pow(Audio::kStepRatio, 4.0f) / (jitter * jitter));
    // The highest pitch the climb may reach is one factor of kStepRatio for each of kStreamSteps
    // steps, with jitter on top.
    float top = 1.0f;
    for (int i = 0; i < Audio::kStreamSteps; ++i)
        top *= Audio::kStepRatio;
    EXPECT_LE(pitches.back(), top * jitter) << "the climb stops";

    // One second of silence ends the stream, so the next play may differ from the plain pitch by
    // jitter only.
    Frames(60);
    Audio::Play(Sound::Pickup);
    EXPECT_LE(played.back().pitch, jitter) << "back down after a pause";
}

TEST_F(AudioTest, FrequentSoundsAreQuieterThanRareOnesAndPauseReachesTheOutput) {
    Frames(1);
    // Two different sounds in one frame both get through, which makes their volumes comparable.
    Audio::Play(Sound::PayTick);
    Audio::Play(Sound::GemFind);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_LT(played[0].volume, played[1].volume);
    Audio::SetPaused(true);
    EXPECT_TRUE(paused);
}

} // namespace
