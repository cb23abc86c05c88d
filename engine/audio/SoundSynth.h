#pragma once

#include "engine/audio/Sound.h"

#include <vector>

namespace engine {

// Our own effects, made from a few soft tones: mono samples in [-1, 1] at the given rate, starting and
// ending in silence so that they never click, and peaking well below full scale so that several voices
// together do not clip.
//   Pickup    a short rising "bloop".
//   HandOver  a short falling "plop".
//   PayTick   a tiny coin tick.
//   Buy       a bright rising arpeggio of four bell notes.
//   Sell      two bell notes and a soft shake of coins: a till.
//   GemFind   a rising sparkle of five notes with a long shimmering tail.
std::vector<float> SynthesizeSound(Sound sound, int sampleRate);

} // namespace engine
