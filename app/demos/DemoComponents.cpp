/*
 * Moves a body to and fro, rewrites a label on trigger events and replays a scale bounce from a
 * timed routine, each in a component that works without the others. RegisterDemoTypes enters the
 * three in the type registry by name, which main does before it builds the application.
 */
#include "app/demos/DemoComponents.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/TweenSystem.h"
#include "engine/components/Rigidbody.h"

namespace quarrow {

void DemoWalker::FixedUpdate() {
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body) return;
    glm::vec3 p = body->Position();
    // The side sets the direction instead of flipping it, so a body still past the limit on the
    // next step keeps heading back rather than turning round again.
    if (p.x > Range) direction_ = -1.0f;
    if (p.x < -Range) direction_ = 1.0f;
    p.x += direction_ * Speed * engine::Time::DeltaTime();
    body->MovePosition(p);
}

void DemoTriggerLabel::OnTriggerEnter(engine::Collider&) {
    if (auto* l = Label.Get()) {
        l->SetText("Inside!");
        l->Color = {1.0f, 0.85f, 0.2f, 1.0f};
    }
}

void DemoTriggerLabel::OnTriggerExit(engine::Collider&) {
    if (auto* l = Label.Get()) {
        l->SetText("Outside");
        l->Color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

void DemoPulse::Start() {
    StartRoutine(Pulse());
}

engine::Routine DemoPulse::Pulse() {
    for (;;) {
        // The wait comes first, so the first pulse starts one Interval after Start. The object
        // shrinks at once and the tween takes 0.5 s to bring it back.
        co_await engine::WaitForSeconds{Interval};
        engine::GameObject& o = Object();
        o.SetLocalScale(glm::vec3(0.6f));
        o.OwnerScene()->Tweens().Scale(o, glm::vec3(1.0f), 0.5f).SetEase(engine::Ease::OutBounce);
    }
}

void RegisterDemoTypes() {
    engine::TypeRegistry::Register<DemoWalker>("DemoWalker");
    engine::TypeRegistry::Register<DemoTriggerLabel>("DemoTriggerLabel");
    engine::TypeRegistry::Register<DemoPulse>("DemoPulse");
}

} // namespace quarrow
