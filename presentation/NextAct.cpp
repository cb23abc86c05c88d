#include "presentation/NextAct.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/components/Collider.h"
#include "facilities/MineBehaviour.h"
#include "facilities/OreCollect.h"
#include "facilities/OreTypes.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/SchoolBehaviour.h"
#include "facilities/SellBehaviour.h"
#include "facilities/SpawnBehaviour.h"
#include "facilities/WorkerCollect.h"
#include "player/PlayerBehaviour.h"
#include "presentation/SpokenName.h"

#include <algorithm>
#include <limits>

namespace Vantrel::Quarrow {
namespace {

bool Shown(const engine::Component* c) {
    return c && !c->Destroyed() && c->Owner()->ActiveInHierarchy() && !c->Owner()->Destroying();
}

// Where the character stands to use an object: the middle of its trigger volume, else the object itself.
glm::vec3 Where(const engine::GameObject& o) {
    for (const engine::Collider* c : o.GetComponents<engine::Collider>())
        if (c->IsTrigger) return o.TransformPoint(c->Center);
    return o.Position();
}

float Ground(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

int Load(const PlayerBehaviour& player) {
    return static_cast<int>(player.Ores().size());
}

bool CarriesRaw(const PlayerBehaviour& player) {
    return std::any_of(player.Ores().begin(), player.Ores().end(), [](const engine::Ref<Ore>& o) {
        return o && static_cast<int>(o->Type) <= static_cast<int>(OreType::Gold);
    });
}

bool CarriesGrade(const PlayerBehaviour& player, WorkerState grade) {
    return std::any_of(player.Workers().begin(), player.Workers().end(),
                       [grade](const engine::Ref<Worker>& w) { return w && w->State() == grade; });
}

// What the carried ore and gems sell for.
int Worth(const PlayerBehaviour& player) {
    int worth = 0;
    for (const auto* stack : {&player.Ores(), &player.Diamonds()})
        for (const engine::Ref<Ore>& o : *stack)
            if (o) worth += o->Value();
    return worth;
}

template <class T> void List(const engine::Scene& scene, std::vector<engine::Ref<T>>& out) {
    out.clear();
    for (T* t : scene.FindObjectsOfType<T>(true))
        out.emplace_back(t);
}

} // namespace

void NextAct::Gather(const engine::Scene& scene) {
    List(scene, _mines);
    List(scene, _schools);
    List(scene, _refineries);
    List(scene, _sellPoints);
    List(scene, _spawners);
    _gathered = true;
}

std::optional<NextAct::Act> NextAct::Find(const PlayerBehaviour& player) const {
    if (CarriesGrade(player, WorkerState::Rookie))
        if (auto act = Train(player)) return act;
    if (auto act = Staff(player, false)) return act;
    if (Load(player) >= player.OreCapacity() && player.OreCapacity() > 0)
        return SellLoad(player, "Sell your ore at the sell point");
    return std::nullopt;
}

int NextAct::Wanted(const PlayerBehaviour& player, WorkerState grade) const {
    int wanted = 0;
    // Up to the crew a mine opens with: past it more miners only add speed, a choice the player makes. A
    // mine shown but not bought yet counts: its crew can be trained while the money comes.
    for (const auto& ref : _mines)
        if (const MineBehaviour* mine = ref.Get(); Shown(mine) && mine->GetWorkerType() == grade) {
            const int crew = std::min(mine->GetCapacity(), MineBehaviour::RockFaceCapacity);
            wanted += std::max(0, crew - mine->WorkerCount());
        }
    for (const auto& ref : _schools)
        if (const SchoolBehaviour* school = ref.Get();
            Shown(school) && school->Active && school->UpgradeTo() == grade) {
            wanted -= school->WorkerCount();
            if (const WorkerCollect* area = school->CollectArea()) wanted -= area->Count();
        }
    for (const auto& w : player.Workers())
        if (w && w->State() == grade) --wanted;
    return wanted;
}

std::optional<NextAct::Act> NextAct::Recruit(const PlayerBehaviour& player) const {
    if (CarriesGrade(player, WorkerState::Rookie)) return std::nullopt;
    return Train(player);
}

std::optional<NextAct::Act> NextAct::Train(const PlayerBehaviour& player) const {
    const bool carried = CarriesGrade(player, WorkerState::Rookie);
    const glm::vec3 at = player.Object().Position();
    // Recruits in the crowd go to a school with a free seat, first one whose miners are wanted, then the
    // nearest. Without any, recruits are fetched only for a school that is empty and whose miners are
    // wanted: a school busy training needs no reminder.
    const SchoolBehaviour* best = nullptr;
    bool bestWanted = false;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& ref : _schools) {
        const SchoolBehaviour* school = ref.Get();
        if (!Shown(school) || !school->Active || school->WorkerCount() >= school->GetCapacity()) continue;
        const bool wanted = Wanted(player, school->UpgradeTo()) > 0;
        if (!carried) {
            const WorkerCollect* area = school->CollectArea();
            if (!wanted || school->WorkerCount() > 0 || (area && area->Count() > 0)) continue;
        }
        const float d = Ground(Where(school->Object()), at);
        if (wanted > bestWanted || (wanted == bestWanted && d < bestDistance)) {
            best = school;
            bestWanted = wanted;
            bestDistance = d;
        }
    }
    if (!best) return std::nullopt;
    const std::string name = SpokenName(best->Object().Name());
    if (carried) return Act{"Bring the recruits to the " + name, Where(best->Object())};
    const engine::GameObject* pickUp = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const auto& ref : _spawners) {
        const SpawnBehaviour* spawner = ref.Get();
        const WorkerCollect* area = Shown(spawner) ? spawner->CollectArea() : nullptr;
        if (!area || area->PickableCount() <= 0) continue;
        const float d = Ground(Where(area->Object()), at);
        if (d < nearest) {
            nearest = d;
            pickUp = &area->Object();
        }
    }
    if (!pickUp) return std::nullopt;
    return Act{"Pick up recruits for the " + name, Where(*pickUp)};
}

