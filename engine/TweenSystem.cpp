/*
 * Animates objects and values over time: each tween has a function that captures its start value
 * and one that applies an eased fraction. The factories store such a state under a fresh id, and
 * Tween handles look it up by that id. Step drives the top-level tweens through Advance, which
 * waits out the delay, captures the start, applies the value and counts loops; a sequence owns its
 * steps and plays them through SeekSteps. stepping_ holds the id in progress, so that a kill from
 * a callback just marks that state while Advance is still using it.
 */
#include "engine/TweenSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = system_ ? system_->Find(id_) : nullptr) s->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (auto* s = system_ ? system_->Find(id_) : nullptr) s->delay = seconds;
    return *this;
}
// Zero is stored as 1, one plain run; a negative count makes Advance repeat without counting down.
Tween& Tween::SetLoops(int loops) {
    if (auto* s = system_ ? system_->Find(id_) : nullptr) s->loops = loops == 0 ? 1 : loops;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* s = system_ ? system_->Find(id_) : nullptr) s->complete = std::move(callback);
    return *this;
}
void Tween::Kill() {
    if (system_) system_->Kill(id_);
}
bool Tween::Active() const {
    return system_ && system_->Active(id_);
}

// Moves the step out of the map into this sequence, so its old handle finds nothing afterwards:
// set its ease, delay and callback first. SeekSteps reads no delay, so the delay is folded into
// the offset. In a sequence 1 s long, a step with delay 0.5 and duration 2 gets offset 1.5, and
// the sequence grows to 3.5.
Tween& Tween::Append(Tween step) {
    auto* s = system_ ? system_->Find(id_) : nullptr;
    auto child = system_ ? system_->Take(step.id_) : nullptr;
    if (!s || !child || !s->sequence) return *this;
    const float start = s->duration;
    s->lastStepStart = start;
    s->duration = std::max(s->duration, start + child->delay + child->duration);
    const float offset = start + child->delay;
    child->delay = 0.0f;
    s->steps.emplace_back(offset, std::move(child));
    return *this;
}

// Starts where the last Append or AppendInterval began, before that step's own delay. The sequence
// grows only if this step ends later: start 1, delay 0.25 and duration 3 end at 4.25.
Tween& Tween::Join(Tween step) {
    auto* s = system_ ? system_->Find(id_) : nullptr;
    auto child = system_ ? system_->Take(step.id_) : nullptr;
    if (!s || !child || !s->sequence) return *this;
    const float offset = s->lastStepStart + child->delay;
    child->delay = 0.0f;
    s->duration = std::max(s->duration, offset + child->duration);
    s->steps.emplace_back(offset, std::move(child));
    return *this;
}

Tween& Tween::AppendInterval(float seconds) {
    if (auto* s = system_ ? system_->Find(id_) : nullptr) {
        s->lastStepStart = s->duration;
        s->duration += std::max(0.0f, seconds);
    }
    return *this;
}

// The callback becomes the complete function of a zero-length step at the current end, which
// SeekSteps finishes as soon as time reaches it. lastStepStart stays, so a following Join still
// lines up with the step before.
Tween& Tween::AppendCallback(std::function<void()> callback) {
    if (auto* s = system_ ? system_->Find(id_) : nullptr) {
        auto step = std::make_unique<TweenSystem::State>();
        step->complete = std::move(callback);
        s->steps.emplace_back(s->duration, std::move(step));
    }
    return *this;
}

Tween TweenSystem::Add(std::unique_ptr<State> state) {
    const Tween::Id id = nextId_++;
    tweens_[id] = std::move(state);
    return Tween(this, id);
}

TweenSystem::State* TweenSystem::Find(Tween::Id id) {
    auto it = tweens_.find(id);
    return it == tweens_.end() || it->second->killed ? nullptr : it->second.get();
}
const TweenSystem::State* TweenSystem::Find(Tween::Id id) const {
    auto it = tweens_.find(id);
    return it == tweens_.end() || it->second->killed ? nullptr : it->second.get();
}

