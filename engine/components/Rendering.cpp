#include "engine/components/Rendering.h"

#include "engine/GameObject.h"
#include "engine/Portable.h"
#include "engine/Random.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// A weight sits on its target: exactly 1 while its parameter is set, exactly 0 otherwise.
bool OnTarget(float weight, bool set) {
    return SameBits(weight, set ? 1.0f : 0.0f);
}

} // namespace

void Animator::LateUpdate() {
    const float dt = Time::DeltaTime();
    Advance(dt);
    const float elapsed = dt * Speed;
    // Most models stand in one pose for long: easing weights that sit exactly on their targets leaves them
    // there, bit for bit, for any elapsed time that is a number, so that case skips it.
    if (OnTarget(weights_.running, pose_[kRunning]) && OnTarget(weights_.sitting, pose_[kSitting]) &&
        OnTarget(weights_.mining, pose_[kMining]) && OnTarget(weights_.carrying, pose_[kCarrying]) &&
        !std::isnan(elapsed))
        return;
    const auto weight = [this](PoseBool b) { return pose_[b] ? 1.0f : 0.0f; };
    const PoseWeights target{weight(kRunning), weight(kSitting), weight(kMining), weight(kCarrying)};
    weights_ = EaseWeights(weights_, target, elapsed);
}

void ParticleSystem::Awake() {
    if (PlayOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    if (PlayOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
    Emit(Burst);
}

void ParticleSystem::Emit(int count) {
    const glm::vec3 origin = Owner()->Position();
    for (int i = 0; i < count; ++i) {
        const float a = Random::Range(0.0f, 6.2831853f);
        const float up = Random::Range(0.5f, 1.0f);
        const float out = Random::Range(0.2f, 1.0f);
        Particle p;
        p.position = origin;
        p.velocity = glm::vec3(std::cos(a) * out, up * 1.5f, std::sin(a) * out) * Speed;
        p.color = Colors.empty() ? Color : Colors[static_cast<std::size_t>(i) % Colors.size()];
        p.age = 0.0f;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    const float dt = Time::DeltaTime();
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= Gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= Lifetime; });
    if (playing_ && Loop && Rate > 0.0f) {
        emitDebt_ += Rate * dt;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    } else if (playing_ && !Loop && particles_.empty()) {
        playing_ = false;
    }
}

} // namespace engine
