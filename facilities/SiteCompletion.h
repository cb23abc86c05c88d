#pragma once

namespace engine {
class Scene;
}

namespace Vantrel::Quarrow {

// What a mining site still has for sale. The site is finished when a player has bought all of it: every
// facility at its top level, every refinery, every sell point open, and every upgrade of the character and
// of the spawners at its top.
struct SiteCompletion {
    int facilities = 0; // not bought, or below their top level
    int refineries = 0; // not bought
    int sellPoints = 0; // not yet open
    int upgrades = 0;   // panel upgrades below their top
    int counted = 0;    // facilities counted, finished or not

    bool Finished() const { return counted > 0 && facilities + refineries + sellPoints + upgrades == 0; }

    // Counts every part of the scene, shown or hidden. A scene without facilities is never finished.
    static SiteCompletion Of(const engine::Scene& scene);
};

} // namespace Vantrel::Quarrow
