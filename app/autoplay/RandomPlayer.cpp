/*
 * Plays by weighted chance instead of by plan. Choose lists everything that can be done in the
 * level right now, each with a weight and a closure, then draws one and runs it. The closure sets
 * a goal, through Visit for a place, VisitPanel for an upgrade panel, or SetGoal for a pause.
 * While the character stands at a panel, AtGoal times the taps and TapPanel picks the button;
 * panel_, panelTaps_, nextPanelTap_ and panelDone_ carry that visit from frame to frame.
 */
#include "app/autoplay/RandomPlayer.h"

#include "core/GameManager.h"
#include "core/Ore.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/components/Ui.h"
#include "facilities/MineBehaviour.h"
#include "facilities/OreCollect.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/SchoolBehaviour.h"
#include "facilities/SellBehaviour.h"
#include "facilities/SpawnBehaviour.h"
#include "facilities/TaskActivate.h"
#include "facilities/TaskBehaviour.h"
#include "facilities/TaskUpgrade.h"
#include "facilities/TaskUpgradeUI.h"
#include "facilities/WorkerCollect.h"
#include "level/LevelBehaviour.h"
#include "player/PlayerBehaviour.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace quarrow {

using namespace Vantrel::Quarrow;
using namespace autoplay;

namespace {

// How much more likely a place is chosen than another. Errands that move ore, workers or money along
// come first; a pad that cannot be paid yet, a panel or a pause now and then.
constexpr double kErrand = 3.0;
// Weights matter only against each other: a purchase right at hand (4.0) is drawn eight times as
// often as a pause (0.5).
constexpr double kPurchase = 4.0;
constexpr double kUpgrade = 1.5;
constexpr double kOutOfReach = 0.3; // a pad dearer than the money
constexpr double kPanel = 0.4;      // a panel with nothing the money pays
constexpr double kPointless = 0.2;  // workers nobody bought a place for yet
constexpr double kPause = 0.5;
constexpr float kReach = 100.0f; // pixels: the joystick's radius is 110
constexpr float kNear = 15.0f;   // metres: a place this far away is chosen half as often

// Goes by the state each worker has now and skips empty references, so the sum over all grades can
// be less than the list's size.
int Carried(const PlayerBehaviour& p, WorkerState grade) {
    int n = 0;
    for (const auto& w : p.Workers())
        if (const Worker* worker = w.Get(); worker && worker->State() == grade) ++n;
    return n;
}

int RawOres(const PlayerBehaviour& p) {
    int n = 0;
    // Leans on the numeric order of the ore types: values up to 2 count as raw, so reordering them
    // would change what is taken to a refinery.
    for (const auto& o : p.Ores())
        if (const Ore* ore = o.Get(); ore && static_cast<int>(ore->Type) <= 2) ++n;
    return n;
}

bool OreFull(const PlayerBehaviour& p) {
    // At least, not equal: a load above the capacity is full too.
    return static_cast<int>(p.Ores().size()) >= p.OreCapacity();
}

// Something on the pile that the player can take.
bool Takeable(const OreCollect& area, const PlayerBehaviour& p) {
    // Ore and diamonds have separate room, so a full load of ore does not keep the player from a
    // pile with diamonds.
    return (area.Count() > 0 && !OreFull(p)) || (area.DiamondCount() > 0 && !p.DiamondFull());
}

} // namespace

RandomPlayer::RandomPlayer(Options options, std::uint64_t seed)
    : Autoplay(std::move(options)), random_(seed) {}

