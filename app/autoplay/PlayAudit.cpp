/*
 * Checks each change of a level, a purchase or the tier against what was on offer one frame
 * earlier. AfterFrame finds the running level, Look takes a snapshot of it, and Judge hands the
 * old and new offers pair by pair to Compare, which reports through Fault. Two snapshots take
 * turns, and have_ says whether the older one can be judged against. AfterFrame has to run after
 * every frame: with one left out, two proper steps would look like a single jump.
 */
#include "app/autoplay/PlayAudit.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/SpawnBehaviour.h"
#include "facilities/TaskActivate.h"
#include "facilities/TaskBehaviour.h"
#include "facilities/TaskUpgrade.h"
#include "facilities/TaskUpgradeUI.h"
#include "level/LevelBehaviour.h"
#include "player/PlayerBehaviour.h"

#include <cstdio>

namespace quarrow {

using namespace Vantrel::Quarrow;

namespace {

// A long run with a fault in it would print it every frame.
constexpr int kMostLines = 20;

// Null counts as not shown, so a pad or panel that a place lacks is simply not for sale.
bool Shown(const engine::Component* c) {
    return c && c->Owner()->ActiveInHierarchy();
}
bool PadOpen(const TaskUpgrade* pad) {
    return Shown(pad) && !pad->Max();
}
bool PanelOpen(const TaskUpgradeUI* panel) {
    return Shown(panel) && panel->IsOpen();
}

} // namespace

// An empty reference still fills its slot, with a default offer, so that index i means the same
// place in both snapshots. `before` and `s` must be different objects, since `s` is overwritten
// while `before` is read.
bool PlayAudit::Look(const Kestrum::LevelBehaviour& level, int tier, const Seen& before, Seen& s) {
    bool moved = tier != before.tier;
    // Offer i of a list, noting whether its level moved since the frame before.
    auto put = [&moved](std::vector<Offer>& list, std::size_t i, Offer offer,
                        const std::vector<Offer>& last) {
        list[i] = offer;
        // A slot the last list did not have yet has nothing to be compared with and is no move.
        if (i < last.size() && last[i].level != offer.level) moved = true;
    };
    s.tier = tier;
    const auto& tasks = level.Tasks();
    s.taskPurchases.resize(tasks.size());
    s.taskLevels.resize(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const TaskBehaviour* t = tasks[i].Get();
        // A purchase is kept as a level of 0 or 1, so Compare can treat buying like any other
        // single step up.
        put(s.taskPurchases, i,
            t ? Offer{Shown(t) && !t->Active && PadOpen(t->GetActivateArea()), t->Active ? 1 : 0} : Offer{},
            before.taskPurchases);
        // Levels are for sale only once the place is bought, so a level that rises in the very
        // frame of the purchase counts as a fault.
        put(s.taskLevels, i,
            t ? Offer{t->Active && PadOpen(t->GetUpgradeArea()) && t->GetLevel() < t->MaxLevel(),
                      t->GetLevel()}
              : Offer{},
            before.taskLevels);
    }
    const auto& refineries = level.Refineries();
    s.refineries.resize(refineries.size());
    for (std::size_t i = 0; i < refineries.size(); ++i) {
        const RefineryBehaviour* r = refineries[i].Get();
        put(s.refineries, i,
            r ? Offer{Shown(r) && !r->Active && PadOpen(r->GetActivateArea()), r->Active ? 1 : 0} : Offer{},
            before.refineries);
    }
    const auto& spawns = level.SpawnAreas();
    s.spawnLevels.resize(spawns.size());
    s.spawnSpeeds.resize(spawns.size());
    for (std::size_t i = 0; i < spawns.size(); ++i) {
        const SpawnBehaviour* sp = spawns[i].Get();
        // Both spawner upgrades are sold through one panel, and only while it is open.
        const bool open = sp && Shown(sp) && PanelOpen(sp->UpgradeArea());
        put(s.spawnLevels, i, sp ? Offer{open && sp->Level() < sp->MaxLevel(), sp->Level()} : Offer{},
            before.spawnLevels);
        put(s.spawnSpeeds, i,
            sp ? Offer{open && sp->SpeedLevel() < sp->MaxSpeedLevel(), sp->SpeedLevel()} : Offer{},
            before.spawnSpeeds);
    }
    // The snapshot still holds older values; without this, a level with no player would keep a
    // stale offer.
    s.carry = {};
    s.speed = {};
    if (const PlayerBehaviour* p = level.Player()) {
        const bool open = PanelOpen(p->UpgradeArea());
        s.carry = {open && p->CarryLevel() < p->MaxCarryLevel(), p->CarryLevel()};
        s.speed = {open && p->SpeedLevel() < p->MaxSpeedLevel(), p->SpeedLevel()};
    }
    // The player's two offers do not go through put, so their moves are added here.
    return moved || s.carry.level != before.carry.level || s.speed.level != before.speed.level;
}

// Faults past the print limit are still counted, so Faults() gives the full number. The flush gets
// the line out even if the process is killed right after.
void PlayAudit::Fault(const std::string& what) {
    if (++faults_ > kMostLines) return;
    std::printf("audit: %.2f s  %s\n", engine::Time::Now(), what.c_str());
    std::fflush(stdout);
}

// From level 2 while for sale, 3 passes and 4 is a fault; from 2 while not for sale, 3 is a fault
// too. A drop is a fault whatever was on offer.
void PlayAudit::Compare(const char* what, std::size_t index, const Offer& before, const Offer& now) {
    // Checked every frame: the name is put together only for a fault.
    const bool back = now.level < before.level;
    const bool unsold = now.level > before.level && (!before.forSale || now.level > before.level + 1);
    if (!back && !unsold) return;
    std::string name = what;
    if (index != kNoIndex) name += " " + std::to_string(index);
    if (back)
        Fault(name + " went back from " + std::to_string(before.level) + " to " + std::to_string(now.level));
    // One step a frame, and only of what was on offer.
    if (unsold)
        Fault(name + " rose from " + std::to_string(before.level) + " to " + std::to_string(now.level) +
              " without being for sale");
}

void PlayAudit::Compare(const char* what, const std::vector<Offer>& before, const std::vector<Offer>& now) {
    // Only slots present in both frames are compared, as the lists may differ in length.
    for (std::size_t i = 0; i < now.size() && i < before.size(); ++i)
        Compare(what, i, before[i], now[i]);
}

void PlayAudit::Judge(const Seen& last, const Seen& now) {
    Compare("facility purchase", last.taskPurchases, now.taskPurchases);
    Compare("facility level", last.taskLevels, now.taskLevels);
    Compare("refinery purchase", last.refineries, now.refineries);
    Compare("spawner level", last.spawnLevels, now.spawnLevels);
    Compare("spawner speed", last.spawnSpeeds, now.spawnSpeeds);
    Compare("player carry level", kNoIndex, last.carry, now.carry);
    Compare("player speed level", kNoIndex, last.speed, now.speed);
    // The tier rises by buying the facility of the tier.
    if (now.tier != last.tier) {
        // Tier 2 to 3 passes if some facility went from 0 to 1 in the same frame; 2 to 4, or 3
        // back to 2, is a fault even then.
        bool bought = false;
        for (std::size_t i = 0; i < now.taskPurchases.size() && i < last.taskPurchases.size(); ++i)
            bought = bought || (now.taskPurchases[i].level != 0 && last.taskPurchases[i].level == 0);
        if (now.tier != last.tier + 1 || !bought)
            Fault("tier went from " + std::to_string(last.tier) + " to " + std::to_string(now.tier) +
                  " without the purchase of a facility");
    }
}

void PlayAudit::AfterFrame() {
    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    if (!game) return;
    // The money is tested before the level is looked up, so it is watched without one as well.
    // Money that stays below zero counts as a new fault each frame.
    if (game->MoneyAmount() < 0) Fault("money " + std::to_string(game->MoneyAmount()));
    if (game->MoneyInPayments() < 0) Fault("money in payments " + std::to_string(game->MoneyInPayments()));
    const engine::GameObject* root = game->LevelTransform();
    const Kestrum::LevelBehaviour* level = root ? root->GetComponent<Kestrum::LevelBehaviour>() : nullptr;
    // Judged from the frame after the level's restore, which sets every level and purchase at once.
    if (!level || !level->Started()) {
        // The next frame with a started level then only fills a snapshot and is not judged.
        have_ = false;
        return;
    }
    // Another level has its own places, so its first snapshot must not be compared with the old
    // level's.
    if (!(level_ == level)) {
        level_.Reset(level);
        have_ = false;
    }
    // Nothing is judged in a frame in which no level and not the tier moved: every fault is a move.
    const Seen& last = seen_[last_];
    Seen& now = seen_[1 - last_];
    // Look stands first because it must fill the snapshot even when have_ is false; the other way
    // round, the first frame would leave nothing to compare with.
    if (Look(*level, game->PlayerTier(), last, now) && have_) Judge(last, now);
    last_ = 1 - last_;
    have_ = true;
}

} // namespace quarrow
