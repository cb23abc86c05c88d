#pragma once

#include "engine/GameObject.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {

class TweenSystem;

// A running animation, by handle: setting its curve, loops or callback after creation is safe because the
// handle looks the animation up each time. A killed animation stops where it is, does not complete and
// calls no callback. Animations run while their object is inactive and end silently when it is destroyed.
class Tween {
public:
    using Id = std::uint64_t;
    Tween() = default;
    Tween(TweenSystem* system, Id id) : system_(system), id_(id) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // -1 loops for ever; a loop restarts from the start value (turns by an angle keep turning).
    Tween& SetLoops(int loops);
    Tween& OnComplete(std::function<void()> callback);
    void Kill();
    bool Active() const;
    Id GetId() const { return id_; }

    // Sequences: steps run one after another (Append) or with the last appended step (Join).
    Tween& Append(Tween step);
    Tween& Join(Tween step);
    Tween& AppendInterval(float seconds);
    Tween& AppendCallback(std::function<void()> callback);

private:
    TweenSystem* system_ = nullptr;
    Id id_ = 0;
};

class TweenSystem {
public:
    TweenSystem() = default;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The default curve is out-quad.
    Tween Move(GameObject& target, glm::vec3 to, float duration, bool local = false);
    Tween MoveY(GameObject& target, float y, float duration, bool local = true);
    // Jumps to a place: `count` parabolas of the given height on the way.
    Tween Jump(GameObject& target, glm::vec3 to, float height, int count, float duration, bool local = false);
    Tween Rotate(GameObject& target, glm::quat to, float duration, bool local = false);
    // Turns by an angle about a local axis, added to the rotation at the start.
    Tween RotateBy(GameObject& target, float degrees, glm::vec3 localAxis, float duration);
    Tween Scale(GameObject& target, glm::vec3 to, float duration);
    // A plain float, a colour or a 2D value through a getter and setter; owner (may be null) ends it silently
    // when destroyed.
    Tween Float(GameObject* owner, std::function<float()> get, std::function<void(float)> set, float to,
                float duration);
    Tween Color(GameObject* owner, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
                glm::vec4 to, float duration);
    Tween Vec2(GameObject* owner, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set,
               glm::vec2 to, float duration);
    Tween Sequence(GameObject* owner = nullptr);
    Tween Delay(GameObject* owner, float seconds, std::function<void()> callback);

    void Kill(Tween::Id id);
    void KillAll(const GameObject& target);
    void KillAll();
    bool Active(Tween::Id id) const;
    std::size_t Count() const { return tweens_.size(); }

    void Step(float deltaTime);

private:
    friend class Tween;
    struct State {
        Ref<GameObject> owner;
        bool hasOwner = false;
        float duration = 0.0f;
        float delay = 0.0f;
        float elapsed = 0.0f;
        int loops = 1;
        bool incremental = false;
        bool started = false;
        bool done = false;
        bool killed = false;
        Ease ease = Ease::OutQuad;
        std::function<void()> begin;      // captures the start value
        std::function<void(float)> apply; // eased fraction 0..1
        std::function<void()> complete;
        // Sequence steps: start offset and the step (owned here, not in tweens_).
        bool sequence = false;
        std::vector<std::pair<float, std::unique_ptr<State>>> steps;
        float lastStepStart = 0.0f;
    };
    Tween Add(std::unique_ptr<State> state);
    static std::unique_ptr<State> MakeState(GameObject* owner, float duration);
    State* Find(Tween::Id id);
    const State* Find(Tween::Id id) const;
    std::unique_ptr<State> Take(Tween::Id id);
    static bool Advance(State& s, float dt); // true when finished
    static void SeekSteps(State& s, float time);
    static void ResetSteps(State& s);

    std::map<Tween::Id, std::unique_ptr<State>> tweens_;
    Tween::Id nextId_ = 1;
    Tween::Id stepping_ = 0;
};

} // namespace engine
