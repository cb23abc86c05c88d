#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using engine::BodyId;
using engine::PhysicsWorld;
using engine::ShapeDesc;

// A level's worth of trigger volumes (a 20 x 10 grid, boxes and coins alternating, some turned) with two
// characters walking across it, each carrying a solid circle and a trigger.
void BM_StepWith200TriggersAndTwoBodies(benchmark::State& state) {
    PhysicsWorld world;
    for (int i = 0; i < 200; ++i) {
        const glm::vec2 pos{static_cast<float>(i % 20) * 1.5f, static_cast<float>(i / 20) * 1.5f};
        const ShapeDesc desc = i % 2 == 0 ? ShapeDesc{ShapeDesc::Kind::Box, {}, {0.5f, 0.3f}, 0.0f}
                                          : ShapeDesc{ShapeDesc::Kind::Circle, {}, {}, 0.25f};
        world.AddShape(desc, true, pos, 0.1f * static_cast<float>(i % 7));
    }
    BodyId bodies[2];
    for (int i = 0; i < 2; ++i) {
        bodies[i] = world.AddBody({0.0f, 3.0f + 6.0f * static_cast<float>(i)}, 0.0f);
        world.AddShape({ShapeDesc::Kind::Circle, {}, {}, 0.3f}, false, {}, 0.0f, bodies[i]);
        world.AddShape({ShapeDesc::Kind::Box, {}, {0.6f, 0.6f}, 0.0f}, true, {}, 0.0f, bodies[i]);
    }
    constexpr float kDt = 0.02f;
    int step = 0;
    for (auto _ : state) {
        // Back and forth across the grid at 5 m/s.
        const float x = 15.0f + 14.0f * std::sin(0.007f * static_cast<float>(step++));
        for (const BodyId body : bodies) {
            world.MoveBody(body, {x, world.BodyPosition(body).y}, 0.0f);
        }
        world.Step(kDt);
        benchmark::DoNotOptimize(world.Events().data());
    }
}
BENCHMARK(BM_StepWith200TriggersAndTwoBodies);

} // namespace
