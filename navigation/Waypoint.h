#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"
#include "navigation/WaypointType.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Vantrel::Quarrow {

// A marked place of the level that one agent at a time may hold. Occupy and Free answer the waypoint
// actually taken or given up, or null when the call is refused, so groups can hand out one of their slots.
class Waypoint : public engine::Component {
public:
    WaypointType Type() const { return _type; }

    virtual bool Occupied() const { return _occupied; }
    virtual glm::vec3 Position() const;
    virtual glm::vec3 EulerAngles() const;
    virtual glm::quat Rotation() const;
    virtual float WaitDuration() const { return _waitDuration; }
    virtual Waypoint* Occupy();
    virtual Waypoint* Free();

    static void Reflect(engine::TypeBuilder<Waypoint>& t) {
        t.Field("_type", &Waypoint::_type).Field("_waitDuration", &Waypoint::_waitDuration);
    }

protected:
    WaypointType _type = WaypointType::Move;
    float _waitDuration = 0.0f;
    bool _occupied = false;
};

} // namespace Vantrel::Quarrow
