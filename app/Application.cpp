/*
 * Drives a whole game run, from opening data and settings to the exit status. Start prepares
 * everything and gives -1 when frames may follow; the frame loop then calls Step until it answers
 * Done, and Finish writes the last outputs and tears down. Step reads the window, chooses the
 * frame time and hands it to Frame, which runs autoplay, buttons and the scene and then draws. A
 * scene change asked for during a frame is only noted in pendingScene_ and carried out once the
 * scene's own frame has returned.
 */
#include "app/Application.h"

#include "app/FrameTime.h"
#include "app/autoplay/Autoplay.h"
#include "app/autoplay/PlayAudit.h"
#include "app/autoplay/RandomPlayer.h"
#include "app/autoplay/RunnerAutoplay.h"
#include "app/reports/SoakReport.h"
#include "level/StateDump.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "engine/audio/sdl/SdlAudioOutput.h"
#include "engine/components/Ui.h"
#include "engine/data/AssetDatabase.h"
#include "engine/platform/SoundStart.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/services/Analytics.h"
#include "engine/services/FrameCap.h"
#include "engine/services/SceneList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/resource.h>

#ifndef QUARROW_DATA_DIR
// A build may define this itself; it serves when the options name no data folder.
#define QUARROW_DATA_DIR "data"
#endif

