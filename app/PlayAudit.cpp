/*
 * Checks after each frame that money is not negative and that purchases, levels and the tier move
 * only as buying allows. AfterFrame has Look take a snapshot, and Judge compares it with the
 * previous one. An Offer pairs a level with whether its next step could be bought at that moment.
 * Faults are printed and the run goes on. The two snapshots swap places each frame, and have_ says
 * whether last_ holds one fit to compare with.
 */
#include "app/PlayAudit.h"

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
#include <utility>

namespace quarrow {

using namespace Vantrel::Quarrow;

namespace {

// A long run with a fault in it would print it every frame.
constexpr int kMostLines = 20;

// Null counts as not shown, so the checks below can take missing pads and panels directly.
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

void PlayAudit::Look(const Kestrum::LevelBehaviour& level, int tier, Seen& s) {
    // Into the lists of two frames ago, so that a frame allocates nothing.
    s.tier = tier;
    s.tasksActive.clear();
    s.taskPurchases.clear();
    s.taskLevels.clear();
    s.refineries.clear();
    s.spawnLevels.clear();
    s.spawnSpeeds.clear();
    s.carry = {};
    s.speed = {};
    for (const auto& ref : level.Tasks()) {
        const TaskBehaviour* t = ref.Get();
        // A missing facility still takes a place in each list, so the same index means the same
        // facility in both snapshots.
        if (!t) {
            s.tasksActive.push_back(false);
            s.taskPurchases.push_back({});
            s.taskLevels.push_back({});
            continue;
        }
        s.tasksActive.push_back(t->Active);
        // A purchase is treated as a level that goes from 0 to 1, so the same comparison serves
        // for it and for real levels.
        s.taskPurchases.push_back(
            {Shown(t) && !t->Active && PadOpen(t->GetActivateArea()), t->Active ? 1 : 0});
        s.taskLevels.push_back(
            {t->Active && PadOpen(t->GetUpgradeArea()) && t->GetLevel() < t->MaxLevel(), t->GetLevel()});
    }
    for (const auto& ref : level.Refineries()) {
        const RefineryBehaviour* r = ref.Get();
        s.refineries.push_back(
            r ? Offer{Shown(r) && !r->Active && PadOpen(r->GetActivateArea()), r->Active ? 1 : 0} : Offer{});
    }
    for (const auto& ref : level.SpawnAreas()) {
        const SpawnBehaviour* sp = ref.Get();
        // One panel sells both the level and the speed, so they share this condition, but each
        // stops at its own maximum.
        const bool open = sp && Shown(sp) && PanelOpen(sp->UpgradeArea());
        s.spawnLevels.push_back(sp ? Offer{open && sp->Level() < sp->MaxLevel(), sp->Level()} : Offer{});
        s.spawnSpeeds.push_back(sp ? Offer{open && sp->SpeedLevel() < sp->MaxSpeedLevel(), sp->SpeedLevel()}
                                   : Offer{});
    }
    if (const PlayerBehaviour* p = level.Player()) {
        const bool open = PanelOpen(p->UpgradeArea());
        s.carry = {open && p->CarryLevel() < p->MaxCarryLevel(), p->CarryLevel()};
        s.speed = {open && p->SpeedLevel() < p->MaxSpeedLevel(), p->SpeedLevel()};
    }
}

void PlayAudit::Fault(const std::string& what) {
    // Faults go on being counted past the limit, but only the first 20 are printed. The flush
    // below gets each line out even if the process is killed soon after.
    if (++faults_ > kMostLines) return;
    std::printf("audit: %.2f s  %s\n", engine::Time::Now(), what.c_str());
    std::fflush(stdout);
}

void PlayAudit::Compare(const char* what, std::size_t index, const Offer& before, const Offer& now) {
    // Checked every frame: the name is put together only for a fault.
    const bool back = now.level < before.level;
    // If level 2 was on offer, 3 is fine but 4 is a fault; if it was not on offer, 3 is a fault
    // too.
    const bool unsold = now.level > before.level && (!before.forSale || now.level > before.level + 1);
    if (!back && !unsold) return;
    std::string name = what;
    // kNoIndex marks things that exist once, such as the player's levels, whose names carry no
    // number.
    if (index != kNoIndex) name += " " + std::to_string(index);
    if (back)
        Fault(name + " went back from " + std::to_string(before.level) + " to " + std::to_string(now.level));
    // One step a frame, and only of what was on offer.
    if (unsold)
        Fault(name + " rose from " + std::to_string(before.level) + " to " + std::to_string(now.level) +
              " without being for sale");
}

void PlayAudit::Compare(const char* what, const std::vector<Offer>& before, const std::vector<Offer>& now) {
    // Only positions that both lists have are compared.
    for (std::size_t i = 0; i < now.size() && i < before.size(); ++i)
        Compare(what, i, before[i], now[i]);
}

// What counts is the offer in the earlier snapshot, since a purchase can itself close the offer,
// for instance on reaching the highest level.
void PlayAudit::Judge(const Seen& now) {
    Compare("facility purchase", last_.taskPurchases, now.taskPurchases);
    Compare("facility level", last_.taskLevels, now.taskLevels);
    Compare("refinery purchase", last_.refineries, now.refineries);
    Compare("spawner level", last_.spawnLevels, now.spawnLevels);
    Compare("spawner speed", last_.spawnSpeeds, now.spawnSpeeds);
    Compare("player carry level", kNoIndex, last_.carry, now.carry);
    Compare("player speed level", kNoIndex, last_.speed, now.speed);
    // The tier rises by buying the facility of the tier.
    if (now.tier != last_.tier) {
        bool bought = false;
        for (std::size_t i = 0; i < now.tasksActive.size() && i < last_.tasksActive.size(); ++i)
            bought = bought || (now.tasksActive[i] && !last_.tasksActive[i]);
        // From tier 2 only tier 3 passes, and only if some facility has become active since the
        // last snapshot.
        if (now.tier != last_.tier + 1 || !bought)
            Fault("tier went from " + std::to_string(last_.tier) + " to " + std::to_string(now.tier) +
                  " without the purchase of a facility");
    }
}

void PlayAudit::AfterFrame() {
    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    if (!game) return;
    // The money checks need only the game manager, so they run even while no level has started.
    if (game->MoneyAmount() < 0) Fault("money " + std::to_string(game->MoneyAmount()));
    if (game->MoneyInPayments() < 0) Fault("money in payments " + std::to_string(game->MoneyInPayments()));
    const engine::GameObject* root = game->LevelTransform();
    const Kestrum::LevelBehaviour* level = root ? root->GetComponent<Kestrum::LevelBehaviour>() : nullptr;
    // Judged from the frame after the level's restore, which sets every level and purchase at once.
    if (!level || !level->Started()) {
        have_ = false;
        return;
    }
    // Another level has its own facilities, so its first snapshot is only stored and comparing
    // starts a frame later.
    if (!(level_ == level)) {
        level_.Reset(level);
        have_ = false;
    }
    Look(*level, game->PlayerTier(), now_);
    if (have_) Judge(now_);
    // now_ is left with the older snapshot, which the next Look overwrites.
    std::swap(last_, now_);
    have_ = true;
}

} // namespace quarrow
