// The real application in a real window (SDL's off-screen driver) from the boot scene: the window losing
// and regaining focus after the boot scene has gone reaches the social SDK, which is asked whether it is
// initialised and told that the app is active again.
#include "app/Application.h"
#include "app/demos/CrowdDemo.h"
#include "app/demos/DemoComponents.h"
#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/services/SocialSdk.h"
#include "support/ScratchDir.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

TEST(Resume, FocusLostAndRegainedAfterTheBootSceneActivatesTheAppAgain) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::RegisterEngineTypes();
    Vantrel::Quarrow::RegisterGameTypes();
    quarrow::RegisterDemoTypes();
    quarrow::RegisterCrowdDemoTypes();
    engine::SocialSdk::Reset();
    ScratchDir dir("resume");
    quarrow::Options o;
    o.frames = 8;
    o.mute = true;
    o.vsync = false;
    o.msaa = 0;
    o.width = 180;
    o.height = 320;
    o.store = dir.File("s.db");
    o.log = dir.File("log.txt");
    o.analytics = dir.File("a.jsonl");
    quarrow::Application app(o);
    constexpr const char* kMarker = "test: the window loses and regains focus";
    app.SetAfterFrame([&](int frame) {
        if (frame != 4) return; // the boot scene lasted the first frame
        engine::Log::Info(kMarker);
        Window(SDL_WINDOWEVENT_FOCUS_LOST);
        Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    const int status = app.Run();
    engine::Log::SetFile("");
    std::ifstream in(dir.File("log.txt"));
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string log = ss.str();
    if (status == 1 && log.find("window") == std::string::npos) GTEST_SKIP() << "no window on this machine";
    ASSERT_EQ(status, 0) << log;

    const std::size_t marker = log.find(kMarker);
    ASSERT_NE(marker, std::string::npos) << log;
    const std::size_t asked = log.find("[SocialSdk] IsInitialized: true", marker);
    ASSERT_NE(asked, std::string::npos) << "nothing heard the resume:\n" << log.substr(marker);
    EXPECT_NE(log.find("[SocialSdk] ActivateApp", asked), std::string::npos) << log.substr(marker);
    EXPECT_EQ(log.find("[SocialSdk] Init", marker), std::string::npos) << "initialised once, at the start";
}

} // namespace
