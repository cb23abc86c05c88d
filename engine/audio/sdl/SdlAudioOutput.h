#pragma once

#include "engine/audio/AudioOutput.h"

#include <memory>
#include <string>

namespace engine {

// Plays the synthesised effects on the default SDL audio device, mixing a few voices at a time.
class SdlAudioOutput : public AudioOutput {
public:
    // Null and a message when no audio device can be opened (a machine without sound is not an error).
    static std::unique_ptr<SdlAudioOutput> Open(std::string* error);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void Play(Sound sound, float pitch, float volume) override;
    void SetPaused(bool paused) override;
    // The device's name and rate, for the log.
    std::string Description() const;

private:
    struct Impl;
    explicit SdlAudioOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
