#pragma once

#include "GameProcess.h"
#include "support/ScratchDir.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace robustness {

// The arguments of a headless autoplay run on a store, with its log, analytics and error output in the
// scratch folder under the given name.
std::vector<std::string> AutoplayArgs(const ScratchDir& dir, const std::string& store,
                                      const std::string& name);

// An autoplay run to its end, with the moment each progress line arrived.
struct Playthrough {
    struct Milestone {
        ProgressLine line;
        double real = 0.0; // seconds since the start of the process
    };
    int status = -1;
    std::vector<std::string> lines;
    std::vector<Milestone> milestones;
    double realSeconds = 0.0;

    // Game time at which the stage was first printed.
    std::optional<double> StageStart(int stage) const;
    // Game time of the first stage printed after it.
    std::optional<double> StageEnd(int stage) const;
    // Real seconds from the stage's line to the next stage line.
    double StageRealLength(int stage) const;
    // The end line says the run ended with the tutorial done and this tier reached.
    bool EndedAt(int stage, int tier) const;
};
Playthrough Play(const std::vector<std::string>& args, const std::string& errorFile);

nlohmann::json ReadJson(const std::string& path);

} // namespace robustness
