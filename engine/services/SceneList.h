#pragma once

#include <functional>

namespace engine {

// Scene loading by position in the build's scene list. The application installs the handler; a load
// replaces the active scene between frames.
class SceneList {
public:
    static void LoadScene(int index) {
        if (Handler()) Handler()(index);
    }
    static int ActiveIndex() { return active_; }
    static void SetActiveIndex(int index) { active_ = index; }
    static void SetHandler(std::function<void(int)> handler) { Handler() = std::move(handler); }

private:
    static std::function<void(int)>& Handler() {
        static std::function<void(int)> handler;
        return handler;
    }
    static inline int active_ = 0;
};

} // namespace engine
