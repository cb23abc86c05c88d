#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"
#include "engine/components/Rendering.h"

namespace quarrow {

// The engine demo: a body that walks back and forth through a trigger volume, a label that tells whether
// it is inside, and a beacon that pulses from a routine.
class DemoWalker : public engine::Component {
public:
    float Speed = 2.0f;
    float Range = 3.0f;
    void FixedUpdate() override;
    static void Reflect(engine::TypeBuilder<DemoWalker>& t) {
        t.Field("Speed", &DemoWalker::Speed).Field("Range", &DemoWalker::Range);
    }

private:
    float direction_ = 1.0f;
};

class DemoTriggerLabel : public engine::Component {
public:
    engine::Ref<engine::TextLabel> Label;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<DemoTriggerLabel>& t) {
        t.Field("Label", &DemoTriggerLabel::Label);
    }
};

class DemoPulse : public engine::Component {
public:
    float Interval = 1.0f;
    void Start() override;
    static void Reflect(engine::TypeBuilder<DemoPulse>& t) { t.Field("Interval", &DemoPulse::Interval); }

private:
    engine::Routine Pulse();
};

void RegisterDemoTypes();

} // namespace quarrow
