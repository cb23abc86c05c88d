#pragma once

#include <cstdint>
#include <string>

namespace quarrow {

// What the command line asks for.
struct Options {
    bool headless = false;
    int frames = 0; // 0: until the window closes (windowed) or the game ends
    float dt = 1.0f / 60.0f;
    std::string store;     // empty: the user's data folder
    std::string data;      // empty: the data folder the build knows
    std::string log;       // empty: the user's data folder when windowed, none when headless
    std::string analytics; // empty: the user's data folder
    std::string screenshot;
    std::string scene; // empty: the first scene of the list
    std::uint64_t seed = 1;
    bool mute = false;
};

} // namespace quarrow
