#pragma once

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Sound.h"

#include <memory>

namespace engine {

// The game's way to make a sound: `engine::Audio::Play(engine::Sound::Pickup)`. Silent until an output is
// set (headless runs, --mute and tests have none).
//
// So that a stream of pieces does not grate: each play varies the pitch a little; the same sound again
// within kRepeatSeconds of game time is dropped (ten pieces in one frame are heard once); and a run of
// the same sound with gaps under kStreamSeconds climbs a step at a time, up to kStreamSteps steps, falling
// back once the run pauses.
class Audio {
public:
    static constexpr double kRepeatSeconds = 0.045;
    static constexpr double kStreamSeconds = 0.35;
    static constexpr int kStreamSteps = 6;
    static constexpr float kStepRatio = 1.0293f; // half a semitone
    static constexpr float kPitchJitter = 0.03f; // either way

    static void Play(Sound sound);
    // Takes the output (null: silent again) and forgets the runs under way.
    static void SetOutput(std::unique_ptr<AudioOutput> output);
    static bool HasOutput();
    static void SetPaused(bool paused);
};

} // namespace engine
