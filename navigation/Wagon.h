#pragma once

#include "engine/Object.h"
#include "engine/Reflection.h"
#include "core/Ore.h"
#include "navigation/Agent.h"

namespace Vantrel::Quarrow {

// An agent that drives one ore piece from a mine to its drop point.
class Wagon : public Agent {
public:
    Quarrow::Ore* Ore() const { return _ore.Get(); }

    void Awake() override;

    static void Reflect(engine::TypeBuilder<Wagon>& t) { t.Field("_ore", &Wagon::_ore); }

private:
    engine::Ref<Quarrow::Ore> _ore;
};

} // namespace Vantrel::Quarrow
