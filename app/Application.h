#pragma once

#include "app/Options.h"

#include <memory>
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
class Application {
public:
    explicit Application(Options options);
    ~Application();
    // The exit status: 0 done, 1 cannot run here (no display, store held by another game), 2 bad data.
    int Run();

    // The user's data folder (created on demand), where the store, the log and the analytics file live.
    static std::string UserDataFolder();

private:
    bool OpenStore();
    bool LoadScene(int index);
    void Frame(float dt);
    int FindScene(const std::string& name) const;

    Options options_;
    std::unique_ptr<engine::AssetDatabase> db_;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<engine::GlWindow> window_;
    std::vector<std::string> scenes_;
    int pendingScene_ = -1;
    int activeScene_ = -1;
    bool quit_ = false;
};

} // namespace quarrow
