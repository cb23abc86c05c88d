#pragma once

#include "engine/Component.h"

namespace engine {
class Collider;
}

namespace Vantrel::Quarrow {

// A trigger volume under a spawner: each entry of the player asks the spawner above it for one level.
class SpawnUpgrade : public engine::Component {
public:
    // The request sent to this object and then up its parents.
    static constexpr const char* Request = "UpgradeSpawnLevel";

    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace Vantrel::Quarrow
