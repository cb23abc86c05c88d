#include "app/autoplay/Autoplay.h"

#include "core/GameManager.h"
#include "core/Ore.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/components/Cameras.h"
#include "engine/components/Collider.h"
#include "engine/components/Rigidbody.h"
#include "engine/components/Ui.h"
#include "engine/math/Math.h"
#include "facilities/MineBehaviour.h"
#include "facilities/OreCollect.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/SchoolBehaviour.h"
#include "facilities/SellBehaviour.h"
#include "facilities/SiteCompletion.h"
#include "facilities/SpawnBehaviour.h"
#include "facilities/TaskActivate.h"
#include "facilities/TaskBehaviour.h"
#include "facilities/TaskUpgradeUI.h"
#include "facilities/WorkerCollect.h"
#include "level/LevelBehaviour.h"
#include "navigation/Worker.h"
#include "player/InputController.h"
#include "player/PlayerBehaviour.h"
#include "presentation/TutorialArrow.h"
#include "presentation/TutorialController.h"
#include "presentation/TutorialStage.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string_view>

namespace quarrow {

using namespace Vantrel::Quarrow;

namespace autoplay {

bool Shown(const engine::Component* c) {
    return c && c->Owner()->ActiveInHierarchy();
}
glm::vec3 At(const engine::Component* c) {
    const engine::GameObject& o = *c->Owner();
    if (auto* col = o.GetComponent<engine::Collider>()) return o.TransformPoint(col->Center);
    return o.Position();
}
float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

} // namespace autoplay

using namespace autoplay;

namespace {

constexpr int kComplete = 19;
constexpr float kStickReach =
    90.0f; // pixels from the anchor: inside the joystick's radius, so it never drags
constexpr float kSlowestWalk = 1.0f; // metres a second: a full load past the capacity, on a short drag
// The joystick radius the drag lengths are given for.
constexpr float kDragRadius = 110.0f;
// Miners a mine is staffed to past its first level: up to this many each adds its whole rate.
constexpr int kFullRateCrew = 10;
// Metres from a pad's middle within which the character may still stand on it.
constexpr float kOnPad = 1.8f;

struct World {
    Kestrum::GameManager* game = nullptr;
    Kestrum::LevelBehaviour* level = nullptr;
    PlayerBehaviour* player = nullptr;
    TutorialController* tutorial = nullptr;
};

// What the player reads off the screen every frame, found once: a search of the whole scene each frame
// would cost more than the frame itself late in the game. Found again when the scene or the level changes.
struct Found {
    engine::Scene* scene = nullptr;
    engine::Ref<Kestrum::GameManager> game;
    engine::Ref<Kestrum::LevelBehaviour> level;
    engine::Ref<engine::Camera> camera;
    // Everything of these kinds in the level and the overlay, hidden or not, in scene order; only the
    // level's loading creates them.
    engine::Ref<Kestrum::LevelBehaviour> listedFor;
    std::vector<engine::Ref<engine::UiButton>> buttons;
    std::vector<engine::Ref<TaskUpgrade>> pads;
    std::vector<engine::Ref<OreCollect>> areas;
    // What stops the character, for the way round it.
    std::vector<engine::Ref<engine::Collider>> solids;
};

Found& Cache() {
    static Found found;
    return found;
}

template <class T> std::vector<engine::Ref<T>> AllOf(const engine::Scene& scene) {
    std::vector<engine::Ref<T>> out;
    for (T* t : scene.FindObjectsOfType<T>(true))
        out.emplace_back(t);
    return out;
}

// The scene's first shown T, from the cache while it still is one.
template <class T> T* FirstShown(engine::Ref<T>& cached, const engine::Scene& scene) {
    if (T* t = cached.Get(); t && t->Owner()->ActiveInHierarchy()) return t;
    cached.Reset(scene.FindObjectOfType<T>());
    return cached.Get();
}

Found& Refresh() {
    Found& f = Cache();
    engine::Scene* s = engine::Scene::Active();
    if (s != f.scene) f = Found{s};
    if (!s) return f;
    FirstShown(f.game, *s);
    Kestrum::LevelBehaviour* level = FirstShown(f.level, *s);
    if (!(f.listedFor == level)) {
        f.listedFor.Reset(level);
        f.buttons = AllOf<engine::UiButton>(*s);
        f.pads = AllOf<TaskUpgrade>(*s);
        f.areas = AllOf<OreCollect>(*s);
        f.solids.clear();
        for (engine::Collider* c : s->FindObjectsOfType<engine::Collider>(true))
            if (!c->IsTrigger && !c->Owner()->GetComponentInParent<engine::Rigidbody>())
                f.solids.emplace_back(c);
    }
    return f;
}

// The shown ones of a cached list, as a search of the scene would give them.
template <class T> std::vector<T*> ShownOf(const std::vector<engine::Ref<T>>& list) {
    std::vector<T*> out;
    for (const auto& r : list)
        if (T* t = r.Get(); t && !t->Owner()->Destroying() && t->Owner()->ActiveInHierarchy())
            out.push_back(t);
    return out;
}

World Read() {
    World w;
    Found& f = Refresh();
    if (!f.scene) return w;
    w.game = f.game.Get();
    w.level = f.level.Get();
    if (w.level) {
        w.player = w.level->Player();
        w.tutorial = w.level->Tutorial();
    }
    return w;
}

engine::Camera* MainCamera() {
    Found& f = Cache();
    if (engine::Camera* c = f.camera.Get();
        c && c->Owner()->ActiveInHierarchy() && f.scene == engine::Scene::Active())
        return c;
    f.camera.Reset(engine::Camera::Main());
    return f.camera.Get();
}

template <class T> std::vector<T*> Live(const std::vector<engine::Ref<T>>& refs) {
    std::vector<T*> out;
    for (const auto& r : refs)
        if (T* t = r.Get(); t && Shown(t)) out.push_back(t);
    return out;
}

int RawOres(const PlayerBehaviour& p) {
    int n = 0;
    for (const auto& o : p.Ores())
        if (const Ore* ore = o.Get(); ore && static_cast<int>(ore->Type) <= 2) ++n;
    return n;
}

bool IsMine(const TaskBehaviour& t) {
    return dynamic_cast<const MineBehaviour*>(&t) != nullptr;
}

int CrewWanted(const TaskBehaviour& mine) {
    return std::min(mine.GetCapacity(), kFullRateCrew);
}

int CarriedOf(const PlayerBehaviour& p, WorkerState grade) {
    int n = 0;
    for (const auto& r : p.Workers())
        if (r && r->State() == grade) ++n;
    return n;
}

// The pad nearest to a point, if one lies close to it.
TaskUpgrade* PadNear(glm::vec3 p, float within) {
    TaskUpgrade* best = nullptr;
    float bestD = within;
    for (TaskUpgrade* pad : ShownOf(Refresh().pads)) {
        const float d = Flat(At(pad), p);
        if (d < bestD && !pad->Max()) {
            bestD = d;
            best = pad;
        }
    }
    return best;
}

// A pad's square on the ground, widened by the character's reach into it.
bool OnPad(const TaskUpgrade& pad, glm::vec3 p) {
    constexpr float kReach = 0.5f;
    glm::vec2 half(1.0f);
    if (const auto* box = pad.Owner()->GetComponent<engine::BoxCollider>()) {
        const glm::vec3 scale = pad.Owner()->LossyScale();
        half = glm::vec2(std::abs(box->Size.x * scale.x), std::abs(box->Size.z * scale.z)) * 0.5f;
    }
    const glm::vec3 c = At(&pad);
    return std::abs(p.x - c.x) <= half.x + kReach && std::abs(p.z - c.z) <= half.y + kReach;
}

// What a pad sells, as a player reads it: the building it stands by, and the pad's own name.
std::string PadName(const TaskUpgrade& pad) {
    for (const engine::GameObject* o = pad.Owner()->Parent(); o; o = o->Parent())
        if (o->GetComponent<TaskBehaviour>() || o->GetComponent<RefineryBehaviour>())
            return o->Name() + " " + pad.Owner()->Name();
    return pad.Owner()->Name();
}

// The shown pad whose square holds the point: the one a goal there is for.
const TaskUpgrade* PadFor(glm::vec3 target) {
    for (TaskUpgrade* pad : ShownOf(Refresh().pads))
        if (OnPad(*pad, target)) return pad;
    return nullptr;
}

// The first shown button that calls `method`, in scene order; asked every frame, so no list of the shown
// ones is made for it.
engine::UiButton* ButtonFor(std::string_view method) {
    for (const auto& r : Refresh().buttons)
        if (engine::UiButton* b = r.Get(); b && !b->Owner()->Destroying() &&
                                           b->Owner()->ActiveInHierarchy() && b->IsActiveAndEnabled() &&
                                           b->Method == method)
            return b;
    return nullptr;
}

} // namespace

Autoplay::Autoplay(Options options) : options_(std::move(options)) {}

void Autoplay::SetGoal(std::string what, glm::vec3 target, std::function<bool()> done, double seconds,
                       float radius) {
    hasGoal_ = true;
    // The time allowed counts from arrival: a loaded character walks slowly, and a far goal given up on
    // the way is chosen again and again without ever being reached.
    if (const World w = Read(); w.player)
        seconds += Flat(w.player->Owner()->Position(), target) / kSlowestWalk;
    goal_ = {std::move(what), target, radius, std::move(done), engine::Time::Now() + seconds, true};
    lastProgress_ = engine::Time::Now();
}

void Autoplay::Release() {
    if (held_) {
        engine::Input::SetPointer(false, true, false, pointer_);
        held_ = false;
    } else {
        engine::Input::SetPointer(false, false, false, pointer_);
    }
}

void Autoplay::Tap(glm::vec2 screen) {
    tapPending_ = true;
    tapAt_ = screen;
}

void Autoplay::Steer(glm::vec3 from, glm::vec3 to, float remaining) {
    engine::Camera* cam = MainCamera();
    glm::vec3 f = cam ? cam->Owner()->Forward() : glm::vec3(0, 0, 1);
    glm::vec3 r = cam ? cam->Owner()->Right() : glm::vec3(1, 0, 0);
    f.y = 0.0f;
    r.y = 0.0f;
    f = engine::SafeNormalize(f);
    r = engine::SafeNormalize(r);
    glm::vec3 d = to - from;
    d.y = 0.0f;
    d = engine::SafeNormalize(d);
    const double now = engine::Time::Now();
    if (now < sidestepUntil_)
        d = engine::SafeNormalize(d + glm::vec3(-d.z, 0.0f, d.x) * 1.5f * sidestepSign_);
    const glm::vec2 stick(glm::dot(d, r), glm::dot(d, f));
    anchor_ = {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.4f};
    if (!held_) {
        pointer_ = anchor_;
        engine::Input::SetPointer(true, false, true, pointer_);
        held_ = true;
        return;
    }
    // Drags are laid out for a stick of radius 110 and scaled to the real one, so that they deflect it
    // as far whatever its radius.
    const Kestrum::InputController* input = Kestrum::InputController::Instance();
    const float scale = input ? input->JoystickSize() / kDragRadius : 1.0f;
    pointer_ = anchor_ + stick * DragLength(remaining) * scale;
    engine::Input::SetPointer(false, false, true, pointer_);
}

float Autoplay::DragLength(float distance) {
    return kStickReach * std::clamp(distance / 1.2f, 0.45f, 1.0f);
}

void Autoplay::BeforeFrame() {
    const double now = engine::Time::Now();
    if (tapPending_) {
        // A tap is a press and a release within one frame, on the button.
        if (held_) {
            engine::Input::SetPointer(false, true, false, pointer_);
            held_ = false;
            return;
        }
        engine::Input::SetPointer(true, true, false, tapAt_);
        tapPending_ = false;
        return;
    }
    World w = Read();
    if (!w.game || !w.level || !w.player) {
        Release();
        return;
    }
    // A screen that waits for a button comes before any walking.
    if (engine::UiButton* close = ButtonFor("DiamondFoundOnClick")) {
        if (!screenUp_) {
            screenUp_ = true;
            nextTap_ = std::max(nextTap_, now + ScreenDelay());
        }
        if (now >= nextTap_) {
            if (auto* rect = close->Owner()->GetComponent<engine::UiRect>()) Tap(rect->Rect().Center());
            nextTap_ = now + 0.5;
        }
        Release();
        return;
    }
    screenUp_ = false;
    if (hasGoal_ && (now > goal_.until || (goal_.done && goal_.done()))) hasGoal_ = false;
    if (!hasGoal_ && !Choose()) {
        Release();
        return;
    }
    if (!hasGoal_) {
        Release();
        return;
    }
    const glm::vec3 p = w.player->Owner()->Position();
    const float dist = Flat(p, goal_.target);
    if (engine::Time::FrameCount() % 60 == 0 && std::getenv("QUARROW_AUTOPLAY_TRACE"))
        std::fprintf(stderr, "[%.1f] %s target (%.1f, %.1f) at (%.1f, %.1f) dist %.2f money %d\n", now,
                     goal_.what.c_str(), goal_.target.x, goal_.target.z, p.x, p.z, dist,
                     w.game->MoneyAmount());
    if (dist <= goal_.radius) {
        AtGoal();
        lastProgress_ = now;
        return;
    }
    // No headway for a second: step aside, alternating sides.
    if (glm::length(p - lastPos_) > 0.05f) lastProgress_ = now;
    lastPos_ = p;
    if (now - lastProgress_ > 1.0 && now > sidestepUntil_) {
        sidestepUntil_ = now + 0.8;
        sidestepSign_ = -sidestepSign_;
        lastProgress_ = now;
    }
    Found& found = Cache();
    if (found.listedFor.Get() != routeFor_) {
        routeFor_ = found.listedFor.Get();
        route_.SetObstacles(found.solids);
    }
    Steer(p, route_.Next(p, goal_.target), dist);
}

bool Autoplay::Choose() {
    panel_.Reset();
    World w = Read();
    if (w.tutorial && static_cast<int>(w.tutorial->Stage()) < kComplete && ChooseTutorial()) return true;
    return ChooseStrategy();
}

bool Autoplay::ChooseTutorial() {
    World w = Read();
    const int stage = static_cast<int>(w.tutorial->Stage());
    const double now = engine::Time::Now();
    if (stage != stuckStage_) {
        stuckStage_ = stage;
        stageSince_ = now;
        earning_ = false;
    }
    TutorialArrow* arrow = w.tutorial->CurrentArrow();
    if (!arrow || !Shown(arrow)) return false;
    const glm::vec3 target = At(arrow);
    TutorialController* tutorial = w.tutorial;
    // A purchase needs the money first.
    if (TaskUpgrade* pad = PadNear(target, 2.5f)) {
        const int cost = pad->GetRemainingCost() > 0 ? pad->GetRemainingCost() : pad->GetUpgradeCost();
        if (cost > w.game->MoneyAmount()) return ChooseEarning();
    }
    // All the first miners to the mine, not only the one that came out first: one miner alone takes
    // minutes over the ore the next stages wait for.
    if (stage == static_cast<int>(TutorialStage::MineDrop) && !w.player->WorkerFull()) {
        PlayerBehaviour* player = w.player;
        for (TaskBehaviour* t : Live(w.level->Tasks())) {
            auto* school = dynamic_cast<SchoolBehaviour*>(t);
            WorkerCollect* area = school && school->Active ? school->CollectArea() : nullptr;
            if (!area || (area->PickableCount() == 0 && school->WorkerCount() == 0)) continue;
            SetGoal(
                "pick up the other miners", At(area),
                [player, school, area] {
                    return player->WorkerFull() || (area->PickableCount() == 0 && school->WorkerCount() == 0);
                },
                15.0);
            return true;
        }
    }
    // What a refinery holds is not saved: after a restart its stages may need ore fetched and put in again.
    if (stage == static_cast<int>(TutorialStage::RefineryOreDeposit) ||
        stage == static_cast<int>(TutorialStage::RefineryOrePickup)) {
        PlayerBehaviour* player = w.player;
        for (RefineryBehaviour* r : Live(w.level->Refineries())) {
            if (!r->Active || r->Count() > 0) continue;
            if (RawOres(*player) == 0) return ChooseEarning();
            if (stage != static_cast<int>(TutorialStage::RefineryOrePickup)) break;
            SetGoal(
                "refine", At(r), [player, r] { return RawOres(*player) == 0 || r->Full(); }, 20.0);
            return true;
        }
    }
    // A marker that wants workers picked up cannot be met with full hands: hand them over first, and when
    // no place of their grade has room, raise one that takes them.
    if ((stage == static_cast<int>(TutorialStage::WorkerPickup) ||
         stage == static_cast<int>(TutorialStage::AcademyPickup) ||
         stage == static_cast<int>(TutorialStage::WorkerPickup2)) &&
        w.player->WorkerFull()) {
        if (ChooseWork()) return true;
        if (ChooseRoomFor()) return true;
        return ChooseEarning();
    }
    // Waiting long at a marker without the stage moving: do some work, then come back.
    if (now - stageSince_ > 40.0) {
        stageSince_ = now;
        if (ChooseWork()) return true;
    }
    // The first find is waited for beside the pile, not on it: a gem taken before its screen is closed
    // leaves the next stage waiting for another one.
    glm::vec3 stand = target;
    if (stage == static_cast<int>(TutorialStage::MineDropComplete))
        stand +=
            engine::SafeNormalize(glm::vec3(At(w.player).x - target.x, 0.0f, At(w.player).z - target.z)) *
            3.0f;
    SetGoal(
        "tutorial stage " + std::to_string(stage), stand,
        [tutorial, stage] { return static_cast<int>(tutorial->Stage()) != stage; }, 30.0, 0.5f);
    return true;
}

bool Autoplay::ChooseEarning() {
    World w = Read();
    PlayerBehaviour* player = w.player;
    // More miners earn more: keep the mines manned, unless ore is piling up.
    int waiting = 0;
    for (OreCollect* area : ShownOf(Refresh().areas))
        waiting = std::max(waiting, area->Count() + area->DiamondCount());
    if (player->Ores().empty() && player->Diamonds().empty() && waiting < 4 && ChooseWork()) return true;
    const glm::vec3 p = At(player);
    const bool carrying = !player->Ores().empty() || !player->Diamonds().empty();
    const int carried = player->OreCapacity() + options_.carryOver;
    const bool full = static_cast<int>(player->Ores().size()) >= carried;
    // Raw ore goes through a refinery when one is bought: refined ore is worth more.
    if (carrying && RawOres(*player) > 0) {
        for (RefineryBehaviour* r : Live(w.level->Refineries()))
            if (r->Active && !r->Full() && full) {
                SetGoal(
                    "refine", At(r), [player, r] { return RawOres(*player) == 0 || r->Full(); }, 20.0);
                return true;
            }
    }
    // Collect from the fullest output area, unless the load is full.
    OreCollect* best = nullptr;
    int most = 0;
    for (OreCollect* area : ShownOf(Refresh().areas)) {
        const int n = area->Count() + area->DiamondCount();
        if (n > most) {
            most = n;
            best = area;
        }
    }
    if (best && !full && (most >= 3 || !carrying)) {
        SetGoal(
            "collect", At(best),
            [player, best, carried] {
                return static_cast<int>(player->Ores().size()) >= carried ||
                       best->Count() + best->DiamondCount() == 0;
            },
            15.0);
        return true;
    }
    if (carrying) {
        SellBehaviour* nearest = nullptr;
        float d = std::numeric_limits<float>::max();
        for (SellBehaviour* s : Live(w.level->SellAreas()))
            if (Flat(At(s), p) < d) {
                d = Flat(At(s), p);
                nearest = s;
            }
        if (nearest) {
            SetGoal(
                "sell", At(nearest),
                [player] { return player->Ores().empty() && player->Diamonds().empty(); }, 20.0);
            return true;
        }
    }
    return ChooseWork();
}

int Autoplay::Shortfall(WorkerState grade) const {
    World w = Read();
    if (!w.level || !w.player) return 0;
    int wanted = 0;
    for (TaskBehaviour* t : Live(w.level->Tasks()))
        if (t->Active && IsMine(*t) && t->GetWorkerType() == grade)
            wanted += std::max(0, CrewWanted(*t) - t->WorkerCount());
    int coming = CarriedOf(*w.player, grade);
    for (TaskBehaviour* t : Live(w.level->Tasks()))
        if (auto* school = dynamic_cast<SchoolBehaviour*>(t);
            school && school->Active && school->UpgradeTo() == grade)
            coming +=
                school->WorkerCount() + (school->CollectArea() ? school->CollectArea()->PickableCount() : 0);
    return wanted - coming;
}

bool Autoplay::ChooseWork() {
    World w = Read();
    PlayerBehaviour* player = w.player;
    std::vector<TaskBehaviour*> tasks = Live(w.level->Tasks());
    // In the tutorial every place with room is fed. Afterwards workers are fetched only for a mine short
    // of its crew: a mine past its first level takes any number, and feeding it for ever earns nothing.
    const bool bounded = !w.tutorial || static_cast<int>(w.tutorial->Stage()) >= kComplete;
    // A place with room for the grade; after the tutorial one that wants it first: a school whose miners a
    // mine lacks, a mine short of its crew.
    auto accepts = [&](WorkerState grade) -> TaskBehaviour* {
        TaskBehaviour* any = nullptr;
        for (TaskBehaviour* t : tasks) {
            if (!t->Active || t->GetWorkerType() != grade || t->WorkerCount() >= t->GetCapacity()) continue;
            if (!bounded) return t;
            if (!any) any = t;
            auto* school = dynamic_cast<SchoolBehaviour*>(t);
            if (school ? Shortfall(school->UpgradeTo()) > 0 : t->WorkerCount() < CrewWanted(*t)) return t;
        }
        return any;
    };
    auto wants = [&](WorkerState grade) -> bool {
        if (!bounded) return accepts(grade) != nullptr;
        if (grade != WorkerState::Rookie) return Shortfall(grade) > 0;
        for (TaskBehaviour* t : tasks)
            if (auto* school = dynamic_cast<SchoolBehaviour*>(t);
                school && school->Active && school->WorkerCount() < school->GetCapacity() &&
                Shortfall(school->UpgradeTo()) > 0)
                return true;
        return false;
    };
    // Hand over what is carried.
    for (auto it = player->Workers().rbegin(); it != player->Workers().rend(); ++it) {
        Worker* worker = it->Get();
        if (!worker) continue;
        if (TaskBehaviour* t = accepts(worker->State())) {
            const WorkerState grade = worker->State();
            SetGoal(
                "hand over workers", At(t),
                [player, t, grade] {
                    bool any = false;
                    for (const auto& r : player->Workers())
                        if (r && r->State() == grade) any = true;
                    return !any || t->WorkerCount() >= t->GetCapacity();
                },
                20.0);
            return true;
        }
    }
    if (!player->WorkerFull()) {
        // Trained workers waiting at a school whose mine has room.
        for (TaskBehaviour* t : tasks) {
            auto* school = dynamic_cast<SchoolBehaviour*>(t);
            if (!school || !school->Active || !school->CollectArea()) continue;
            WorkerCollect* area = school->CollectArea();
            if (area->PickableCount() > 0 && accepts(school->UpgradeTo()) &&
                (!bounded || Shortfall(school->UpgradeTo()) + area->PickableCount() > 0)) {
                SetGoal(
                    "pick up miners", At(area),
                    [player, area] { return player->WorkerFull() || area->PickableCount() == 0; }, 20.0);
                return true;
            }
        }
        // Rookies for a school with room.
        if (wants(WorkerState::Rookie))
            for (SpawnBehaviour* s : Live(w.level->SpawnAreas())) {
                WorkerCollect* area = s->CollectArea();
                if (!area || area->PickableCount() == 0) continue;
                SetGoal(
                    "pick up rookies", At(area),
                    [player, area] { return player->WorkerFull() || area->PickableCount() == 0; }, 20.0);
                return true;
            }
    }
    return false;
}

bool Autoplay::ChooseRoomFor() {
    World w = Read();
    PlayerBehaviour* player = w.player;
    const int money = w.game->MoneyAmount();
    for (TaskBehaviour* t : Live(w.level->Tasks())) {
        TaskUpgrade* pad = t->GetUpgradeArea();
        if (!t->Active || !pad || !Shown(pad) || pad->Max()) continue;
        bool carried = false;
        for (const auto& r : player->Workers())
            if (r && r->State() == t->GetWorkerType()) carried = true;
        const int cost = pad->GetRemainingCost() > 0 ? pad->GetRemainingCost() : pad->GetUpgradeCost();
        if (!carried || cost > money) continue;
        const int level = t->GetLevel();
        SetGoal(
            "upgrade " + t->Owner()->Name() + " for the carried workers", At(pad),
            [t, level] { return t->GetLevel() != level; }, 20.0, 0.4f);
        return true;
    }
    return false;
}

void Autoplay::GoToPad(std::string what, TaskUpgrade* pad, std::function<bool()> done) {
    const World w = Read();
    const glm::vec3 p = At(w.player);
    const glm::vec3 centre = At(pad);
    if (Flat(p, centre) < kOnPad) {
        glm::vec3 away = glm::vec3(p.x - centre.x, 0.0f, p.z - centre.z);
        away = glm::length(away) > 0.05f ? engine::SafeNormalize(away) : glm::vec3(0.0f, 0.0f, -1.0f);
        const glm::vec3 off = centre + away * (kOnPad + 1.2f);
        PlayerBehaviour* player = w.player;
        SetGoal(
            "step off the pad", off,
            [player, centre] { return Flat(player->Owner()->Position(), centre) >= kOnPad + 0.8f; }, 5.0);
        return;
    }
    SetGoal(std::move(what), centre, std::move(done), 20.0, 0.4f);
}

bool Autoplay::ChoosePurchase() {
    World w = Read();
    const int money = w.game->MoneyAmount();
    struct Offer {
        int cost = 0;
        std::function<void()> go;
    };
    std::optional<Offer> best;
    auto offer = [&](int cost, std::function<void()> go) {
        if (cost <= money && (!best || cost < best->cost)) best = Offer{cost, std::move(go)};
    };
    auto owed = [](const TaskUpgrade& pad) {
        return pad.GetRemainingCost() > 0 ? pad.GetRemainingCost() : pad.GetUpgradeCost();
    };
    for (TaskBehaviour* t : Live(w.level->Tasks())) {
        if (!t->Active) {
            if (TaskActivate* pad = t->GetActivateArea(); pad && Shown(pad))
                offer(owed(*pad),
                      [=, this] { GoToPad("buy " + t->Owner()->Name(), pad, [t] { return t->Active; }); });
            continue;
        }
        if (TaskUpgrade* pad = t->GetUpgradeArea(); pad && Shown(pad) && !pad->Max()) {
            const int level = t->GetLevel();
            offer(owed(*pad), [=, this] {
                GoToPad("upgrade " + t->Owner()->Name(), pad, [t, level] { return t->GetLevel() != level; });
            });
        }
    }
    for (RefineryBehaviour* r : Live(w.level->Refineries()))
        if (TaskActivate* pad = r->GetActivateArea(); !r->Active && pad && Shown(pad))
            offer(owed(*pad),
                  [=, this] { GoToPad("buy " + r->Owner()->Name(), pad, [r] { return r->Active; }); });
    // The upgrade panels: the character's and every spawner's.
    std::vector<std::pair<std::string, TaskUpgradeUI*>> panels;
    if (TaskUpgradeUI* panel = w.player->UpgradeArea(); Shown(panel))
        panels.emplace_back("the character", panel);
    for (SpawnBehaviour* s : Live(w.level->SpawnAreas()))
        if (TaskUpgradeUI* panel = s->UpgradeArea(); Shown(panel))
            panels.emplace_back(s->Owner()->Name(), panel);
    // Named copies, not structured bindings: lambdas below capture them.
    for (const auto& entry : panels)
        for (const bool speed : {false, true}) {
            const std::string name = entry.first;
            TaskUpgradeUI* panel = entry.second;
            if (speed ? panel->SpeedMax() : panel->LevelMax()) continue;
            const int level = speed ? panel->SpeedLevel() : panel->Level();
            const std::string button = speed ? "OnUpgradeSpeed" : "OnUpgradeLevel";
            const engine::Ref<TaskUpgradeUI> ref(panel);
            offer(speed ? panel->SpeedCost() : panel->LevelCost(), [=, this] {
                panel_ = ref;
                panelButton_ = button;
                nextPanelTap_ = 0.0;
                SetGoal(
                    "upgrade " + name + (speed ? " speed" : " level"), At(panel),
                    [ref, speed, level] {
                        const TaskUpgradeUI* p = ref.Get();
                        return !p || (speed ? p->SpeedMax() || p->SpeedLevel() != level
                                            : p->LevelMax() || p->Level() != level);
                    },
                    15.0, 0.5f);
            });
        }
    if (!best) return false;
    best->go();
    return true;
}

void Autoplay::AtGoal() {
    Release();
    TaskUpgradeUI* panel = panel_.Get();
    if (!panel || !panel->IsOpen()) return;
    const double now = engine::Time::Now();
    if (now < nextPanelTap_) return;
    nextPanelTap_ = now + 0.5;
    for (const auto& r : Refresh().buttons)
        if (engine::UiButton* b = r.Get();
            b && b->Target.Get() == panel && b->Method == panelButton_ && b->IsActiveAndEnabled()) {
            if (auto* rect = b->Owner()->GetComponent<engine::UiRect>()) Tap(rect->Rect().Center());
            return;
        }
}

bool Autoplay::ChooseStrategy() {
    // Whatever the money pays now, cheapest first; then the mines' crews; then earning for the rest.
    if (ChoosePurchase()) return true;
    if (ChooseWork()) return true;
    return ChooseEarning();
}

bool Autoplay::AfterFrame() {
    World w = Read();
    const double now = engine::Time::Now();
    const int stage = w.tutorial ? static_cast<int>(w.tutorial->Stage()) : -1;
    // After the frame's commit, as a crash between two frames; nothing is flushed or closed.
    if (options_.killAt && options_.killAt->Due(now, stage)) std::raise(SIGKILL);
    if (options_.stopAt && options_.stopAt->Due(now, stage)) {
        options_.stopAt.reset();
        std::raise(SIGSTOP);
    }
    if (!w.game || !w.level) return options_.seconds > 0.0 && now >= options_.seconds;
    const int tier = w.game->PlayerTier();
    if (topTier_ < 0) {
        for (const auto& t : w.level->Tasks())
            if (t) topTier_ = std::max(topTier_, t->Tier + 1);
    }
    // Progress lines reach a pipe as they happen: a run may be watched, or killed, from outside.
    if (stage != lastStage_) {
        stageTimes_.emplace_back(stage, now);
        std::printf("autoplay: %8.1f s  stage %d\n", now, stage);
        std::fflush(stdout);
        lastStage_ = stage;
    }
    if (tier != lastTier_) {
        tierTimes_.emplace_back(tier, now);
        std::printf("autoplay: %8.1f s  tier %d\n", now, tier);
        std::fflush(stdout);
        lastTier_ = tier;
    }
    if (!options_.report.empty()) RecordPurchases(now, w.game->MoneyAmount());
    RecordStrayPayments(now);
    if (now >= nextSample_) {
        samples_.push_back({now, w.game->MoneyAmount(), tier, stage});
        nextSample_ = now + 1.0;
    }
    if (options_.seconds > 0.0 && now >= options_.seconds) return true;
    if (options_.until == "complete") return stage >= kComplete && tier >= topTier_;
    if (options_.until == "everything") {
        // A look over the whole scene, so not every frame; the run ends a second later, with the finished
        // site on the screen.
        if (finishedAt_ < 0.0 && now >= nextSiteCheck_) {
            nextSiteCheck_ = now + 0.5;
            if (stage >= kComplete && SiteCompletion::Of(*engine::Scene::Active()).Finished())
                finishedAt_ = now;
        }
        return finishedAt_ >= 0.0 && now >= finishedAt_ + 1.0;
    }
    if (options_.until.rfind("tier:", 0) == 0) return tier >= std::atoi(options_.until.c_str() + 5);
    if (options_.until.rfind("stage:", 0) == 0) return stage >= std::atoi(options_.until.c_str() + 6);
    return false;
}

void Autoplay::RecordPurchases(double now, int money) {
    World w = Read();
    // A level that rises from 0 is one being set up on load, not bought, except a facility's or a
    // refinery's, which reads 0 until bought.
    auto note = [&](const std::string& what, int level, bool fromZero = true) {
        auto [it, first] = owned_.emplace(what, level);
        if (!first && level > it->second && (fromZero || it->second > 0))
            purchases_.push_back({now, money, what + " " + std::to_string(level)});
        it->second = level;
    };
    for (const auto& t : w.level->Tasks())
        if (t) note(t->Owner()->Name() + " level", t->Active ? t->GetLevel() : 0);
    for (const auto& r : w.level->Refineries())
        if (r) note(r->Owner()->Name() + " bought", r->Active ? 1 : 0);
    for (const auto& s : w.level->SpawnAreas())
        if (s) {
            note(s->Owner()->Name() + " level", s->Level(), false);
            note(s->Owner()->Name() + " speed", s->SpeedLevel(), false);
        }
    if (w.player) {
        note("player carry", w.player->CarryLevel(), false);
        note("player speed", w.player->SpeedLevel(), false);
    }
}

void Autoplay::RecordStrayPayments(double now) {
    World w = Read();
    if (!w.player) return;
    if (Cache().listedFor.Get() != padsFor_) {
        // Another level's pads: what the old ones took is no longer compared.
        padsFor_ = Cache().listedFor.Get();
        padTaken_.clear();
        strays_.clear();
        errandPad_ = nullptr;
    }
    const glm::vec3 p = At(w.player);
    if (errandPad_ && !(hasGoal_ && errandPad_ == PadFor(goal_.target))) {
        const TaskUpgrade* left = nullptr;
        for (const auto& r : Cache().pads)
            if (r.Get() == errandPad_) left = r.Get();
        if (!left || !OnPad(*left, p)) errandPad_ = nullptr;
    }
    if (hasGoal_)
        if (const TaskUpgrade* heading = PadFor(goal_.target)) errandPad_ = heading;
    for (const auto& r : Cache().pads) {
        const TaskUpgrade* pad = r.Get();
        if (!pad) continue;
        std::int64_t& seen = padTaken_[pad];
        const std::int64_t paid = pad->Taken() - seen;
        seen = pad->Taken();
        Stray& stray = strays_[pad];
        if (paid > 0 && pad != errandPad_) {
            if (stray.paid == 0) {
                stray.since = now;
                stray.pad = PadName(*pad);
                stray.goal = hasGoal_ ? goal_.what : "nothing";
            }
            stray.paid += paid;
            strayPaid_ += paid;
        } else if (stray.paid > 0 && !OnPad(*pad, p)) {
            PrintStray(stray);
        }
    }
}

void Autoplay::PrintStray(Stray& stray) {
    // One line a crossing, once the pad has stopped taking.
    std::printf("autoplay: %8.1f s  paid %lld on %s on the way to: %s\n", stray.since,
                static_cast<long long>(stray.paid), stray.pad.c_str(), stray.goal.c_str());
    std::fflush(stdout);
    stray = Stray{};
}

void Autoplay::Finish() {
    const double now = engine::Time::Now();
    for (auto& [pad, stray] : strays_)
        if (stray.paid > 0) PrintStray(stray);
    std::printf("autoplay: ended at %.1f s of game time (%.1f min); stage %d, tier %d\n", now, now / 60.0,
                lastStage_, lastTier_);
    std::printf("autoplay: paid on pads it was not heading for: %lld coins\n",
                static_cast<long long>(strayPaid_));
    if (options_.report.empty()) return;
    std::ofstream out(options_.report);
    if (!out) {
        std::fprintf(stderr, "autoplay: cannot write %s\n", options_.report.c_str());
        return;
    }
    // The end itself, so that the last tier and stage reached show.
    if (World w = Read(); w.game) samples_.push_back({now, w.game->MoneyAmount(), lastTier_, lastStage_});
    out << ProgressPlotSvg(samples_, purchases_, now, topTier_);
}

} // namespace quarrow
