#pragma once

#include <cstdint>
#include <string>

namespace quarrow {

// What the command line asks for.
struct Options {
    bool headless = false;
    int frames = 0; // 0: until the window closes (windowed) or the game ends
    float dt = 1.0f / 60.0f;
    float dtMax = 0.0f;    // above dt: each frame's time is drawn from [dt, dtMax] with the seed
    double pace = 0.0;     // game time at most this many times real time; 0: as fast as possible
    std::string store;     // empty: the user's data folder
    std::string data;      // empty: the data folder the build knows
    std::string log;       // empty: the user's data folder when windowed, none when headless
    std::string analytics; // empty: the user's data folder
    std::string screenshot;
    std::string scene; // empty: the first scene of the list
    std::uint64_t seed = 1;
    bool mute = false;
    bool autoplay = false;
    bool randomPlayer = false; // autoplay: the player that does not follow the markers
    std::string until;         // autoplay: "complete", "everything", "tier:N" or "stage:N"
    double seconds = 0.0;      // autoplay: game seconds to play
    std::string report;        // autoplay: SVG plot
    int carryOver = 0;         // autoplay: ore pieces collected past the carry capacity
    int runs = 1;              // autoplay in the runner scene: runs to play
    std::string killAt;        // autoplay: a moment to die at, as a crash would (see KillMoment)
    std::string stopAt;        // autoplay: a moment to stop at (SIGSTOP) until continued
    std::string dump;          // the game's state as JSON at exit
    bool stats = false;        // print frame times and peak memory at exit
    // Objects, listeners and memory as a JSON line every game hour.
    std::string soakReport;
    int width = 540; // the window, in window units
    int height = 960;
    bool vsync = true;
    int msaa = -1; // samples; below zero: the window's choice, or 4 for a screenshot
};

} // namespace quarrow
