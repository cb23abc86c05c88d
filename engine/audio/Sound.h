#pragma once

namespace engine {

// The game's short sound effects.
enum class Sound { Pickup, HandOver, PayTick, Buy, Sell, GemFind, Count };

} // namespace engine
