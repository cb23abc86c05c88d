/*
 * Gathers the values of a running game into one JSON object. The parameterless DumpState finds the
 * game manager and the level in the active scene and hands them to the two-argument overload,
 * which fills the keys those two can answer; the first then adds what it reads from the scene
 * itself. Level lists pass through List, which calls one small function per entry. Absent objects
 * become null, 0 or an empty array instead of stopping the dump.
 */
#include "level/StateDump.h"

#include "core/GameManager.h"
#include "engine/Scene.h"
#include "engine/components/Rendering.h"
#include "facilities/MineBehaviour.h"
#include "facilities/OreCollect.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/SchoolBehaviour.h"
#include "facilities/SellBehaviour.h"
#include "facilities/SiteCompletion.h"
#include "facilities/SpawnBehaviour.h"
#include "facilities/TaskBehaviour.h"
#include "facilities/TaskUpgrade.h"
#include "facilities/TaskUpgradeUI.h"
#include "facilities/WorkerCollect.h"
#include "level/LevelBehaviour.h"
#include "player/PlayerBehaviour.h"
#include "presentation/ObjectiveStrip.h"
#include "presentation/SaveWarning.h"
#include "presentation/TutorialController.h"

namespace Kestrum {

namespace {
using nlohmann::json;
using namespace Vantrel::Quarrow;

const char* KindOf(const TaskBehaviour& task) {
    if (dynamic_cast<const SchoolBehaviour*>(&task)) return "school";
    if (dynamic_cast<const MineBehaviour*>(&task)) return "mine";
    return "facility";
}

json Player(const PlayerBehaviour* player) {
    if (!player) return nullptr;
    // Local coordinates, relative to the parent object; the height is left out, so position is the
    // two-number array [x, z].
    const glm::vec3 p = player->Object().LocalPosition();
    return {{"workers", player->WorkersString()},   {"ores", player->OresString()},
            {"diamonds", player->DiamondsString()}, {"carryLevel", player->CarryLevel()},
            {"speedLevel", player->SpeedLevel()},   {"position", {p.x, p.z}}};
}

json Task(int id, const TaskBehaviour& task) {
    json t = {{"id", id},
              {"kind", KindOf(task)},
              {"tier", task.Tier},
              {"shown", task.Object().ActiveSelf()},
              {"active", task.Active},
              {"level", task.GetLevel()},
              {"workerCount", task.WorkerCount()},
              {"waitingCount", task.WaitingCount()}};
    // These two keys exist for mines only: a reader has to look at kind before asking for them.
    if (const auto* mine = dynamic_cast<const MineBehaviour*>(&task)) {
        t["stoneCount"] = mine->StoneCount();
        const OreCollect* area = mine->OreCollectArea();
        // 0 stands both for an area without diamonds and for a mine that has no area.
        t["diamondCount"] = area ? area->DiamondCount() : 0;
    }
    return t;
}

json Spawner(int index, const SpawnBehaviour& spawner) {
    const WorkerCollect* area = spawner.CollectArea();
    return {{"index", index},
            {"shown", spawner.Object().ActiveSelf()},
            {"level", spawner.Level()},
            {"speedLevel", spawner.SpeedLevel()},
            {"pickable", area ? area->PickableCount() : 0},
            {"count", area ? area->Count() : 0}};
}

json Refinery(int index, const RefineryBehaviour& refinery) {
    return {{"index", index},
            {"shown", refinery.Object().ActiveSelf()},
            {"active", refinery.Active},
            {"count", refinery.Count()}};
}

json Sell(int index, const SellBehaviour& sell) {
    return {{"index", index}, {"shown", sell.Object().ActiveSelf()}};
}

// What a pad or a panel's area shows on the ground: the words of its shown labels, and whether a mesh
// of it is drawn (a flat one, such as an empty fill, is not).
json Marks(const engine::GameObject& o) {
    json labels = json::array();
    for (const engine::TextLabel* l : o.GetComponentsInChildren<engine::TextLabel>())
        labels.push_back(l->GetText());
    bool drawn = false;
    for (const engine::MeshRenderer* m : o.GetComponentsInChildren<engine::MeshRenderer>()) {
        const glm::vec3 s = m->Object().LocalScale();
        // Only x and z count, tested on the mesh's own local scale: a fill at (0, 1, 1) is not
        // drawn, one at (0.01, 1, 1) is.
        if (s.x != 0.0f && s.z != 0.0f) drawn = true;
    }
    return {{"labels", labels}, {"drawn", drawn}};
}

// The pads and upgrade areas a player sees, and what each has for sale.
json Pads(const engine::Scene& scene) {
    json out = json::array();
    for (const TaskUpgrade* pad : scene.FindObjectsOfType<TaskUpgrade>()) {
        json p = Marks(pad->Object());
        p["max"] = pad->Max();
        p["cost"] = pad->GetRemainingCost();
        out.push_back(std::move(p));
    }
    // Panels follow the pads in the same array. Their entries carry panel and have no cost, while
    // a pad's entry has a cost and no panel key.
    for (const TaskUpgradeUI* panel : scene.FindObjectsOfType<TaskUpgradeUI>()) {
        json p = Marks(panel->Object());
        p["max"] = panel->LevelMax() && panel->SpeedMax();
        p["panel"] = true;
        out.push_back(std::move(p));
    }
    return out;
}

// Hands each item's position to entry as its index or id. With the second of three items empty the
// result is [object, null, object], and the last object still says 2, its place in the list.
template <class T, class F> json List(const std::vector<engine::Ref<T>>& list, F entry) {
    json out = json::array();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const T* item = list[i].Get();
        out.push_back(item ? entry(static_cast<int>(i), *item) : json(nullptr));
    }
    return out;
}
} // namespace