// The tween being stepped cannot be taken, because Advance still holds a reference to its state.
std::unique_ptr<TweenSystem::State> TweenSystem::Take(Tween::Id id) {
    auto it = tweens_.find(id);
    if (it == tweens_.end() || id == stepping_) return nullptr;
    auto s = std::move(it->second);
    tweens_.erase(it);
    return s;
}

std::unique_ptr<TweenSystem::State> TweenSystem::MakeState(GameObject* owner, float duration) {
    auto s = std::make_unique<State>();
    // An empty Ref could mean no owner or a destroyed one; the flag tells them apart, so that Step
    // keeps ownerless tweens.
    if (owner) {
        s->owner = Ref<GameObject>(owner);
        s->hasOwner = true;
    }
    s->duration = std::max(0.0f, duration);
    return s;
}

// The start is read when the tween first runs, after its delay, not when it is created. begin and
// apply are separate closures, so they share the captured value through a shared_ptr.
Tween TweenSystem::Move(GameObject& target, glm::vec3 to, float duration, bool local) {
    auto s = MakeState(&target, duration);
    auto start = std::make_shared<glm::vec3>();
    Ref<GameObject> t(&target);
    s->begin = [t, start, local] {
        if (auto* o = t.Get()) *start = local ? o->LocalPosition() : o->Position();
    };
    s->apply = [t, start, to, local](float e) {
        if (auto* o = t.Get()) {
            const glm::vec3 p = *start + (to - *start) * e;
            local ? o->SetLocalPosition(p) : o->SetPosition(p);
        }
    };
    return Add(std::move(s));
}

// Reads x and z afresh at each call and changes only y, so another tween may move the object
// sideways meanwhile.
Tween TweenSystem::MoveY(GameObject& target, float y, float duration, bool local) {
    auto s = MakeState(&target, duration);
    auto start = std::make_shared<float>();
    Ref<GameObject> t(&target);
    s->begin = [t, start, local] {
        if (auto* o = t.Get()) *start = local ? o->LocalPosition().y : o->Position().y;
    };
    s->apply = [t, start, y, local](float e) {
        if (auto* o = t.Get()) {
            glm::vec3 p = local ? o->LocalPosition() : o->Position();
            p.y = *start + (y - *start) * e;
            local ? o->SetLocalPosition(p) : o->SetPosition(p);
        }
    };
    return Add(std::move(s));
}

Tween TweenSystem::Jump(GameObject& target, glm::vec3 to, float height, int count, float duration,
                        bool local) {
    auto s = MakeState(&target, duration);
    auto start = std::make_shared<glm::vec3>();
    Ref<GameObject> t(&target);
    const int jumps = std::max(1, count);
    // Linear, so that f is plain time: the way to the target is eased inside apply, while the arcs
    // all last equally long.
    s->ease = Ease::Linear;
    s->begin = [t, start, local] {
        if (auto* o = t.Get()) *start = local ? o->LocalPosition() : o->Position();
    };
    s->apply = [t, start, to, height, jumps, local](float f) {
        auto* o = t.Get();
        if (!o) return;
        glm::vec3 p = *start + (to - *start) * Evaluate(Ease::OutQuad, f);
        if (f < 1.0f) {
            // Each arc is 4x(1 - x), 0 at both ends and 1 in the middle. With two jumps, f = 0.25
            // gives phase 0.5 and the full height; f = 0.5 gives phase 1, fraction 0 and no added
            // height.
            const float phase = f * static_cast<float>(jumps);
            const float frac = phase - std::floor(phase);
            p.y += height * 4.0f * frac * (1.0f - frac);
        }
        local ? o->SetLocalPosition(p) : o->SetPosition(p);
    };
    return Add(std::move(s));
}

Tween TweenSystem::Rotate(GameObject& target, glm::quat to, float duration, bool local) {
    auto s = MakeState(&target, duration);
    auto start = std::make_shared<glm::quat>(1.0f, 0.0f, 0.0f, 0.0f);
    Ref<GameObject> t(&target);
    s->begin = [t, start, local] {
        if (auto* o = t.Get()) *start = local ? o->LocalRotation() : o->Rotation();
    };
    s->apply = [t, start, to, local](float e) {
        if (auto* o = t.Get()) {
            const glm::quat q = glm::slerp(*start, to, e);
            local ? o->SetLocalRotation(q) : o->SetRotation(q);
        }
    };
    return Add(std::move(s));
}

