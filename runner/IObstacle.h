#pragma once

namespace Kestrum {

// Something that ends a run when the runner touches it. The runner fails on contact and leaves Tackle to
// the obstacle itself (a barrier that tips over, say).
class IObstacle {
public:
    virtual ~IObstacle() = default;
    virtual void Tackle() = 0;

protected:
    IObstacle() = default;
    IObstacle(const IObstacle&) = default;
    IObstacle& operator=(const IObstacle&) = default;
};

} // namespace Kestrum
