// What the page (and its tests) can read of the running game.
#include "level/StateDump.h"

#include <emscripten.h>

#include <string>

// The game's state as the --dump file shows it; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quarrow_state_json() {
    static std::string text;
    text = Kestrum::DumpState().dump(2);
    return text.c_str();
}