Tween TweenSystem::RotateBy(GameObject& target, float degrees, glm::vec3 localAxis, float duration) {
    auto s = MakeState(&target, duration);
    auto start = std::make_shared<glm::quat>(1.0f, 0.0f, 0.0f, 0.0f);
    Ref<GameObject> t(&target);
    // Makes each loop capture the rotation again, so 90 degrees looped three times ends 270
    // degrees on.
    s->incremental = true;
    s->begin = [t, start] {
        if (auto* o = t.Get()) *start = o->LocalRotation();
    };
    s->apply = [t, start, degrees, localAxis](float e) {
        if (auto* o = t.Get()) o->SetLocalRotation(*start * AngleAxis(degrees * e, localAxis));
    };
    return Add(std::move(s));
}

Tween TweenSystem::Scale(GameObject& target, glm::vec3 to, float duration) {
    auto s = MakeState(&target, duration);
    auto start = std::make_shared<glm::vec3>(1.0f);
    Ref<GameObject> t(&target);
    s->begin = [t, start] {
        if (auto* o = t.Get()) *start = o->LocalScale();
    };
    s->apply = [t, start, to](float e) {
        if (auto* o = t.Get()) o->SetLocalScale(*start + (to - *start) * e);
    };
    return Add(std::move(s));
}

Tween TweenSystem::Float(GameObject* owner, std::function<float()> get, std::function<void(float)> set,
                         float to, float duration) {
    auto s = MakeState(owner, duration);
    auto start = std::make_shared<float>();
    s->begin = [get, start] { *start = get(); };
    s->apply = [set, start, to](float e) { set(*start + (to - *start) * e); };
    return Add(std::move(s));
}

Tween TweenSystem::Color(GameObject* owner, std::function<glm::vec4()> get,
                         std::function<void(glm::vec4)> set, glm::vec4 to, float duration) {
    auto s = MakeState(owner, duration);
    auto start = std::make_shared<glm::vec4>();
    s->begin = [get, start] { *start = get(); };
    s->apply = [set, start, to](float e) { set(*start + (to - *start) * e); };
    return Add(std::move(s));
}

Tween TweenSystem::Vec2(GameObject* owner, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set,
                        glm::vec2 to, float duration) {
    auto s = MakeState(owner, duration);
    auto start = std::make_shared<glm::vec2>();
    s->begin = [get, start] { *start = get(); };
    s->apply = [set, start, to](float e) { set(*start + (to - *start) * e); };
    return Add(std::move(s));
}

Tween TweenSystem::Sequence(GameObject* owner) {
    auto s = MakeState(owner, 0.0f);
    s->sequence = true;
    s->ease = Ease::Linear;
    return Add(std::move(s));
}

Tween TweenSystem::Delay(GameObject* owner, float seconds, std::function<void()> callback) {
    auto s = MakeState(owner, seconds);
    s->complete = std::move(callback);
    return Add(std::move(s));
}

void TweenSystem::Kill(Tween::Id id) {
    auto it = tweens_.find(id);
    if (it == tweens_.end()) return;
    if (id == stepping_)
        it->second->killed = true;
    else
        tweens_.erase(it);
}

// Looks at top-level tweens only: a step inside a sequence goes with the sequence's owner.
void TweenSystem::KillAll(const GameObject& target) {
    for (auto it = tweens_.begin(); it != tweens_.end();) {
        if (it->second->hasOwner && it->second->owner.Get() == &target) {
            if (it->first == stepping_) {
                it->second->killed = true;
                ++it;
            } else {
                it = tweens_.erase(it);
            }
        } else {
            ++it;
        }
    }
}

