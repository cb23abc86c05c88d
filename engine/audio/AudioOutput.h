#pragma once

#include "engine/audio/Sound.h"

namespace engine {

// Where sounds are heard: a device backend, or a recorder in tests.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts one voice of the sound, played `pitch` times as fast (and as high) at `volume` (0..1).
    virtual void Play(Sound sound, float pitch, float volume) = 0;
    // While paused nothing is heard and voices wait.
    virtual void SetPaused(bool paused) = 0;
};

} // namespace engine
