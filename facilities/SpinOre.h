#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/TweenSystem.h"
#include "core/Ore.h"

namespace Vantrel::Quarrow {

// An ore piece that bobs and turns in place: its first child rises and sinks, and that child's first
// child makes a half turn about its vertical axis every half cycle.
class SpinOre : public Ore {
public:
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<SpinOre>& t) { t.Field("_duration", &SpinOre::_duration); }

private:
    float _duration = 2.0f;
    engine::Ref<engine::GameObject> _ore;
    engine::Ref<engine::GameObject> _pivot;
    engine::Tween _moveSeq;
    engine::Tween _turnSeq;
};

} // namespace Vantrel::Quarrow
