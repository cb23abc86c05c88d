/*
 * Mixes the synthesised sounds into an SDL audio device. Open starts SDL audio, opens the device,
 * renders the sounds at the rate it got and only then lets it run. From then on SDL calls Mix on
 * its own thread, while Play fills one of the voices with the device locked. The sample buffers
 * are written before the start and just read afterwards, so voices can point to them.
 */
#include "engine/audio/sdl/SdlAudioOutput.h"

#include "engine/audio/SoundSynth.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine {
namespace {

constexpr std::size_t kVoices = 16;
// Applied before tanh: a mix of 1.0 comes out at about 0.60 and one of 3.0 at about 0.97.
constexpr float kMasterVolume = 0.7f;

// A voice is free while samples is null. position counts frames with a fraction, step is the
// pitch, and started is a rising number that shows which voice is oldest.
struct Voice {
    const std::vector<float>* samples = nullptr;
    double position = 0.0;
    float step = 1.0f;
    float volume = 0.0f;
    std::uint64_t started = 0;
};

} // namespace

struct SdlAudioOutput::Impl {
    SDL_AudioDeviceID device = 0;
    bool audioStarted = false;
    int rate = 0;
    int channels = 1;
    std::array<std::vector<float>, static_cast<std::size_t>(Sound::Count)> sounds;
    // Touched by the device's thread inside the callback; by the game only with the device locked.
    std::array<Voice, kVoices> voices;
    std::uint64_t played = 0;

    // Closing the device first ends the callbacks before the voices and sounds they read are
    // destroyed. The two tests let this clean up after a failed Open too.
    ~Impl() {
        if (device) SDL_CloseAudioDevice(device);
        if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static void Callback(void* user, Uint8* stream, int bytes) {
        static_cast<Impl*>(user)->Mix(reinterpret_cast<float*>(stream),
                                      static_cast<std::size_t>(bytes) / sizeof(float));
    }

    void Mix(float* out, std::size_t count) {
        const std::size_t frames = count / static_cast<std::size_t>(channels);
        std::fill(out, out + count, 0.0f);
        for (Voice& v : voices) {
            if (!v.samples) continue;
            const std::vector<float>& s = *v.samples;
            for (std::size_t f = 0; f < frames; ++f) {
                const auto i = static_cast<std::size_t>(v.position);
                // Interpolation needs a next sample, so the voice is freed once there is none.
                // Position 10.25 gives three quarters of s[10] and one quarter of s[11].
                if (i + 1 >= s.size()) {
                    v.samples = nullptr;
                    break;
                }
                const float t = static_cast<float>(v.position - static_cast<double>(i));
                const float value = (s[i] + (s[i + 1] - s[i]) * t) * v.volume;
                for (int c = 0; c < channels; ++c)
                    out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] += value;
                v.position += v.step;
            }
        }
        // A soft knee instead of hard clipping when many voices meet.
        for (std::size_t i = 0; i < count; ++i)
            out[i] = std::tanh(out[i] * kMasterVolume);
    }
};

SdlAudioOutput::SdlAudioOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlAudioOutput::~SdlAudioOutput() = default;

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    impl->audioStarted = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &Impl::Callback;
    // SDL keeps this pointer; moving the unique_ptr into the output later does not change the
    // address.
    want.userdata = impl.get();
    SDL_AudioSpec have{};
    // Rate and channel count may differ from the request, so the values in have are used below.
    // The format may not, so Mix can count on floats.
    impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!impl->device) {
        *error = std::string("no audio device: ") + SDL_GetError();
        return nullptr;
    }
    impl->rate = have.freq;
    impl->channels = std::max<int>(have.channels, 1);
    // A newly opened device is paused, so the sounds can be written without the lock.
    for (std::size_t i = 0; i < impl->sounds.size(); ++i)
        impl->sounds[i] = SynthesizeSound(static_cast<Sound>(i), impl->rate);
    SDL_PauseAudioDevice(impl->device, 0);
    return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(std::move(impl)));
}

void SdlAudioOutput::Play(Sound sound, float pitch, float volume) {
    if (sound == Sound::Count) return;
    const std::vector<float>& samples = impl_->sounds[static_cast<std::size_t>(sound)];
    if (samples.size() < 2) return;
    SDL_LockAudioDevice(impl_->device);
    // A free voice, or else the one that has played longest.
    Voice* chosen = &impl_->voices[0];
    // With all voices busy, the one with the lowest started is cut off. The pitch floor of 0.1
    // keeps position moving, so that a voice reaches its end.
    for (Voice& v : impl_->voices) {
        if (!v.samples) {
            chosen = &v;
            break;
        }
        if (v.started < chosen->started) chosen = &v;
    }
    *chosen = Voice{&samples, 0.0, std::max(pitch, 0.1f), std::clamp(volume, 0.0f, 1.0f), ++impl_->played};
    SDL_UnlockAudioDevice(impl_->device);
}

// SDL stops asking for sound, so voices keep their positions; sounds played meanwhile begin on
// resuming.
void SdlAudioOutput::SetPaused(bool paused) {
    SDL_PauseAudioDevice(impl_->device, paused ? 1 : 0);
}

std::string SdlAudioOutput::Description() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string("audio: ") + (driver ? driver : "?") + ", " + std::to_string(impl_->rate) + " Hz, " +
           std::to_string(impl_->channels) + " channels";
}

} // namespace engine
