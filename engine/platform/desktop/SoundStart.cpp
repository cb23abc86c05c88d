/*
 * Reports that desktop sound need not wait for a first touch.
 */
#include "engine/platform/SoundStart.h"

namespace engine {

bool PlatformStartsSoundOnTouch() {
    return false;
}

} // namespace engine
