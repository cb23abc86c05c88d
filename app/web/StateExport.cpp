// What the page (and its tests) can read of the running game.
#include "core/GameManager.h"
#include "level/StateDump.h"

#include <emscripten.h>

#include <string>

// The game's state as the --dump file shows it; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quarrow_state_json() {
    static std::string text;
    text = Kestrum::DumpState().dump(2);
    return text.c_str();
}

EM_JS(void, quarrow_js_level_shown, (), {
    if (Module.quarrowLevelShown) Module.quarrowLevelShown();
});

// Tells the page each time a level has loaded and shows itself, so that it keeps its splash until then.
extern "C" EMSCRIPTEN_KEEPALIVE void quarrow_watch_level() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    Kestrum::GameManager::LevelLoaded.Add([] { quarrow_js_level_shown(); });
}
