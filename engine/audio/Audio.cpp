/*
 * Plays sounds through one output kept in a function-local static, along with a run for each
 * sound. Play drops close repeats, works out the pitch from the run and a random jitter, and
 * passes it on with the sound's volume. Without an output it returns before touching the runs or
 * the generator.
 */
#include "engine/audio/Audio.h"

#include "engine/Time.h"

#include <algorithm>
#include <array>
#include <random>

namespace engine {
namespace {

struct Run {
    // Far enough back that the first play starts a new run.
    double last = -1.0e9;
    int steps = 0;
};

// Volumes by sound, so that frequent ones stay in the background.
constexpr std::array<float, static_cast<std::size_t>(Sound::Count)> kVolumes = {0.55f, 0.55f, 0.4f,
                                                                                0.8f,  0.7f,  0.85f};

struct State {
    std::unique_ptr<AudioOutput> output;
    std::array<Run, static_cast<std::size_t>(Sound::Count)> runs{};
    // A generator of its own: sounds must not change the game's random sequence.
    std::minstd_rand random{20240611u};
};

State& Current() {
    static State state;
    return state;
}

} // namespace

void Audio::Play(Sound sound) {
    State& s = Current();
    if (!s.output || sound == Sound::Count) return;
    Run& run = s.runs[static_cast<std::size_t>(sound)];
    const double now = Time::Now();
    const double gap = now - run.last;
    // A dropped play leaves last unchanged, so a constant stream is still heard at intervals. A
    // negative gap, after game time was reset, starts a new run.
    if (gap >= 0.0 && gap < kRepeatSeconds) return;
    run.steps = gap >= 0.0 && gap < kStreamSeconds ? std::min(run.steps + 1, kStreamSteps) : 0;
    run.last = now;
    std::uniform_real_distribution<float> jitter(1.0f - kPitchJitter, 1.0f + kPitchJitter);
    float pitch = jitter(s.random);
    for (int i = 0; i < run.steps; ++i)
        pitch *= kStepRatio;
    s.output->Play(sound, pitch, kVolumes[static_cast<std::size_t>(sound)]);
}

void Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
    State& s = Current();
    s.output = std::move(output);
    s.runs = {};
}

bool Audio::HasOutput() {
    return Current().output != nullptr;
}

void Audio::SetPaused(bool paused) {
    if (AudioOutput* out = Current().output.get()) out->SetPaused(paused);
}

} // namespace engine