// Writes the same keys whatever is missing: without a game manager or a level the single values
// are null and the lists are empty arrays, so two dumps can be compared key by key.
json DumpState(const GameManager* game, const LevelBehaviour* level) {
    json state;
    state["money"] = game ? json(game->MoneyAmount()) : json(nullptr);
    state["moneyInPayments"] = game ? json(game->MoneyInPayments()) : json(nullptr);
    state["tier"] = game ? json(game->PlayerTier()) : json(nullptr);
    const TutorialController* tutorial = level ? level->Tutorial() : nullptr;
    state["tutorialStage"] = tutorial ? json(static_cast<int>(tutorial->Stage())) : json(nullptr);
    state["player"] = Player(level ? level->Player() : nullptr);
    state["tasks"] = level ? List(level->Tasks(), Task) : json::array();
    state["spawners"] = level ? List(level->SpawnAreas(), Spawner) : json::array();
    state["refineries"] = level ? List(level->Refineries(), Refinery) : json::array();
    state["sellPoints"] = level ? List(level->SellAreas(), Sell) : json::array();
    return state;
}

json DumpState() {
    const engine::Scene* scene = engine::Scene::Active();
    // Without a scene the result has only the keys of the overload; saveWarning, objective, pads
    // and siteFinished are absent, not null.
    if (!scene) return DumpState(nullptr, nullptr);
    const GameManager* game = scene->FindObjectOfType<GameManager>(true);
    const LevelBehaviour* level = nullptr;
    // The level the manager points to goes first; the scene search below serves when there is no
    // manager, no level root, or no LevelBehaviour on that root.
    if (game)
        if (const engine::GameObject* root = game->LevelTransform())
            level = root->GetComponent<LevelBehaviour>();
    if (!level) level = scene->FindObjectOfType<LevelBehaviour>(true);
    json state = DumpState(game, level);
    // What the player is told about saving: the line on the screen, or nothing.
    const SaveWarning* warning = scene->FindObjectOfType<SaveWarning>();
    const std::string shown = warning ? warning->Shown() : std::string();
    state["saveWarning"] = shown.empty() ? json(nullptr) : json(shown);
    // What the objective strip tells the player, and what the pads on the ground offer.
    const ObjectiveStrip* strip = scene->FindObjectOfType<ObjectiveStrip>();
    // Current is read only after HasObjective has said yes; otherwise, or without a strip, the
    // value is null.
    state["objective"] = strip && strip->HasObjective() ? json(strip->Current().text) : json(nullptr);
    state["pads"] = Pads(*scene);
    state["siteFinished"] = SiteCompletion::Of(*scene).Finished();
    return state;
}

} // namespace Kestrum