namespace quarrow {

Application::Application(Options options) : options_(std::move(options)) {}

// The order is spelled out because members are destroyed in reverse order of declaration, which
// would take the window before the scene. The asset database is declared earlier still and so
// outlives both.
Application::~Application() {
    engine::Audio::SetOutput(nullptr);
    scene_.reset();
    window_.reset();
}

// Takes the first base that is set and not empty: XDG_DATA_HOME, then HOME with .local/share, then
// the temporary folder. With HOME=/home/u and no XDG_DATA_HOME the base is /home/u/.local/share.
std::string Application::UserDataFolder() {
#ifdef __EMSCRIPTEN__
    // The page's folder that IndexedDB keeps.
    return "/store";
#endif
    // The same place SDL_GetPrefPath("Vantrel", "Quarrow") gives on Linux.
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local/share";
    else
        base = std::filesystem::temp_directory_path();
    const auto folder = base / "Vantrel" / "Quarrow";
    // With an error_code, create_directories reports a failure there instead of throwing; the path
    // is returned either way.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder.string();
}

// The opened store becomes the global one behind engine::Settings, so this has to succeed before a
// scene loads or a frame commits.
bool Application::OpenStore() {
    const std::string path = options_.store.empty() ? UserDataFolder() + "/settings.db" : options_.store;
    auto result = engine::SettingsStore::Open(path);
    if (!result.store) {
        std::fprintf(stderr, "quarrow: %s\n", result.error.c_str());
        return false;
    }
    engine::Settings::SetStore(std::move(result.store));
    return true;
}

// Matches either the bare file name or the entry as listed: an entry "levels/runner.json" answers
// to "runner" and to its full text. The first match wins, and -1 means none.
int Application::FindScene(const std::string& name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        const std::string stem = std::filesystem::path(scenes_[i]).stem().string();
        if (stem == name || scenes_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// The new data is loaded and checked before the old scene is dropped, so a failure leaves the
// current scene in place. Start turns false into exit status 2, Frame into a quit.
bool Application::LoadScene(int index) {
    if (index < 0 || index >= static_cast<int>(scenes_.size())) {
        engine::Log::Error("no scene at position " + std::to_string(index) + " of the scene list");
        return false;
    }
    // The check below counts any recorded error, so errors left from an earlier load would make
    // this one fail.
    db_->ClearErrors();
    auto data = db_->LoadScene(scenes_[static_cast<std::size_t>(index)]);
    if (!data || !db_->Errors().empty()) {
        for (const auto& e : db_->Errors())
            std::fprintf(stderr, "%s\n", e.Format().c_str());
        return false;
    }
    // A change of scene is not a quit: singletons of the next scene must still answer.
    scene_.reset();
    // The new scene becomes the active one, with its index set, before AdoptAll hands it the
    // objects, so that whatever they run on being adopted already finds the right scene.
    scene_ = std::make_unique<engine::Scene>(data->name);
    scene_->SetBuildIndex(index);
    engine::Scene::SetActive(scene_.get());
    engine::SceneList::SetActiveIndex(index);
    activeScene_ = index;
    scene_->AdoptAll(std::move(data->roots));
    return true;
}

void Application::Poll() {
    engine::PlatformInput in;
    window_->PollEvents(in);
    // An autoplay run drives the pointer itself.
    if (!autoplay_ && !runnerAutoplay_)
        engine::Input::SetPointer(in.pointer.wentDown, in.pointer.wentUp, in.pointer.held,
                                  in.pointer.position);
    engine::Input::SetKey(engine::Key::Left, in.keys.left);
    engine::Input::SetKey(engine::Key::Right, in.keys.right);
    engine::Input::SetKey(engine::Key::Up, in.keys.up);
    engine::Input::SetKey(engine::Key::Down, in.keys.down);
    engine::Input::SetKey(engine::Key::W, in.keys.w);
    engine::Input::SetKey(engine::Key::A, in.keys.a);
    engine::Input::SetKey(engine::Key::S, in.keys.s);
    engine::Input::SetKey(engine::Key::D, in.keys.d);
    // A width of zero keeps the last known screen size.
    if (in.drawableSize.x > 0) engine::Screen::Set(in.drawableSize.x, in.drawableSize.y, in.pixelDensity);
    // The flag is cleared first, so opening the sound is tried once, even if it fails.
    if (soundOnTouch_ && in.pointer.wentDown) {
        soundOnTouch_ = false;
        OpenAudio();
    }
    if (in.quitRequested) quit_ = true;
    // Both in one poll: the window went away and came back.
    if (in.focusLost) SetPaused(true);
    if (in.focusGained) SetPaused(false);
}

// Acts only on a change, so repeated focus or page events do not notify the scene twice. It needs
// a scene, which PageHidden checks for before calling.
void Application::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    scene_->Pause(paused);
    engine::Audio::SetPaused(paused);
}

void Application::Frame(float dt) {
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    const auto start = Clock::now();
    // Autoplay acts ahead of PressButtons, so pointer input it sets here counts in the same frame.
    if (autoplay_) autoplay_->BeforeFrame();
    if (runnerAutoplay_) runnerAutoplay_->BeforeFrame();
    engine::PressButtons();
    scene_->Frame(dt);
    // The request is cleared before loading, so one made while the new scene starts up is kept for
    // the next frame. If several come in one frame, the last wins.
    if (pendingScene_ >= 0) {
        const int next = pendingScene_;
        pendingScene_ = -1;
        if (!LoadScene(next)) quit_ = true;
    }
    const auto updated = Clock::now();
    if (window_) {
        engine::RenderList list;
        // Built after any scene change, so the picture already shows the new scene.
        engine::BuildRenderList(*scene_, list);
        const auto built = Clock::now();
        window_->Render(list);
        // The three spans lie end to end: scene update, building the list, then drawing and
        // showing it.
        if (options_.stats) {
            updateTimes_.Add(seconds(start, updated));
            listTimes_.Add(seconds(updated, built));
            drawTimes_.Add(seconds(built, Clock::now()));
        }
    }
    // Comes after the update and any scene change, so what they saved reaches the store in one
    // commit.
    engine::Settings::Store().Commit();
}

// A failure here is not an error of the run: it is logged, and the game goes on without a sound
// output.
void Application::OpenAudio() {
    if (options_.mute) return;
    std::string error;
    auto output = engine::SdlAudioOutput::Open(&error);
    if (!output) {
        engine::Log::Info("no sound: " + error);
        return;
    }
    engine::Log::Info(output->Description());
    engine::Audio::SetOutput(std::move(output));
}

// The first line is measured from one frame's start to the next and so includes waiting, for
// instance for the frame cap. The indented parts need not add up to it.
void Application::PrintStats() const {
    std::printf("%s\n", engine::FrameStats::Format("frame", frameTimes_.Summarize()).c_str());
    std::printf("%s\n", engine::FrameStats::Format("  update", updateTimes_.Summarize()).c_str());
    std::printf("%s\n", engine::FrameStats::Format("  render list", listTimes_.Summarize()).c_str());
    std::printf("%s\n", engine::FrameStats::Format("  draw and show", drawTimes_.Summarize()).c_str());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so 204800 prints as 200.0 MB.
    std::printf("peak memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
}

int Application::Run() {
    const int started = Start();
    if (started >= 0) return started;
    engine::FrameLoop loop;
    loop.frame = [this] { return Step(); };
    loop.finish = [this] { return Finish(); };
    return engine::RunFrameLoop(std::move(loop));
}

int Application::Run(std::shared_ptr<Application> application) {
    const int started = application->Start();
    if (started >= 0) return started;
    engine::FrameLoop loop;
    // Each callback holds its own copy of the shared pointer; that is what keeps the application
    // alive after this function returns.
    loop.frame = [application] { return application->Step(); };
    loop.finish = [application] { return application->Finish(); };
    loop.pageHidden = [application](bool hidden) { application->PageHidden(hidden); };
    loop.pageLeft = [application] { application->LeavePage(); };
    return engine::RunFrameLoop(std::move(loop));
}

// The scene list is checked before the store is opened, and the store before the window, so bad
// data or an unknown scene name ends the run without opening either. The scene loads only once
// settings, screen size and the scene change handler are in place.
int Application::Start() {
    engine::Random::Seed(options_.seed);
    engine::Time::Reset();
    const std::string dataDir = options_.data.empty() ? QUARROW_DATA_DIR : options_.data;
    if (!options_.log.empty())
        engine::Log::SetFile(options_.log);
    else if (!options_.headless)
        engine::Log::SetFile(UserDataFolder() + "/quarrow.log");

    engine::Analytics::SetFile(options_.analytics.empty() ? UserDataFolder() + "/analytics.jsonl"
                                                          : options_.analytics);
    db_ = std::make_unique<engine::AssetDatabase>(dataDir);
    engine::AssetDatabase::SetCurrent(db_.get());
    scenes_ = db_->SceneList();
    if (!db_->Errors().empty() || scenes_.empty()) {
        for (const auto& e : db_->Errors())
            std::fprintf(stderr, "%s\n", e.Format().c_str());
        if (scenes_.empty())
            std::fprintf(stderr, "%s/scenes.json: /scenes: the scene list is empty\n", dataDir.c_str());
        return 2;
    }
    int start = 0;
    if (!options_.scene.empty()) {
        start = FindScene(options_.scene);
        if (start < 0) {
            std::fprintf(stderr, "quarrow: no scene \"%s\" in the scene list\n", options_.scene.c_str());
            return 2;
        }
    }
    if (!OpenStore()) return 1;

    if (!options_.headless) {
        engine::WindowOptions wo;
        wo.width = options_.width;
        wo.height = options_.height;
        wo.vsync = options_.vsync;
        wo.adaptDensity = !options_.autoplay;
        // A still picture is worth smooth edges whatever they cost.
        wo.msaaSamples = options_.msaa >= 0 ? options_.msaa : options_.screenshot.empty() ? -1 : 4;
        std::string error;
        window_ = engine::GlWindow::Create(wo, &error);
        if (!window_) {
            const std::string noDisplay = "no display: ";
            // rfind with position 0 tests for a prefix only. The prefix is then cut off, so "no
            // display: X" is shown as "(X)".
            if (error.rfind(noDisplay, 0) == 0)
                std::fprintf(stderr, "quarrow: there is no display to open a window on (%s).\n",
                             error.c_str() + noDisplay.size());
            else
                std::fprintf(stderr, "quarrow: cannot open a window (%s).\n", error.c_str());
            std::fprintf(stderr, "Run without a display with: quarrow --headless --frames 600\n"
                                 "or draw off screen with: SDL_VIDEODRIVER=offscreen quarrow\n");
            return 1;
        }
        // A loop of --frames goes as fast as it can; a played one no faster than the display shows.
        if (options_.frames <= 0 && options_.vsync && !engine::PlatformPacesFrames())
            frameCap_ = std::make_unique<engine::FrameCap>(window_->RefreshRate(), window_->SwapWaits());
        engine::Log::Info(window_->Description());
        const auto size = window_->DrawableSize();
        // Set before the first scene loads, so its objects start out with the real drawable size.
        engine::Screen::Set(size.x, size.y);
        if (engine::PlatformStartsSoundOnTouch())
            soundOnTouch_ = true;
        else
            OpenAudio();
    } else {
        // Without a window the screen has a fixed portrait size, whatever width and height the
        // options give.
        engine::Screen::Set(540, 960);
    }
    // The handler only notes the index. Loading right here would destroy the scene whose code may
    // be making the call.
    engine::SceneList::SetHandler([this](int index) { pendingScene_ = index; });
    if (!LoadScene(start)) return 2;
    // FindScene gives -1 when the list has no such scene, which never equals start, since start is
    // at least 0 here.
    if (options_.autoplay && start == FindScene("runner")) {
        runnerAutoplay_ = std::make_unique<RunnerAutoplay>(options_.runs, options_.seconds, options_.seed);
    } else if (options_.autoplay) {
        const Autoplay::Options o{options_.until,
                                  options_.seconds,
                                  options_.report,
                                  options_.carryOver,
                                  KillMoment::Parse(options_.killAt),
                                  KillMoment::Parse(options_.stopAt)};
        if (options_.randomPlayer)
            autoplay_ = std::make_unique<RandomPlayer>(o, options_.seed);
        else
            autoplay_ = std::make_unique<Autoplay>(o);
        audit_ = std::make_unique<PlayAudit>();
    }
    if (!options_.soakReport.empty()) {
        soak_ = std::make_unique<SoakReport>(options_.soakReport);
        if (!soak_->Ok()) {
            std::fprintf(stderr, "quarrow: cannot write %s\n", options_.soakReport.c_str());
            return 1;
        }
    }

    // Its own stream, apart from the game's and the random player's.
    frameTime_.emplace(options_.dt, options_.dtMax, options_.seed ^ 0x5851f42d4c957f2dULL);
    // Both clocks start after loading, so the time it took does not count toward the first frame.
    last_ = Clock::now();
    paceDue_ = last_;
    return -1;
}

engine::FrameResult Application::Step() {
    // With a limit of 600, frames 0 to 599 run. A quit set inside Frame, such as by a failed scene
    // change, is caught here; the second check below catches one from the window.
    if (quit_ || (options_.frames > 0 && frame_ >= options_.frames)) return engine::FrameResult::Done;
    if (window_) Poll();
    if (quit_) return engine::FrameResult::Done;
    if (paused_) {
        // Nothing advances; the first frame after the pause does not count the time away.
        last_ = Clock::now();
        return engine::FrameResult::Idle;
    }
    const auto now = Clock::now();
    const float elapsed = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    float dt = frameTime_->Next();
    // Open-ended windowed play follows the real clock within limits: a stall of 0.5 s advances the
    // game by 0.1 s. Headless and --frames runs keep the preset time, so they do not depend on the
    // machine's speed.
    if (window_ && options_.frames <= 0) dt = std::clamp(elapsed, 0.0001f, 0.1f);
    // Frame 0 is left out because its elapsed time counts from the end of Start, not from a frame.
    if (window_ && options_.stats && frame_ > 0) frameTimes_.Add(elapsed);
    Frame(dt);
    if (afterFrame_) afterFrame_(frame_);
    ++frame_;
    // This wait falls before the next Step, so it is part of the next frame's elapsed time.
    if (frameCap_) std::this_thread::sleep_until(frameCap_->NextStart(Clock::now()));
    if (soak_) soak_->AfterFrame(*scene_);
    if (audit_) audit_->AfterFrame();
    if (autoplay_ && autoplay_->AfterFrame()) return engine::FrameResult::Done;
    if (runnerAutoplay_ && runnerAutoplay_->AfterFrame()) return engine::FrameResult::Done;
    // Game time divided by the pace is real time: a dt of 0.02 at pace 2 moves the due time on by
    // 10 ms, and if the work took 4 ms, the step sleeps the other 6.
    if (options_.pace > 0.0) {
        // A frame late to its due time is not made up for by the next ones, so the pace never
        // bursts: a watcher can count on every stretch of game time taking its share of real time.
        paceDue_ +=
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt / options_.pace));
        const auto after = Clock::now();
        if (paceDue_ > after)
            std::this_thread::sleep_until(paceDue_);
        else
            paceDue_ = after;
    }
    return engine::FrameResult::Ran;
}

void Application::PageHidden(bool hidden) {
    // LeavePage and Finish both drop the scene, and Finish the store as well, so a page event that
    // comes later stops here.
    if (!scene_) return;
    SetPaused(hidden);
    // Whatever the pause notification saved is in the store before the page copies it away.
    engine::Settings::Store().Commit();
}

void Application::LeavePage() {
    // The game is notified while its scene still exists, so what it saves in answer goes into the
    // commit below.
    if (scene_) scene_->NotifyQuit();
    scene_.reset();
    engine::Settings::Store().Commit();
}

int Application::Finish() {
    if (window_ && !options_.screenshot.empty()) {
        if (!window_->SaveScreenshot(options_.screenshot)) {
            std::fprintf(stderr, "quarrow: cannot write %s\n", options_.screenshot.c_str());
            return 1;
        }
    }
    if (autoplay_) autoplay_->Finish();
    if (runnerAutoplay_) runnerAutoplay_->Finish();
    // The state is dumped while the scene is still alive and before the quit notification can
    // change it.
    if (!options_.dump.empty()) {
        std::ofstream out(options_.dump);
        out << Kestrum::DumpState().dump(2) << "\n";
        if (!out) std::fprintf(stderr, "quarrow: cannot write %s\n", options_.dump.c_str());
    }
    // Taken now because the summary is printed after the scene is gone.
    const std::size_t objects = scene_ ? scene_->ObjectCount() : 0;
    const std::string sceneName = scene_ ? scene_->Name() : std::string();
    if (scene_) scene_->NotifyQuit();
    scene_.reset();
    engine::Settings::Store().Commit();
    if (options_.headless)
        std::printf("quarrow: %d frames, %.2f s of game time, scene %s, %zu objects, %d errors logged\n",
                    frame_, engine::Time::Now(), sceneName.c_str(), objects, engine::Log::CountErrors());
    // The store is released only after the scene, whose quit notification may still write
    // settings, and after the last commit.
    engine::Settings::SetStore(nullptr);
    engine::Audio::SetOutput(nullptr);
    if (window_ && options_.stats) PrintStats();
    return 0;
}

} // namespace quarrow
