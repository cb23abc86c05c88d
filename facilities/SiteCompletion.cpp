/*
 * Tallies what is still to be bought in a scene by walking its facilities, refineries, sell
 * points, spawners and players in turn. Spawners and players share one counter for their upgrades,
 * and Finished then needs the four open counts to sum to zero.
 */
#include "facilities/SiteCompletion.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/SellBehaviour.h"
#include "facilities/SpawnBehaviour.h"
#include "facilities/TaskBehaviour.h"
#include "player/PlayerBehaviour.h"

namespace Vantrel::Quarrow {

SiteCompletion SiteCompletion::Of(const engine::Scene& scene) {
    SiteCompletion c;
    // Keeps out objects already marked for destruction, which would otherwise hold the site open.
    auto live = [](const engine::Component* p) { return !p->Owner()->Destroying(); };
    for (const TaskBehaviour* t : scene.FindObjectsOfType<TaskBehaviour>(true))
        if (live(t)) {
            ++c.counted;
            // A facility adds at most one here, however many levels it lacks.
            if (!t->Active || t->GetLevel() < t->MaxLevel()) ++c.facilities;
        }
    for (const RefineryBehaviour* r : scene.FindObjectsOfType<RefineryBehaviour>(true))
        if (live(r)) {
            if (!r->Active) ++c.refineries;
        }
    for (const SellBehaviour* s : scene.FindObjectsOfType<SellBehaviour>(true))
        if (live(s)) {
            if (!s->Owner()->ActiveInHierarchy()) ++c.sellPoints;
        }
    for (const SpawnBehaviour* s : scene.FindObjectsOfType<SpawnBehaviour>(true))
        if (live(s)) {
            // Each comparison gives 0 or 1: level 3 of 3 with speed 1 of 4 adds 1.
            c.upgrades += (s->Level() < s->MaxLevel()) + (s->SpeedLevel() < s->MaxSpeedLevel());
        }
    for (const PlayerBehaviour* p : scene.FindObjectsOfType<PlayerBehaviour>(true))
        if (live(p)) {
            c.upgrades += (p->CarryLevel() < p->MaxCarryLevel()) + (p->SpeedLevel() < p->MaxSpeedLevel());
        }
    return c;
}

} // namespace Vantrel::Quarrow
