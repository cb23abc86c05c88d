// What the page's copy of the settings store to IndexedDB tells the game, and asks of it.
#include "engine/Settings.h"

#include <emscripten.h>

extern "C" {

// The page's copy failed (1) or worked again (0): the player sees that progress is not being saved.
EMSCRIPTEN_KEEPALIVE void quarrow_store_copy_fails(int fails) {
    engine::Settings::Store().SetCopyFails(fails != 0);
}

// 1 once after the game asked for its last commit to be copied at once.
EMSCRIPTEN_KEEPALIVE int quarrow_store_copy_soon() {
    return engine::Settings::Store().TakeCopySoon() ? 1 : 0;
}

} // extern "C"
