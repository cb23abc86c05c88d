/*
 * Builds a grid of copies from one template, then moves the running ones frame by frame. Start
 * gives each copy a role from its index, sets its animator flags and records it in members_, which
 * Update walks. Without a model that list stays empty and Update moves nothing. Only starters have
 * a flag switched after Start.
 */
#include "app/demos/CrowdDemo.h"

#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/components/Rendering.h"
#include "engine/math/Math.h"

#include <cmath>

namespace quarrow {
namespace {

// RoleCount must stay last, since it is the divisor that deals out the roles.
enum Role { Runner, Carrier, Miner, Sitter, Starter, RoleCount };
constexpr float kCircle = 0.35f;

} // namespace

void CrowdDemo::Start() {
    engine::GameObject* model = Model.Get();
    if (!model) return;
    const int columns = std::max(Columns, 1);
    // Rounds up so a part-filled last row counts: 500 in 20 columns gives 25 rows, 501 gives 26.
    const int rows = (Count + columns - 1) / columns;
    for (int i = 0; i < Count; ++i) {
        const glm::vec3 home(
            (static_cast<float>(i % columns) - static_cast<float>(columns - 1) * 0.5f) * Spacing, 0.0f,
            (static_cast<float>(rows - 1 - i / columns) - static_cast<float>(rows - 1) * 0.5f) * Spacing);
        engine::GameObject* copy = Object().OwnerScene()->Instantiate(*model, &Object());
        copy->SetLocalPosition(home);
        // With 20 columns, a multiple of the five roles, each column holds a single role.
        const int role = i % RoleCount;
        // Those that stay put face the camera.
        copy->SetLocalRotation(engine::FromEuler({0.0f, 180.0f, 0.0f}));
        if (auto* animator = copy->GetComponentInChildren<engine::Animator>()) {
            animator->SetFloat("WalkingOffset", engine::Random::Value());
            animator->SetFloat("MiningOffset", engine::Random::Value());
            animator->SetBool("Running", role == Runner || role == Carrier);
            animator->SetBool("Carrying", role == Carrier);
            animator->SetBool("Mining", role == Miner);
            animator->SetBool("Sitting", role == Sitter);
        }
        // The random start angle keeps runners from circling in step.
        members_.push_back(
            {engine::Ref<engine::GameObject>(copy), home, role, engine::Random::Range(0.0f, 6.28f)});
    }
}

void CrowdDemo::Update() {
    const float dt = engine::Time::DeltaTime();
    // Starters stand for two seconds and run for two, all in step, so the blends show.
    const bool startersRun = std::fmod(static_cast<float>(engine::Time::Now()), 4.0f) >= 2.0f;
    for (Member& m : members_) {
        engine::GameObject* o = m.object.Get();
        if (!o) continue;
        bool running = m.role == Runner || m.role == Carrier;
        if (m.role == Starter) {
            running = startersRun;
            if (auto* animator = o->GetComponentInChildren<engine::Animator>())
                animator->SetBool("Running", running);
        }
        // A stopped starter keeps its angle and place, so it resumes from there.
        if (!running) continue;
        // Speed over radius gives radians per second: 1.6 / 0.35 is about 4.6, a lap in roughly
        // 1.4 seconds.
        m.angle += RunSpeed / kCircle * dt;
        const glm::vec3 offset(std::cos(m.angle) * kCircle, 0.0f, std::sin(m.angle) * kCircle);
        o->SetLocalPosition(m.home + offset);
        // Facing the way it runs.
        o->SetLocalRotation(engine::LookRotation(glm::vec3(-offset.z, 0.0f, offset.x), glm::vec3(0, 1, 0)));
    }
}

void RegisterCrowdDemoTypes() {
    engine::TypeRegistry::Register<CrowdDemo>("CrowdDemo");
}

} // namespace quarrow
