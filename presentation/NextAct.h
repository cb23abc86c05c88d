#pragma once

#include "engine/Object.h"
#include "navigation/WorkerState.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}
class MineBehaviour;

namespace Vantrel::Quarrow {

class OreCollect;
class PlayerBehaviour;
class RefineryBehaviour;
class SchoolBehaviour;
class SellBehaviour;
class SpawnBehaviour;

// What a player should do next on a site under way, other than buying. Find is what comes before any
// purchase, in order: take the recruits in the crowd to a school, staff a mine that has room while miners
// of its grade wait at their school or in the crowd, sell a full load. After a purchase the player can pay
// for come fetching recruits for an empty school whose miners are wanted, then collecting a full pile (a
// pile fills whenever the player is away, so it would always win), both before a purchase still to be
// earned. It also says where the money for a purchase comes from, and what to do at a refinery that is
// full.
class NextAct {
public:
    struct Act {
        std::string text;
        glm::vec3 target{0.0f};
    };

    // Lists the site's mines, schools, piles, refineries and sell points, shown or hidden.
    void Gather(const engine::Scene& scene);
    bool Gathered() const { return _gathered; }

    std::optional<Act> Find(const PlayerBehaviour& player) const;
    std::optional<Act> Recruit(const PlayerBehaviour& player) const;
    std::optional<Act> CollectFullPile(const PlayerBehaviour& player) const;
    // Where `more` money comes from: a mine to staff, the ore carried to a sell point, or the fullest pile.
    std::optional<Act> Earn(const PlayerBehaviour& player, int more) const;
    // A player carrying ore at the intake of a refinery that is full: take its refined ore out.
    std::optional<Act> AtFullRefinery(const PlayerBehaviour& player) const;

    // How close (world units, on the ground) to a refinery's intake counts as standing at it.
    float IntakeReach = 3.0f;

private:
    // `earning`: said as the way to money ("staff the iron mine") rather than as an act of its own.
    std::optional<Act> Staff(const PlayerBehaviour& player, bool earning) const;
    std::optional<Act> Train(const PlayerBehaviour& player) const;
    // Miners of a grade that the shown mines still want for their first crews, less those on their way.
    int Wanted(const PlayerBehaviour& player, WorkerState grade) const;
    std::optional<Act> SellLoad(const PlayerBehaviour& player, const std::string& text) const;

    std::vector<engine::Ref<MineBehaviour>> _mines;
    std::vector<engine::Ref<SchoolBehaviour>> _schools;
    std::vector<engine::Ref<OreCollect>> _piles;
    std::vector<engine::Ref<RefineryBehaviour>> _refineries;
    std::vector<engine::Ref<SellBehaviour>> _sellPoints;
    std::vector<engine::Ref<SpawnBehaviour>> _spawners;
    bool _gathered = false;
};

} // namespace Vantrel::Quarrow
