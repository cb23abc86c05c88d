/*
 * Writes periodic samples of a running scene to a file, each as one line of JSON. AfterFrame
 * decides from game time when a sample is due, Take gathers the figures and Format turns them into
 * text.
 */
#include "app/reports/SoakReport.h"

#include "engine/Event.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include <unistd.h>

namespace quarrow {

SoakReport::SoakReport(const std::string& path, double intervalSeconds) : interval_(intervalSeconds) {
    if (!path.empty()) out_.open(path, std::ios::out | std::ios::trunc);
}

void SoakReport::AfterFrame(const engine::Scene& scene) {
    // Due times are multiples of the interval, so lateness doesn't add up: at 3600, the second
    // line is due at 7200 even if the first came at 3600.01.
    if (!out_.is_open() || engine::Time::Now() + 1e-6 < interval_ * next_) return;
    out_ << Format(Take(scene, next_)) << "\n";
    out_.flush();
    // Moves one interval per call, so a jump over several is caught up one line a frame.
    ++next_;
}

SoakReport::Sample SoakReport::Take(const engine::Scene& scene, int hour) {
    Sample s;
    s.hour = hour;
    s.seconds = engine::Time::Now();
    s.objects = scene.ObjectCount();
    s.listeners = engine::EventRegistry::ListenersByDeclaration();
    s.residentMegabytes = ResidentMegabytes();
    return s;
}

std::string SoakReport::Format(const Sample& sample) {
    nlohmann::json j;
    j["hour"] = sample.hour;
    j["seconds"] = sample.seconds;
    j["objects"] = sample.objects;
    j["listeners"] = sample.listeners;
    j["rss_mb"] = sample.residentMegabytes;
    return j.dump();
}

double SoakReport::ResidentMegabytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0.0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    if (read != 2) return 0.0;
    // The second statm field counts pages: 25600 pages of 4096 bytes give 100.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace quarrow