double RandomPlayer::Uniform() {
    // From the generator's bits, not a library distribution: the same on every standard library.
    return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

double RandomPlayer::ScreenDelay() {
    return Between(0.2, 6.0);
}

float RandomPlayer::DragLength(float distance) {
    // Eases off near the goal like the marker player, but never drags further than this goal's drag.
    return kReach * std::min(drag_, std::clamp(distance / 1.2f, 0.3f, 1.0f));
}

double RandomPlayer::CarelessStay() {
    // Three stays in ten are short and may end before the errand is finished; the others leave it
    // 6 to 20 seconds.
    return Chance(0.3) ? Between(0.1, 2.5) : Between(6.0, 20.0);
}

// Ends when `done` says so, when the player is gone, or when `stay` seconds have passed since
// arrival, whichever comes first. `done` may be empty, which leaves the stay alone to decide. The
// target is shifted up to 0.3 m from the middle, so repeated visits do not all end on one spot.
void RandomPlayer::Visit(std::string what, const engine::Component* where, std::function<bool()> done,
                         double stay) {
    const double angle = Between(0.0, 6.283185307179586);
    const double off = Between(0.0, 0.3);
    const glm::vec3 target = At(where) + glm::vec3(std::cos(angle) * off, 0.0, std::sin(angle) * off);
    constexpr float radius = 0.5f;
    // Shared because a std::function copies its captures: every copy of the goal's check has to
    // see the same arrival time. Below zero means not there yet.
    auto arrived = std::make_shared<double>(-1.0);
    engine::Ref<PlayerBehaviour> player;
    if (auto* game = Kestrum::GameManager::Instance())
        if (engine::GameObject* root = game->LevelTransform())
            if (auto* level = root->GetComponent<Kestrum::LevelBehaviour>()) player.Reset(level->Player());
    SetGoal(
        std::move(what), target,
        [done = std::move(done), arrived, player, target, stay] {
            if (done && done()) return true;
            const PlayerBehaviour* p = player.Get();
            if (!p) return true;
            const double now = engine::Time::Now();
            // Noted once only, so being pushed out of the radius and coming back does not start
            // the stay again.
            if (*arrived < 0.0 && Flat(p->Owner()->Position(), target) <= radius) *arrived = now;
            return *arrived >= 0.0 && now - *arrived > stay;
        },
        30.0, radius);
}

// The panel's state is reset before Visit, whose check reads panelDone_; a value left from the
// last panel would end this visit at once.
void RandomPlayer::VisitPanel(std::string what, TaskUpgradeUI* panel) {
    panel_.Reset(panel);
    // The cast cuts off the fraction, giving 0, 1, 2 or 3 taps at nearly equal odds. With 0, the
    // first turn already ends the visit.
    panelTaps_ = static_cast<int>(Between(0.0, 3.99));
    // Below zero tells AtGoal that the wait before the first tap has not been drawn yet.
    nextPanelTap_ = -1.0;
    panelDone_ = false;
    // A panel opens on entry: now and then the player walks off before it has even opened.
    Visit(
        std::move(what), panel, [this] { return panelDone_; }, Chance(0.15) ? Between(0.0, 0.5) : 30.0);
}

// Uses up one turn and taps at most one button. Buttons are matched by the panel they target and
// the name of the method they call, so renaming one of those methods means changing it here too.
void RandomPlayer::TapPanel(TaskUpgradeUI& panel) {
    std::vector<engine::UiButton*> level, speed, close;
    if (const engine::Scene* scene = engine::Scene::Active())
        for (engine::UiButton* b : scene->FindObjectsOfType<engine::UiButton>())
            if (b->Target.Get() == &panel && b->IsActiveAndEnabled()) {
                if (b->Method == "OnUpgradeLevel") level.push_back(b);
                if (b->Method == "OnUpgradeSpeed") speed.push_back(b);
                if (b->Method == "ClosePanel") close.push_back(b);
            }
    std::vector<engine::UiButton*>* pick = nullptr;
    if (panelTaps_ > 0) {
        --panelTaps_;
        pick = Chance(0.55) ? &level : &speed;
        // Falls back to the other kind when the drawn one has no usable button; if both are empty,
        // the turn passes without a tap.
        if (pick->empty()) pick = pick == &level ? &speed : &level;
    } else {
        // Done with it: closes it, or just walks away.
        panelDone_ = true;
        if (Chance(0.5)) pick = &close;
    }
    if (!pick || pick->empty()) return;
    if (auto* rect = pick->front()->Owner()->GetComponent<engine::UiRect>()) Tap(rect->Rect().Center());
}

// The stick is let go first, since steering and tapping share one pointer.
void RandomPlayer::AtGoal() {
    Release();
    TaskUpgradeUI* panel = panel_.Get();
    if (!panel || panelDone_ || !panel->IsOpen()) return;
    const double now = engine::Time::Now();
    // The wait starts when the panel is first seen open, not on arrival, so there is a pause
    // before the first tap however long the opening takes.
    if (nextPanelTap_ < 0.0) nextPanelTap_ = now + Between(0.2, 2.5);
    if (now < nextPanelTap_) return;
    nextPanelTap_ = now + Between(0.3, 3.0);
    TapPanel(*panel);
}

// False only when there is no player to move; otherwise the pause is always on offer and some goal
// is set.
bool RandomPlayer::Choose() {
    // Let go before anything is drawn, so that AtGoal taps nothing at a goal that is not a panel;
    // VisitPanel sets it again.
    panel_.Reset();
    auto* game = Kestrum::GameManager::Instance();
    engine::GameObject* root = game ? game->LevelTransform() : nullptr;
    auto* level = root ? root->GetComponent<Kestrum::LevelBehaviour>() : nullptr;
    PlayerBehaviour* player = level ? level->Player() : nullptr;
    if (!player) return false;
    const int money = game->MoneyAmount();
    // Drawn once per goal, so the walk keeps one pace: seven times in ten a brisk one, else a slow
    // one.
    drag_ = static_cast<float>(Chance(0.7) ? Between(0.6, 1.0) : Between(0.15, 0.6));
    // The goals' checks run in later frames, so they hold this reference and count as done once
    // the player is gone.
    const engine::Ref<PlayerBehaviour> me(player);

    struct Option {
        double weight;
        glm::vec3 where;
        // Run only for the option drawn, so listing the others sets no goal.
        std::function<void()> go;
    };
    const glm::vec3 here = player->Owner()->Position();
    std::vector<Option> options;
    auto offer = [&](double weight, const engine::Component* where, std::function<void()> go) {
        // Without a place the option lies where the player stands, and distance does not lower its
        // weight.
        options.push_back({weight, where ? At(where) : here, std::move(go)});
    };
    auto pad = [&](const std::string& what, TaskUpgrade* p, double weight, std::function<bool()> bought) {
        if (!Shown(p) || p->Max()) return;
        // What is left to pay goes before the full price: with 40 of 100 left and 50 in hand, the
        // pad is within reach.
        const int cost = p->GetRemainingCost() > 0 ? p->GetRemainingCost() : p->GetUpgradeCost();
        // Now and then the player walks off while the pad is still taking the money.
        const double stay = Chance(0.25) ? Between(0.0, 1.3) : 8.0;
        offer(cost <= money ? weight : kOutOfReach, p, [=, this] { Visit(what, p, bought, stay); });
    };

    // Workers are worth fetching for a bought place with room for their grade.
    auto wanted = [&](WorkerState grade) {
        // One bought place with room is enough; how many are wanted does not raise the weight.
        for (const auto& ref : level->Tasks())
            if (const TaskBehaviour* t = ref.Get();
                t && t->Active && t->GetWorkerType() == grade && t->WorkerCount() < t->GetCapacity())
                return kErrand;
        return kPointless;
    };
    // A panel with an upgrade the money pays is as tempting as an upgrade pad.
    auto panelWeight = [money](const TaskUpgradeUI& panel) {
        const bool affordable = (!panel.LevelMax() && panel.LevelCost() <= money) ||
                                (!panel.SpeedMax() && panel.SpeedCost() <= money);
        return affordable ? kUpgrade : kPanel;
    };
    // A full load wants to go somewhere.
    const double unload = OreFull(*player) ? 2.0 * kErrand : kErrand;

    for (const auto& ref : level->SpawnAreas()) {
        SpawnBehaviour* s = ref.Get();
        if (!Shown(s)) continue;
        WorkerCollect* area = s->CollectArea();
        if (Shown(area) && area->PickableCount() > 0 && !player->WorkerFull())
            offer(wanted(WorkerState::Rookie), area, [=, this] {
                Visit(
                    "rookies", area,
                    [me, area] { return !me || me->WorkerFull() || area->PickableCount() == 0; },
                    CarelessStay());
            });
        if (TaskUpgradeUI* panel = s->UpgradeArea(); Shown(panel))
            offer(panelWeight(*panel), panel, [=, this] { VisitPanel("spawner panel", panel); });
    }
    if (TaskUpgradeUI* panel = player->UpgradeArea(); Shown(panel))
        offer(panelWeight(*panel), panel, [=, this] { VisitPanel("player panel", panel); });

    for (const auto& ref : level->Tasks()) {
        TaskBehaviour* t = ref.Get();
        if (!Shown(t)) continue;
        const std::string name = t->Owner()->Name();
        if (!t->Active) {
            pad("buy " + name, t->GetActivateArea(), kPurchase, [t] { return t->Active; });
            continue;
        }
        // The level at the time of choosing is kept in the check, so the visit ends at the first
        // change and does not go on to pay for another.
        const int level0 = t->GetLevel();
        pad("upgrade " + name, t->GetUpgradeArea(), kUpgrade,
            [t, level0] { return t->GetLevel() != level0; });
        const WorkerState grade = t->GetWorkerType();
        if (Carried(*player, grade) > 0 && t->WorkerCount() < t->GetCapacity())
            offer(kErrand, t, [=, this] {
                Visit(
                    "hand over to " + name, t,
                    [me, t, grade] {
                        return !me || Carried(*me, grade) == 0 || t->WorkerCount() >= t->GetCapacity();
                    },
                    CarelessStay());
            });
        // A school is a task as well, so this comes on top of its pad and the handing over of
        // workers. Its miners are weighed by the grade it turns out, not the one it takes in.
        if (auto* school = dynamic_cast<SchoolBehaviour*>(t)) {
            WorkerCollect* area = school->CollectArea();
            if (Shown(area) && area->PickableCount() > 0 && !player->WorkerFull())
                offer(wanted(school->UpgradeTo()), area, [=, this] {
                    Visit(
                        "miners from " + name, area,
                        [me, area] { return !me || me->WorkerFull() || area->PickableCount() == 0; },
                        CarelessStay());
                });
        }
        if (auto* mine = dynamic_cast<MineBehaviour*>(t)) {
            OreCollect* area = mine->OreCollectArea();
            if (Shown(area) && Takeable(*area, *player))
                offer(kErrand, area, [=, this] {
                    Visit(
                        "ore of " + name, area, [me, area] { return !me || !Takeable(*area, *me); },
                        CarelessStay());
                });
        }
    }

    for (const auto& ref : level->Refineries()) {
        RefineryBehaviour* r = ref.Get();
        if (!Shown(r)) continue;
        if (!r->Active) {
            pad("buy refinery", r->GetActivateArea(), kPurchase, [r] { return r->Active; });
            continue;
        }
        // Only raw ore makes the trip worthwhile; a load of refined ore or diamonds alone leads to
        // the sell points instead.
        if (RawOres(*player) > 0 && !r->Full())
            offer(unload, r, [=, this] {
                Visit(
                    "refine", r, [me, r] { return !me || RawOres(*me) == 0 || r->Full(); }, CarelessStay());
            });
        OreCollect* area = r->OreCollectArea();
        if (Shown(area) && Takeable(*area, *player))
            offer(kErrand, area, [=, this] {
                Visit(
                    "refined ore", area, [me, area] { return !me || !Takeable(*area, *me); }, CarelessStay());
            });
    }

    // With empty hands the sell check would be met at once, so selling is not offered at all.
    if (!player->Ores().empty() || !player->Diamonds().empty())
        for (const auto& ref : level->SellAreas()) {
            SellBehaviour* s = ref.Get();
            if (!Shown(s)) continue;
            offer(unload, s, [=, this] {
                Visit(
                    "sell", s, [me] { return !me || (me->Ores().empty() && me->Diamonds().empty()); },
                    CarelessStay());
            });
        }

    // Offered every time, so the list is never empty and the total is above zero. The radius of
    // 1000 m puts the player at the goal from the start, and the longest wait, 8 seconds, stays
    // below the limit of 10.
    offer(kPause, nullptr, [=, this] {
        const double until = engine::Time::Now() + Between(0.5, 8.0);
        SetGoal(
            "wait", player->Owner()->Position(), [until] { return engine::Time::Now() >= until; }, 10.0,
            1000.0f);
    });

    double total = 0.0;
    for (Option& o : options) {
        // Nearer things come to mind first.
        o.weight /= 1.0 + Flat(here, o.where) / kNear;
        total += o.weight;
    }
    // With weights 3.0, 1.0 and 0.5, a draw of 0.7 gives 3.15; taking off 3.0 leaves 0.15, taking
    // off 1.0 goes below zero, and the second option is run.
    double pick = Uniform() * total;
    for (const Option& o : options) {
        pick -= o.weight;
        if (pick < 0.0) {
            o.go();
            return true;
        }
    }
    // Rounding in the subtractions can leave the pick at zero or just above after the last option;
    // the pause, added last, is taken then.
    options.back().go();
    return true;
}

} // namespace quarrow
