#pragma once

#include <cstddef>
#include <fstream>
#include <map>
#include <string>

namespace engine {
class Scene;
}

namespace quarrow {

// Writes the figures of a long run once a game hour, one JSON object a line: the game time, the scene's
// object count, every event's listeners by the place the event is declared, and the resident memory. A
// figure that keeps climbing from hour to hour is a leak.
class SoakReport {
public:
    struct Sample {
        int hour = 0;
        double seconds = 0.0;
        std::size_t objects = 0;
        std::map<std::string, std::size_t> listeners;
        double residentMegabytes = 0.0;
    };

    // An empty path or one that cannot be opened writes nothing; Ok() tells.
    explicit SoakReport(const std::string& path, double intervalSeconds = 3600.0);
    bool Ok() const { return out_.is_open(); }

    // After each frame: writes a line when the game time has passed the next full interval.
    void AfterFrame(const engine::Scene& scene);

    static Sample Take(const engine::Scene& scene, int hour);
    static std::string Format(const Sample& sample);
    // The process's resident memory now, from /proc; 0 where that cannot be read.
    static double ResidentMegabytes();

private:
    std::ofstream out_;
    double interval_;
    int next_ = 1;
};

} // namespace quarrow
