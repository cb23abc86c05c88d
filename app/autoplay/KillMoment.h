#pragma once

#include <optional>
#include <string>

namespace quarrow {

// A moment of an autoplay run at which the game kills itself with SIGKILL, as a crash would, or stops
// itself. A test names its moments in game time, so that where a kill or stop falls depends on its seed
// alone, not on how fast the machine runs the game:
//   "S"          at S seconds of game time
//   "stage:N+S"  S seconds of game time after the tutorial is first seen at stage N or beyond
class KillMoment {
public:
    static std::optional<KillMoment> Parse(const std::string& text);

    // Called after every frame: true once the moment has come.
    bool Due(double now, int stage);

private:
    double seconds_ = 0.0;
    int stage_ = -1; // below zero: game time alone
    double stageSeen_ = -1.0;
};

} // namespace quarrow
