/*
 * Builds each effect as mono samples. SynthesizeSound makes a zeroed Buffer of the wanted length,
 * lets Tone and Shake add their samples on top of one another, and calls Finish last, because it
 * moves the samples out. Finish also scales to a given peak, so the levels passed to Tone and
 * Shake matter only relative to each other within one sound.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;

class Buffer {
public:
    Buffer(int rate, float seconds)
        : rate_(static_cast<float>(rate)), samples_(static_cast<std::size_t>(seconds * rate_), 0.0f) {}

    // A tone gliding from one frequency to another, with a quick attack and an exponential decay; the
    // partials are multiples of the frequency with their own levels and a faster decay.
    void Tone(float start, float from, float to, float glide, float level, float attack, float decay,
              std::initializer_list<std::pair<float, float>> partials = {}) {
        const auto first = static_cast<std::size_t>(start * rate_);
        // Phase is summed in cycles sample by sample, so a changing frequency bends the wave
        // without a jump.
        double phase = 0.0;
        for (std::size_t i = first; i < samples_.size(); ++i) {
            const float t = static_cast<float>(i - first) / rate_;
            // The glide slows towards its end: from 520 to 860 Hz, half the glide time already
            // gives 520 + 340 * 0.75 = 775 Hz. A glide of 0 holds the end frequency throughout.
            const float g = glide > 0.0f ? std::min(t / glide, 1.0f) : 1.0f;
            const float frequency = from + (to - from) * (1.0f - (1.0f - g) * (1.0f - g));
            phase += frequency / rate_;
            const float envelope = std::min(t / attack, 1.0f) * std::exp(-t / decay);
            // The envelope is also 0 at t = 0, so the test waits for the attack to end; otherwise
            // the loop would stop on its first sample.
            if (t > attack && envelope < 1e-4f) break;
            const auto angle = static_cast<float>(phase - std::floor(phase)) * kTwoPi;
            float value = std::sin(angle);
            for (const auto& [multiple, partialLevel] : partials) {
                // This comes on top of the envelope, so a partial at twice the frequency fades as
                // exp(-2t / decay), twice as fast as the tone.
                const float partialDecay = std::exp(-t * multiple / decay * 0.5f);
                value += partialLevel * partialDecay * std::sin(angle * multiple);
            }
            samples_[i] += level * envelope * value;
        }
    }

    // Soft noise through a band of a few kHz: the shake of coins.
    void Shake(float start, float length, float level) {
        std::uint32_t seed = 0x9e3779b9u;
        float low = 0.0f;
        float band = 0.0f;
        const auto first = static_cast<std::size_t>(start * rate_);
        const auto count = static_cast<std::size_t>(length * rate_);
        for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits divided by 2^23 give 0 to just under 2, shifted to the range from
            // -1 to 1. Subtracting the low-passed part and smoothing the rest leaves the band.
            const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
            low += 0.35f * (white - low);
            band += 0.5f * ((white - low) - band);
            const float t = static_cast<float>(i) / rate_;
            const float envelope = std::min(t / 0.004f, 1.0f) * std::exp(-t / (length * 0.3f));
            samples_[first + i] += level * envelope * band;
        }
    }

    // Rounds off the high end, fades both ends, and brings the peak to `peak`.
    std::vector<float> Finish(float peak) {
        float smoothed = 0.0f;
        for (float& s : samples_) {
            smoothed += 0.55f * (s - smoothed);
            s = smoothed;
        }
        // Each fade takes at most half the buffer, so the two cannot overlap in a very short one.
        // At 44100 Hz they are 44 and 220 samples long.
        const auto fadeIn = std::min(samples_.size() / 2, static_cast<std::size_t>(0.001f * rate_));
        for (std::size_t i = 0; i < fadeIn; ++i)
            samples_[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
        const auto fadeOut = std::min(samples_.size() / 2, static_cast<std::size_t>(0.005f * rate_));
        for (std::size_t i = 0; i < fadeOut; ++i)
            samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
        // The scaling comes last, since smoothing and fading change the peak. A silent buffer is
        // left alone to avoid dividing by zero.
        float highest = 0.0f;
        for (float s : samples_)
            highest = std::max(highest, std::abs(s));
        if (highest > 0.0f)
            for (float& s : samples_)
                s *= peak / highest;
        return std::move(samples_);
    }

private:
    float rate_;
    std::vector<float> samples_;
};

} // namespace

std::vector<float> SynthesizeSound(Sound sound, int sampleRate) {
    switch (sound) {
    case Sound::Pickup: {
        Buffer b(sampleRate, 0.13f);
        b.Tone(0.0f, 520.0f, 860.0f, 0.07f, 1.0f, 0.004f, 0.045f, {{2.0f, 0.25f}});
        return b.Finish(0.5f);
    }
    case Sound::HandOver: {
        Buffer b(sampleRate, 0.15f);
        b.Tone(0.0f, 760.0f, 420.0f, 0.09f, 1.0f, 0.003f, 0.05f, {{2.0f, 0.2f}, {3.0f, 0.08f}});
        return b.Finish(0.5f);
    }
    case Sound::PayTick: {
        Buffer b(sampleRate, 0.08f);
        b.Tone(0.0f, 2093.0f, 2093.0f, 0.0f, 1.0f, 0.001f, 0.018f, {{1.5f, 0.35f}});
        return b.Finish(0.35f);
    }
    case Sound::Buy: {
        Buffer b(sampleRate, 0.6f);
        // The notes start 60 ms apart and ring on together; the last is louder and takes twice as
        // long to decay.
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        for (int i = 0; i < 4; ++i)
            b.Tone(0.06f * static_cast<float>(i), notes[i], notes[i], 0.0f, i == 3 ? 1.0f : 0.8f, 0.003f,
                   i == 3 ? 0.16f : 0.08f, {{2.0f, 0.3f}, {3.0f, 0.1f}});
        return b.Finish(0.6f);
    }
    case Sound::Sell: {
        Buffer b(sampleRate, 0.5f);
        b.Shake(0.0f, 0.12f, 0.5f);
        b.Tone(0.02f, 1318.5f, 1318.5f, 0.0f, 0.8f, 0.002f, 0.07f, {{2.76f, 0.25f}});
        b.Tone(0.1f, 1760.0f, 1760.0f, 0.0f, 1.0f, 0.002f, 0.14f, {{2.76f, 0.25f}});
        return b.Finish(0.55f);
    }
    case Sound::GemFind: {
        Buffer b(sampleRate, 1.2f);
        // The notes start 70 ms apart, the fifth at 0.28 s together with the shimmer.
        const float notes[] = {783.99f, 987.77f, 1174.66f, 1567.98f, 1975.53f};
        for (int i = 0; i < 5; ++i)
            b.Tone(0.07f * static_cast<float>(i), notes[i], notes[i] * 1.002f, 0.3f, 0.8f, 0.004f,
                   i == 4 ? 0.35f : 0.15f, {{2.0f, 0.25f}, {4.0f, 0.08f}});
        // The shimmer: the top note an octave up, quiet and slowly decaying.
        b.Tone(0.28f, 3135.96f, 3135.96f, 0.0f, 0.2f, 0.05f, 0.3f);
        return b.Finish(0.6f);
    }
    case Sound::Count:
        break;
    }
    return {};
}

} // namespace engine
