#pragma once

#include <glm/glm.hpp>

namespace engine {

enum class Key { Left, Right, Up, Down, W, A, S, D, Escape, Count };

// The primary pointer (first touch or left mouse button) and a few keys, as read at the start of a frame.
// Screen pixels, origin bottom left. A press that an overlay button took (TakePress) is the button's alone:
// from then until that pointer is up again the game reads no press, hold or release, so a tap on a button
// never also steers or starts anything underneath it. The position is always the pointer's own.
class Input {
public:
    static bool PointerDown() { return down_ && !taken_; }
    static bool PointerUp() { return up_ && !taken_; }
    static bool PointerHeld() { return held_ && !taken_; }
    // Called by the overlay when a button takes this frame's press.
    static void TakePress() {
        if (down_) taken_ = true;
    }
    static bool PressTaken() { return taken_; }
    static glm::vec2 PointerPosition() { return position_; }
    static bool KeyHeld(Key k) { return keys_[static_cast<int>(k)]; }
    // The arrows and WASD as a stick: x to the right, y up, each -1, 0 or 1 before a diagonal is brought
    // to length 1. Opposite keys cancel; an arrow and its letter count once.
    static glm::vec2 KeyAxis() {
        const auto held = [](Key a, Key b) { return KeyHeld(a) || KeyHeld(b) ? 1.0f : 0.0f; };
        const glm::vec2 axis(held(Key::Right, Key::D) - held(Key::Left, Key::A),
                             held(Key::Up, Key::W) - held(Key::Down, Key::S));
        return axis.x != 0.0f && axis.y != 0.0f ? axis * 0.70710678f : axis;
    }

    // Written by the platform or a driver once per frame, before the frame runs. A press and a release
    // within one frame are both seen: down and up are both set and held is false.
    static void SetPointer(bool down, bool up, bool held, glm::vec2 position) {
        // A taken press ends with the frame whose pointer is no longer held; a new press is the game's
        // until a button takes it.
        if (down || !held_) taken_ = false;
        down_ = down;
        up_ = up;
        held_ = held;
        position_ = position;
    }
    static void SetKey(Key k, bool held) { keys_[static_cast<int>(k)] = held; }
    static void Reset() {
        taken_ = false;
        SetPointer(false, false, false, {0.0f, 0.0f});
        for (bool& k : keys_)
            k = false;
    }

private:
    static inline bool down_ = false;
    static inline bool up_ = false;
    static inline bool held_ = false;
    static inline bool taken_ = false;
    static inline glm::vec2 position_{0.0f};
    static inline bool keys_[static_cast<int>(Key::Count)] = {};
};

// Size of the screen (or of the headless frame) in pixels.
class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    static float Density() { return density_; }
    static void Set(int width, int height, float density = 1.0f) {
        width_ = width;
        height_ = height;
        density_ = density;
    }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline float density_ = 1.0f;
};

} // namespace engine
