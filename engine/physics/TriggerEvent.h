#pragma once

#include <cstdint>

namespace engine {

// 0 means none.
using ShapeId = std::uint32_t;
using BodyId = std::uint32_t;

// `a` is always a shape on a body; when both shapes are on bodies, `a` is the lower id.
struct TriggerEvent {
    enum class Kind { Enter, Stay, Exit } kind;
    ShapeId a;
    ShapeId b;

    bool operator==(const TriggerEvent&) const = default;
};

} // namespace engine