std::optional<NextAct::Act> NextAct::Staff(const PlayerBehaviour& player, bool earning) const {
    // An empty mine first, then one with the most room in its first crew: past it more miners only add
    // speed, and an opened mine's room, without end, would outbid every other mine whenever one miner
    // waits for it, turning the advice back and forth as miners come out of their schools.
    const MineBehaviour* best = nullptr;
    const engine::GameObject* pickUp = nullptr;
    bool carried = false;
    int bestRoom = 0;
    for (const auto& ref : _mines) {
        const MineBehaviour* mine = ref.Get();
        if (!Shown(mine) || !mine->Active) continue;
        const int room = std::min(mine->GetCapacity(), MineBehaviour::RockFaceCapacity) - mine->WorkerCount();
        if (room <= 0) continue;
        const WorkerState grade = mine->GetWorkerType();
        const bool inCrowd =
            std::any_of(player.Workers().begin(), player.Workers().end(),
                        [grade](const engine::Ref<Worker>& w) { return w && w->State() == grade; });
        const engine::GameObject* waiting = nullptr;
        if (!inCrowd)
            for (const auto& s : _schools) {
                const SchoolBehaviour* school = s.Get();
                const WorkerCollect* area = Shown(school) && school->Active ? school->CollectArea() : nullptr;
                if (area && school->UpgradeTo() == grade && area->PickableCount() > 0) {
                    waiting = &area->Object();
                    break;
                }
            }
        if (!inCrowd && !waiting) continue;
        const int score = mine->WorkerCount() == 0 ? std::numeric_limits<int>::max() : room;
        if (score > bestRoom) {
            bestRoom = score;
            best = mine;
            pickUp = waiting;
            carried = inCrowd;
        }
    }
    if (!best) return std::nullopt;
    const std::string name = SpokenName(best->Object().Name());
    if (earning) return Act{"staff the " + name, carried ? Where(best->Object()) : Where(*pickUp)};
    if (carried) return Act{"Bring the miners to the " + name, Where(best->Object())};
    return Act{"Pick up miners for the " + name, Where(*pickUp)};
}

