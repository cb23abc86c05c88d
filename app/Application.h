#pragma once

#include "app/FrameTime.h"
#include "app/Options.h"
#include "engine/platform/FrameLoop.h"
#include "engine/services/FrameCap.h"
#include "engine/services/FrameStats.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Scene;
class AssetDatabase;
class GlWindow;
} // namespace engine

namespace quarrow {

// Runs the game: opens the store, loads the scene list, runs frames headless at a fixed frame time or in
// a window, and commits the store once per frame.
class Autoplay;
class PlayAudit;
class RunnerAutoplay;
class SoakReport;

class Application {
public:
    explicit Application(Options options);
    ~Application();
    // The exit status: 0 done, 1 cannot run here (no display, store held by another game), 2 bad data.
    // The application must outlive the call, which a browser's frame loop does not wait for.
    int Run();
    // Called after every frame with its number (from 0), between frames as the platform's own events come:
    // for a caller that embeds the game, such as a test that plays the window system.
    void SetAfterFrame(std::function<void(int frame)> afterFrame) { afterFrame_ = std::move(afterFrame); }
    // Runs an application that its frame loop keeps alive until the end: in a browser, main returns
    // while the page goes on calling the frames.
    static int Run(std::shared_ptr<Application> application);
    // Run in pieces, for a platform that calls the frames itself: Start gives -1 when the frames may
    // follow (else the exit status), Step runs one, Finish ends the run with the exit status.
    int Start();
    engine::FrameResult Step();
    int Finish();
    // A browser page hidden or shown again: the game pauses or resumes and the store is committed.
    void PageHidden(bool hidden);
    // The page is left: the game's quit notification, then the last commit.
    void LeavePage();

    // The user's data folder (created on demand), where the store, the log and the analytics file live.
    static std::string UserDataFolder();

private:
    bool OpenStore();
    bool LoadScene(int index);
    // Reads the window's input; the game pauses while the window is out of focus.
    void Poll();
    void SetPaused(bool paused);
    void Frame(float dt);
    void OpenAudio();
    void PrintStats() const;
    int FindScene(const std::string& name) const;

    Options options_;
    std::unique_ptr<engine::AssetDatabase> db_;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<engine::GlWindow> window_;
    // Windowed play without --frames: no faster than the display (see FrameCap).
    std::unique_ptr<engine::FrameCap> frameCap_;
    std::unique_ptr<Autoplay> autoplay_;
    // Autoplay of the runner scene, in place of autoplay_.
    std::unique_ptr<RunnerAutoplay> runnerAutoplay_;
    std::unique_ptr<PlayAudit> audit_;
    std::unique_ptr<SoakReport> soak_;
    std::vector<std::string> scenes_;
    std::function<void(int)> afterFrame_;
    int pendingScene_ = -1;
    int activeScene_ = -1;
    bool quit_ = false;
    bool paused_ = false;
    // Sound opens with the first touch where it could not play before one anyway.
    bool soundOnTouch_ = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_;
    Clock::time_point paceDue_;
    int frame_ = 0;
    std::optional<FrameTime> frameTime_;
    // Windowed runs with --stats: the whole frame and its parts.
    engine::FrameStats frameTimes_;
    engine::FrameStats updateTimes_;
    engine::FrameStats listTimes_;
    engine::FrameStats drawTimes_;
};

} // namespace quarrow
