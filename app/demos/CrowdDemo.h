#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"

#include <vector>

namespace quarrow {

// The humanoid showcase and load test: a grid of copies of a model, each running round a small circle,
// carrying, mining, sitting, or standing and setting off in turn, so that every pose and blend is on
// screen at once.
class CrowdDemo : public engine::Component {
public:
    engine::Ref<engine::GameObject> Model; // a humanoid template
    int Count = 500;
    float Spacing = 1.0f;
    int Columns = 20;
    float RunSpeed = 1.6f;

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<CrowdDemo>& t) {
        t.Field("Model", &CrowdDemo::Model)
            .Field("Count", &CrowdDemo::Count)
            .Field("Spacing", &CrowdDemo::Spacing)
            .Field("Columns", &CrowdDemo::Columns)
            .Field("RunSpeed", &CrowdDemo::RunSpeed);
    }

private:
    struct Member {
        engine::Ref<engine::GameObject> object;
        glm::vec3 home{0.0f};
        int role = 0;
        float angle = 0.0f;
    };
    std::vector<Member> members_;
};

void RegisterCrowdDemoTypes();

} // namespace quarrow
