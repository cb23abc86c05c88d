#pragma once

#include <cstdint>

namespace engine {

// Game time, read by every component. The scene's frame loop writes it.
class Time {
public:
    // Frame time; inside FixedUpdate and trigger calls it is the physics step time.
    static float DeltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float FrameDeltaTime() { return deltaTime_; }
    static float FixedDeltaTime() { return fixedDeltaTime_; }
    static double Now() { return time_; }
    static std::uint64_t FrameCount() { return frameCount_; }

    static void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }
    static void Reset() {
        time_ = 0.0;
        deltaTime_ = 0.0f;
        frameCount_ = 0;
        inFixedStep_ = false;
        fixedDeltaTime_ = 0.02f;
    }

private:
    friend class Scene;
    static inline float deltaTime_ = 0.0f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline double time_ = 0.0;
    static inline std::uint64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

} // namespace engine
