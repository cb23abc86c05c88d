/*
 * Reports that browser sound has to wait for a first touch.
 */
#include "engine/platform/SoundStart.h"

namespace engine {

bool PlatformStartsSoundOnTouch() {
    return true;
}

} // namespace engine