void TweenSystem::KillAll() {
    for (auto it = tweens_.begin(); it != tweens_.end();) {
        if (it->first == stepping_) {
            it->second->killed = true;
            ++it;
        } else {
            it = tweens_.erase(it);
        }
    }
}

bool TweenSystem::Active(Tween::Id id) const {
    return Find(id) != nullptr;
}

// Makes the steps, nested ones too, playable again for the next loop. Ordinary steps keep started
// set and so reuse the value first captured; incremental ones capture anew.
void TweenSystem::ResetSteps(State& s) {
    for (auto& [offset, step] : s.steps) {
        step->done = false;
        if (step->incremental) step->started = false;
        ResetSteps(*step);
    }
}

// Takes the steps in the order added, so a long frame skips none. With steps at 0..1 and 1..3 and
// time 1.5, the first gets fraction 1 and completes, then the second captures its start from that
// end state and gets 0.25.
void TweenSystem::SeekSteps(State& s, float time) {
    for (auto& [offset, step] : s.steps) {
        const float local = time - offset;
        // Without the done test a finished step would write its end value over later steps and
        // complete again every frame.
        if (local < 0.0f || step->done) continue;
        if (!step->started) {
            step->started = true;
            if (step->begin) step->begin();
        }
        const float f = step->duration > 0.0f ? std::clamp(local / step->duration, 0.0f, 1.0f) : 1.0f;
        if (step->sequence)
            SeekSteps(*step, local);
        else if (step->apply)
            step->apply(Evaluate(step->ease, f));
        if (f >= 1.0f) {
            step->done = true;
            if (step->complete) step->complete();
        }
    }
}

bool TweenSystem::Advance(State& s, float dt) {
    if (s.delay > 0.0f) {
        s.delay -= dt;
        if (s.delay > 0.0f) return false;
        // Time left over from the delay goes to the animation: delay 0.1 and dt 0.25 leave 0.15.
        // The delay is then zero, so loops do not repeat it.
        dt = -s.delay;
        s.delay = 0.0f;
    }
    if (!s.started) {
        s.started = true;
        if (s.begin) s.begin();
    }
    s.elapsed += dt;
    const float t = std::min(s.elapsed, s.duration);
    if (s.sequence)
        SeekSteps(s, t);
    else if (s.apply)
        s.apply(Evaluate(s.ease, s.duration > 0.0f ? t / s.duration : 1.0f));
    if (s.elapsed + 1e-7f < s.duration) return false;
    // A negative count is never decremented. Time beyond the end carries over: duration 1 and
    // elapsed 1.25 restart at 0.25, applied on the next step. At most one loop ends per call.
    if (s.loops < 0 || --s.loops > 0) {
        s.elapsed = s.duration > 0.0f ? std::max(0.0f, s.elapsed - s.duration) : 0.0f;
        if (s.incremental && s.begin) s.begin();
        if (s.sequence) ResetSteps(s);
        return false;
    }
    return true;
}

// Works from a copy of the ids, because callbacks may add and kill tweens; each id is looked up
// again, and tweens added meanwhile wait for the next call.
void TweenSystem::Step(float deltaTime) {
    std::vector<Tween::Id> ids;
    ids.reserve(tweens_.size());
    for (auto& [id, s] : tweens_)
        ids.push_back(id);
    for (Tween::Id id : ids) {
        auto it = tweens_.find(id);
        if (it == tweens_.end()) continue;
        State& s = *it->second;
        if (s.killed || (s.hasOwner && !s.owner)) {
            tweens_.erase(it);
            continue;
        }
        stepping_ = id;
        const bool finished = Advance(s, deltaTime);
        stepping_ = 0;
        it = tweens_.find(id);
        if (it == tweens_.end()) continue;
        if (it->second->killed) {
            tweens_.erase(it);
            continue;
        }
        if (finished) {
            // The state leaves the map before its callback runs, so the handle is already inactive
            // by then. The owner is checked again because this step's own calls may have destroyed
            // it.
            auto done = std::move(it->second);
            tweens_.erase(it);
            if (done->complete && !(done->hasOwner && !done->owner)) done->complete();
        }
    }
}

} // namespace engine
