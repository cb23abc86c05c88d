/*
 * Runs the game to its end and keeps its output, noting for each progress line the game time it
 * states and the real time at which it was read. The stage queries then search these milestones in
 * order of arrival.
 */
#include "Playthrough.h"

#include <cstdio>
#include <fstream>

namespace robustness {

std::vector<std::string> AutoplayArgs(const ScratchDir& dir, const std::string& store,
                                      const std::string& name) {
    return {"--headless",  "--autoplay",
            "--seed",      "7",
            "--store",     store,
            "--log",       dir.File(name + ".log"),
            "--analytics", dir.File(name + ".jsonl")};
}

std::optional<double> Playthrough::StageStart(int stage) const {
    for (const Milestone& m : milestones)
        if (m.line.stage && m.line.value == stage) return m.line.time;
    return std::nullopt;
}

std::optional<double> Playthrough::StageEnd(int stage) const {
    bool inside = false;
    for (const Milestone& m : milestones) {
        if (!m.line.stage) continue;
        // Tier lines are skipped, and repeats of the stage do not end it. With stage 3 at 40 s,
        // tier 2 at 50 s and stage 4 at 70 s, StageEnd(3) is 70; if no other stage follows, there
        // is no value.
        if (inside && m.line.value != stage) return m.line.time;
        inside = inside || m.line.value == stage;
    }
    return std::nullopt;
}

double Playthrough::StageRealLength(int stage) const {
    std::optional<double> start;
    for (const Milestone& m : milestones) {
        if (!m.line.stage) continue;
        if (start && m.line.value != stage) return m.real - *start;
        if (!start && m.line.value == stage) start = m.real;
    }
    // Zero stands for a stage that was never printed or that no other stage followed.
    return 0.0;
}

bool Playthrough::EndedAt(int stage, int tier) const {
    const std::string end = "stage " + std::to_string(stage) + ", tier " + std::to_string(tier);
    for (const std::string& line : lines)
        if (line.rfind("autoplay: ended", 0) == 0 && line.find(end) != std::string::npos) return true;
    return false;
}

Playthrough Play(const std::vector<std::string>& args, const std::string& errorFile) {
    Playthrough run;
    // Taken before the process is started, so real times include its start-up.
    const auto start = GameProcess::Clock::now();
    GameProcess game(args, errorFile);
    const auto forever = start + std::chrono::hours(1);
    while (auto line = game.ReadLine(forever)) {
        // The clock is read as soon as the line arrives, before parsing.
        const double real = std::chrono::duration<double>(GameProcess::Clock::now() - start).count();
        if (auto progress = ParseProgress(*line)) run.milestones.push_back({*progress, real});
        run.lines.push_back(*line);
    }
    run.status = game.Wait();
    run.realSeconds = std::chrono::duration<double>(GameProcess::Clock::now() - start).count();
    return run;
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    // With exceptions off, a missing or malformed file gives a discarded value, which callers can
    // detect with is_object.
    return nlohmann::json::parse(in, nullptr, false);
}

} // namespace robustness
