#pragma once

#include "core/OreType.h"
#include "engine/Component.h"
#include "engine/Reflection.h"

namespace Vantrel::Quarrow {

// One unit of raw ore, refined ore or a gem lying in the world; holders read its kind and its price.
class Ore : public engine::Component {
public:
    OreType Type = OreType::Stone;

    int Value() const { return _value; }

    static void Reflect(engine::TypeBuilder<Ore>& t) {
        t.Field("Type", &Ore::Type).Field("_value", &Ore::_value);
    }

private:
    int _value = 10;
};

} // namespace Vantrel::Quarrow
