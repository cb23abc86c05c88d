// One frame of many agents walking looped paths under one waypoint manager. Every cell holds two rings of
// eight waypoints that cross at one shared plain waypoint, and two agents walk each ring, so agents of
// both rings take turns at the crossing. An agent queues the next waypoint of its ring when it reaches
// one, as facilities do, so the waiting lists stay short and the work per frame is per agent.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "navigation/Agent.h"
#include "navigation/Waypoint.h"
#include "navigation/WaypointManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Vantrel::Quarrow::Agent;
using Vantrel::Quarrow::Waypoint;
using Vantrel::Quarrow::WaypointManager;

constexpr int kRingSize = 8;
constexpr int kAgentsPerRing = 2;
constexpr int kAgentsPerCell = 2 * kAgentsPerRing;
constexpr float kRingRadius = 3.0f;
constexpr float kCellSpacing = 16.0f;
constexpr float kDt = 1.0f / 60.0f;

// The ring an agent walks and the next place on it.
class RingWalk : public engine::Component {
public:
    std::vector<engine::Ref<Waypoint>> ring;
    std::size_t next = 0;
};

// Keeps every agent going round: on each arrival it queues the agent's next place.
class RingDriver : public engine::Component {
public:
    void Awake() override { Agent::WaypointReached.Add(this, &RingDriver::OnWaypointReached); }
    void OnDestroy() override { Agent::WaypointReached.Remove(this, &RingDriver::OnWaypointReached); }

private:
    void OnWaypointReached(Waypoint*, Agent* agent) {
        auto* walk = agent->Object().GetComponent<RingWalk>();
        agent->AddWaypoint(walk->ring[walk->next].Get());
        walk->next = (walk->next + 1) % walk->ring.size();
    }
};

struct Site {
    std::unique_ptr<engine::Scene> scene;
    int agents = 0;
};

Site Build(int agentCount) {
    engine::Time::Reset();
    engine::Random::Seed(1);
    Site site;
    site.scene = std::make_unique<engine::Scene>("Agents");
    engine::Scene::SetActive(site.scene.get());
    engine::Scene& scene = *site.scene;
    scene.CreateObject("Driver")->AddComponent<RingDriver>();

    engine::GameObject* level = scene.CreateObject("Level");
    const int cells = (agentCount + kAgentsPerCell - 1) / kAgentsPerCell;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cells))));
    std::vector<std::vector<engine::Ref<Waypoint>>> rings;
    for (int c = 0; c < cells; ++c) {
        const glm::vec3 centre{kCellSpacing * static_cast<float>(c % side), 0.0f,
                               kCellSpacing * static_cast<float>(c / side)};
        auto* crossing = scene.CreateObject("Crossing", level)->AddComponent<Waypoint>();
        crossing->Object().SetPosition(centre);
        for (const float sideSign : {-1.0f, 1.0f}) {
            const glm::vec3 ringCentre = centre + glm::vec3(sideSign * kRingRadius, 0.0f, 0.0f);
            std::vector<engine::Ref<Waypoint>> ring{engine::Ref<Waypoint>(crossing)};
            for (int i = 1; i < kRingSize; ++i) {
                const float a = static_cast<float>(i) * 2.0f * 3.14159265f / kRingSize;
                auto* w = scene.CreateObject("Place", level)->AddComponent<Waypoint>();
                w->Object().SetPosition(ringCentre -
                                        sideSign * kRingRadius * glm::vec3(std::cos(a), 0.0f, std::sin(a)));
                ring.emplace_back(w);
            }
            rings.push_back(std::move(ring));
        }
    }
    level->AddComponent<WaypointManager>();

    for (int n = 0; n < agentCount; ++n) {
        const auto& ring = rings[static_cast<std::size_t>(n / kAgentsPerRing)];
        const std::size_t start = 2 + static_cast<std::size_t>(n % kAgentsPerRing) * (kRingSize / 2);
        engine::GameObject* body = scene.CreateObject("Agent");
        body->SetPosition(ring[start]->Position());
        auto* walk = body->AddComponent<RingWalk>();
        walk->ring = ring;
        walk->next = (start + 1) % ring.size();
        auto* agent = body->AddComponent<Agent>();
        agent->MoveSpeed = 2.0f;
        agent->TurnSpeed = 8.0f;
        agent->AddWaypoint(ring[start].Get());
    }
    site.agents = agentCount;
    // Into the steady state: everyone has walked and waited at the crossing a few times.
    for (int i = 0; i < 600; ++i)
        scene.Frame(kDt);
    return site;
}

void BM_AgentsFrame(benchmark::State& state) {
    Site site = Build(static_cast<int>(state.range(0)));
    for (auto _ : state)
        site.scene->Frame(kDt);
    state.SetComplexityN(state.range(0));
    state.counters["agents"] = static_cast<double>(site.agents);
    state.counters["ns_per_agent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(site.agents),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine::Scene::SetActive(nullptr);
}

BENCHMARK(BM_AgentsFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

} // namespace
