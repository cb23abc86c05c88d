#pragma once

namespace Kestrum {

// Something the runner picks up by touching it. A level component takes this on beside engine::Component;
// the runner finds it among the components of the object it touched.
class ICollectible {
public:
    virtual ~ICollectible() = default;
    virtual void Pickup() = 0;

protected:
    ICollectible() = default;
    ICollectible(const ICollectible&) = default;
    ICollectible& operator=(const ICollectible&) = default;
};

} // namespace Kestrum
