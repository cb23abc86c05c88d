/*
 * Runs a refinery from its purchase to the delivery of refined pieces. The pad's event activates
 * it, and the trigger handler takes pieces from the player while Interactable is set. Two chained
 * tweens bring a piece to the belt's start, where it joins _queueOres; Update releases it into
 * _beltOres, and MoveBelt carries, converts and delivers it. _ores lists a piece from the moment
 * it is taken until it leaves the belt, so the other two lists refer to pieces already counted
 * there. Update compares Count with the last known value to raise the added and removed events.
 */
#include "facilities/RefineryBehaviour.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/TweenSystem.h"
#include "engine/components/Collider.h"
#include "navigation/TuningRecord.h"
#include "player/PlayerBehaviour.h"

#include <algorithm>

namespace Vantrel::Quarrow {

namespace {

constexpr float kTurnSeconds = 0.3f;
constexpr float kJumpSeconds = 0.3f;
constexpr float kJumpHeight = 1.5f;
constexpr float kOntoBeltSeconds = 0.5f;
constexpr int kRefinedOffset = 3;

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

// Relies on the raw kinds having the lowest numbers: Gold, 2, is raw and StoneRef, 3, is not.
bool IsRaw(OreType type) {
    return static_cast<int>(type) <= static_cast<int>(OreType::Gold);
}

// What a kind comes out of the refinery as: raw ore its refined form, refined ore itself; -1 for anything
// else.
int RefinedKind(int kind) {
    if (kind >= static_cast<int>(OreType::Stone) && kind <= static_cast<int>(OreType::Gold))
        return kind + kRefinedOffset;
    if (kind >= static_cast<int>(OreType::StoneRef) && kind <= static_cast<int>(OreType::GoldRef))
        return kind;
    return -1;
}

void Erase(std::vector<engine::Ref<Ore>>& list, const Ore* piece) {
    const auto it = std::find(list.begin(), list.end(), piece);
    if (it != list.end()) list.erase(it);
}

} // namespace

void RefineryBehaviour::Reflect(engine::TypeBuilder<RefineryBehaviour>& t) {
    t.Field("_unlockTier", &RefineryBehaviour::_unlockTier)
        .Field("PurchaseArea", &RefineryBehaviour::PurchaseArea)
        .Field("ActivateCost", &RefineryBehaviour::ActivateCost)
        .Field("ActivateArea", &RefineryBehaviour::ActivateArea)
        .Field("Structure", &RefineryBehaviour::Structure)
        .Field("_oreCollectArea", &RefineryBehaviour::_oreCollectArea)
        .Field("_collectTransform", &RefineryBehaviour::_collectTransform)
        .Field("_conveyorBelt", &RefineryBehaviour::_conveyorBelt)
        .Field("Speed", &RefineryBehaviour::Speed)
        .Field("Length", &RefineryBehaviour::Length)
        .Field("ConvertLength", &RefineryBehaviour::ConvertLength);
}

int RefineryBehaviour::Count() const {
    const OreCollect* area = _oreCollectArea.Get();
    // The queue and the belt list are not added, as their pieces are in _ores already. Two pieces
    // in _ores and three in the area give five.
    return static_cast<int>(_ores.size()) + (area ? area->Count() : 0);
}

bool RefineryBehaviour::Full() const {
    const OreCollect* area = _oreCollectArea.Get();
    // Without an output area the capacity is 0, so the refinery counts as full and takes nothing.
    return Count() >= (area ? area->OreCapacity() : 0);
}

std::string RefineryBehaviour::OreString() const {
    std::string out;
    for (const auto& ref : _ores)
        if (const Ore* piece = ref.Get())
            out.push_back(OreCharacter(static_cast<OreType>(RefinedKind(static_cast<int>(piece->Type)))));
    if (const OreCollect* area = _oreCollectArea.Get())
        for (const auto& ref : area->Ores())
            if (const Ore* piece = ref.Get()) out.push_back(OreCharacter(piece->Type));
    return out;
}

void RefineryBehaviour::RestoreOres(const std::string& oreString) {
    OreCollect* area = _oreCollectArea.Get();
    const GameConfig* config = TuningRecord();
    if (!area || !config) return;
    for (const char c : oreString) {
        // Letters count from 'A': 'B' gives 1, Iron, which becomes 4, IronRef, while 'D' gives 3,
        // StoneRef, and stays. 'G' gives 6, which has no refined kind, so it is reported and
        // skipped.
        const int kind = RefinedKind(c - 'A');
        const Ore* prefab = kind >= 0 && static_cast<std::size_t>(kind) < config->OrePrefabs.size()
                                ? config->OrePrefabs[static_cast<std::size_t>(kind)].Get()
                                : nullptr;
        if (!prefab) {
            engine::Log::Error(Object().Name() + ": the saved ore names no ore kind '" + std::string(1, c) +
                               "'; skipped");
            continue;
        }
        if (area->Full()) {
            engine::Log::Info(Object().Name() + ": the saved ore holds more pieces than the output pile's " +
                              std::to_string(area->OreCapacity()) + " places; the rest is dropped");
            break;
        }
        area->AddOreImmediate(prefab);
    }
    // Takes over the restored count, so that the next Update sees no difference and raises no
    // event.
    _previousOreCount = Count();
}

void RefineryBehaviour::Awake() {
    // The restore may buy a refinery that is still hidden and has not woken yet; waking must not sell it
    // back.
    if (Active)
        ActivateImmediate();
    else
        DeactivateTask();
    _previousOreCount = Count();
}

void RefineryBehaviour::Start() {
    if (TaskActivate* pad = ActivateArea.Get()) {
        pad->Activate.Add(this, &RefineryBehaviour::ActivateTask);
        pad->SetCost(ActivateCost);
    }
}

void RefineryBehaviour::OnDestroy() {
    // Every running animation, not only the refinery's own (whose objects go with it anyway).
    if (engine::Scene* scene = Object().OwnerScene()) scene->Tweens().KillAll();
    if (TaskActivate* pad = ActivateArea.Get()) pad->Activate.Remove(this, &RefineryBehaviour::ActivateTask);
}

void RefineryBehaviour::ActivateTask() {
    // A refinery bought through ActivateImmediate before Start still subscribes to its pad, so a
    // later signal must end here.
    if (Active) return;
    Active = true;
    if (TaskActivate* pad = ActivateArea.Get()) pad->Activate.Remove(this, &RefineryBehaviour::ActivateTask);
    Show(PurchaseArea, false);
    Show(Structure, true);
    if (engine::GameObject* structure = Structure.Get()) {
        // The callback runs when the growth ends and looks the refinery up again, as it may be
        // gone by then.
        const engine::Ref<RefineryBehaviour> self(this);
        Object()
            .OwnerScene()
            ->Tweens()
            .Scale(*structure, glm::vec3(1.0f), ActivateDuration)
            .SetEase(engine::Ease::OutBounce)
            .OnComplete([self] {
                if (RefineryBehaviour* r = self.Get()) r->Interactable = true;
            });
    } else {
        Interactable = true;
    }
    if (Activated.HasListeners()) Activated.Raise(this);
}

void RefineryBehaviour::DeactivateTask() {
    Active = false;
    Interactable = false;
    Show(Structure, false);
    Show(PurchaseArea, true);
    // Only the height is flattened, so the tween in ActivateTask takes it from 0 to 1 at full
    // width.
    if (engine::GameObject* structure = Structure.Get()) structure->SetLocalScale({1.0f, 0.0f, 1.0f});
}

void RefineryBehaviour::ActivateImmediate() {
    Active = true;
    Interactable = true;
    Show(Structure, true);
    Show(PurchaseArea, false);
    if (engine::GameObject* structure = Structure.Get()) structure->SetLocalScale(glm::vec3(1.0f));
}

void RefineryBehaviour::OnTriggerStay(engine::Collider& other) {
    // Full also counts pieces in flight, queued and on the belt, so a place in the output area is
    // set aside before a piece leaves the player. The timer spaces the pieces out, as this handler
    // runs repeatedly while the player stays.
    if (!Interactable || !other.Object().CompareTag("Player") || _collectTimer > 0.0f || Full()) return;
    PlayerBehaviour* player = other.Object().GetComponent<PlayerBehaviour>();
    if (!player) return;
    Ore* piece = nullptr;
    if (!player->TryRemoveOre(piece, false) || !piece) return;

    const GameConfig* config = TuningRecord();
    _collectTimer = config ? config->PlayerOreCollectInterval : 0.0f;
    _ores.emplace_back(piece);

    engine::GameObject& flying = piece->Object();
    flying.SetParent(&Object(), true);
    engine::TweenSystem& tweens = Object().OwnerScene()->Tweens();
    // The piece may still be settling onto the player's back; that flight must not fight this one.
    tweens.KillAll(flying);
    const engine::GameObject* belt = _conveyorBelt.Get();
    const engine::GameObject* landing = _collectTransform.Get();
    tweens.Rotate(flying, belt ? belt->Rotation() : Object().Rotation(), kTurnSeconds);
    const engine::Ref<RefineryBehaviour> self(this);
    const engine::Ref<Ore> ore(piece);
    // The jump takes 0.3 seconds and the slide to the belt's start 0.5, so a piece is queued about
    // 0.8 seconds after it was taken. Both callbacks check the references again, because the
    // refinery or the piece may be destroyed in between.
    tweens.Jump(flying, landing ? landing->Position() : Object().Position(), kJumpHeight, 1, kJumpSeconds)
        .OnComplete([self, ore] {
            RefineryBehaviour* refinery = self.Get();
            Ore* p = ore.Get();
            if (!refinery || !p) return;
            const engine::GameObject* onto = refinery->_conveyorBelt.Get();
            const glm::vec3 start = onto ? onto->Position() : refinery->Object().Position();
            refinery->Object()
                .OwnerScene()
                ->Tweens()
                .Move(p->Object(), start, kOntoBeltSeconds)
                .OnComplete([self, ore] {
                    if (RefineryBehaviour* r = self.Get())
                        if (Ore* q = ore.Get()) r->OnReachedBeltStart(*q);
                });
        });
}

void RefineryBehaviour::OnReachedBeltStart(Ore& piece) {
    engine::GameObject* belt = _conveyorBelt.Get();
    piece.Object().SetParent(belt ? belt : &Object(), true);
    _queueOres.emplace_back(&piece);
}

void RefineryBehaviour::Update() {
    const int count = Count();
    // Only the net change since the last check shows: one piece in and one out raise nothing. A
    // delivered piece leaves _ores as its copy joins the output area, so Count stays the same and
    // no event follows.
    if (count != _previousOreCount) {
        if (count > _previousOreCount) {
            if (OreAdded.HasListeners()) OreAdded.Raise(this, count);
        } else if (OreRemoved.HasListeners()) {
            OreRemoved.Raise(this, count);
        }
        _previousOreCount = count;
    }

    const float dt = engine::Time::DeltaTime();
    if (_collectTimer > 0.0f) _collectTimer -= dt;

    // At most one piece is released per frame, oldest first. The frame in which the timer runs out
    // only counts down; the release follows in a later one.
    if (_refineTimer > 0.0f) {
        _refineTimer -= dt;
    } else if (!_queueOres.empty()) {
        const GameConfig* config = TuningRecord();
        _refineTimer = config ? config->PlayerOreRefineInterval : 0.0f;
        _beltOres.push_back(_queueOres.front());
        _queueOres.pop_front();
    }

    MoveBelt();
}

void RefineryBehaviour::MoveBelt() {
    engine::GameObject* belt = _conveyorBelt.Get();
    if (!belt) return;
    const float dt = engine::Time::DeltaTime();
    const glm::vec3 step = Speed * dt * belt->Forward();
    // The step is subtracted, so the depth tested below grows when the forward vector's z is
    // negative. With a forward of (0, 0, -1) and a speed of 0.1, half a second adds 0.05.
    for (const auto& ore : _beltOres)
        if (Ore* piece = ore.Get()) piece->Object().SetLocalPosition(piece->Object().LocalPosition() - step);

    const GameConfig* config = TuningRecord();
    engine::Scene* scene = Object().OwnerScene();
    // One pass by index: after a piece leaves, the one that moves into its index waits for the next frame.
    for (std::size_t i = 0; i < _beltOres.size(); ++i) {
        Ore* piece = _beltOres[i].Get();
        if (!piece) continue;
        const float depth = piece->Object().LocalPosition().z;
        // The exit is tested first, so conversion needs a ConvertLength below Length. With 1.0 and
        // 2.0, a raw piece at 1.2 is swapped and its copy leaves at 2.0; with both at 2.0 a piece
        // leaves unconverted.
        if (depth >= Length) {
            _beltOres.erase(_beltOres.begin() + static_cast<std::ptrdiff_t>(i));
            Erase(_ores, piece);
            // AddOre copies the piece, so the original is destroyed only afterwards.
            if (OreCollect* area = _oreCollectArea.Get()) area->AddOre(piece);
            scene->Destroy(&piece->Object());
        } else if (depth >= ConvertLength && IsRaw(piece->Type)) {
            const auto refined = static_cast<std::size_t>(RefinedKind(static_cast<int>(piece->Type)));
            // Without a template the piece stays raw, keeps moving and is tried again each frame
            // until it reaches the end.
            if (!config || refined >= config->OrePrefabs.size() || !config->OrePrefabs[refined]) continue;
            engine::GameObject* copy =
                scene->Instantiate(config->OrePrefabs[refined]->Object(), belt, piece->Object().Position(),
                                   piece->Object().Rotation());
            Ore* made = copy->GetComponent<Ore>();
            // The copy takes over the same index and position. Its kind is no longer raw, so the
            // next pass does not convert it again.
            _beltOres[i] = engine::Ref<Ore>(made);
            Erase(_ores, piece);
            _ores.emplace_back(made);
            scene->Destroy(&piece->Object());
        }
    }
}

} // namespace Vantrel::Quarrow