std::optional<NextAct::Act> NextAct::CollectFullPile(const PlayerBehaviour& player) const {
    if (Load(player) >= player.OreCapacity()) return std::nullopt;
    for (const auto& ref : _mines) {
        const MineBehaviour* mine = ref.Get();
        const OreCollect* pile = Shown(mine) && mine->Active ? mine->OreCollectArea() : nullptr;
        if (pile && pile->OreCapacity() > 0 && pile->Full())
            return Act{"Collect the ore at the " + SpokenName(mine->Object().Name()), Where(pile->Object())};
    }
    for (const auto& ref : _refineries) {
        const RefineryBehaviour* refinery = ref.Get();
        const OreCollect* pile = Shown(refinery) && refinery->Active ? refinery->OreCollectArea() : nullptr;
        if (pile && pile->OreCapacity() > 0 && pile->Full())
            return Act{"Collect the refined ore", Where(pile->Object())};
    }
    return std::nullopt;
}

std::optional<NextAct::Act> NextAct::SellLoad(const PlayerBehaviour& player, const std::string& text) const {
    const glm::vec3 at = player.Object().Position();
    const SellBehaviour* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& ref : _sellPoints) {
        const SellBehaviour* sell = ref.Get();
        if (!Shown(sell)) continue;
        const float d = Ground(Where(sell->Object()), at);
        if (d < best) {
            best = d;
            nearest = sell;
        }
    }
    if (!nearest) return std::nullopt;
    return Act{text, Where(nearest->Object())};
}

std::optional<NextAct::Act> NextAct::Earn(const PlayerBehaviour& player, int more) const {
    // Miners waiting for a mine earn more than any one load.
    if (auto act = Staff(player, true)) return act;
    // A load is sold once it pays what is missing or is full; until then the player keeps collecting, and
    // is not sent away from the pile with its first piece.
    const bool loaded = Load(player) > 0 || !player.Diamonds().empty();
    if (loaded && (Worth(player) >= more || Load(player) >= player.OreCapacity()))
        return SellLoad(player, "sell your ore");
    // The pile with the most ore; of none, the first working mine, where ore will come.
    const engine::GameObject* best = nullptr;
    std::string name;
    int most = 0;
    const auto consider = [&](const OreCollect* pile, const std::string& owner) {
        if (!pile) return;
        const int n = pile->Count() + pile->DiamondCount();
        if (n > most || (!best && n == most)) {
            most = n;
            best = &pile->Object();
            name = owner;
        }
    };
    for (const auto& ref : _mines)
        if (const MineBehaviour* mine = ref.Get(); Shown(mine) && mine->Active && mine->WorkerCount() > 0)
            consider(mine->OreCollectArea(), "the " + SpokenName(mine->Object().Name()));
    for (const auto& ref : _refineries)
        if (const RefineryBehaviour* refinery = ref.Get(); Shown(refinery) && refinery->Active)
            if (const OreCollect* pile = refinery->OreCollectArea(); pile && pile->Count() > 0)
                consider(pile, "the refinery");
    if (loaded && most == 0) return SellLoad(player, "sell your ore");
    if (!best) return std::nullopt;
    return Act{"get ore at " + name, Where(*best)};
}

std::optional<NextAct::Act> NextAct::AtFullRefinery(const PlayerBehaviour& player) const {
    if (!CarriesRaw(player)) return std::nullopt;
    const glm::vec3 at = player.Object().Position();
    for (const auto& ref : _refineries) {
        const RefineryBehaviour* refinery = ref.Get();
        if (!Shown(refinery) || !refinery->Active || !refinery->Full()) continue;
        if (Ground(Where(refinery->Object()), at) > IntakeReach) continue;
        if (const OreCollect* pile = refinery->OreCollectArea())
            return Act{"Refinery full: take its refined ore", Where(pile->Object())};
    }
    return std::nullopt;
}

} // namespace Vantrel::Quarrow
