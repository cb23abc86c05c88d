/*
 * Keeps ore and gems as two stacks of references, where the size of a stack also picks the next
 * free place. Pieces come in through Place, which copies a prefab of the same kind, and leave from
 * the top through Pop, which the take methods wrap to count what was taken. The trigger handler
 * moves pieces to the player and starts a timer that Update runs down.
 */
#include "facilities/OreCollect.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/TweenSystem.h"
#include "engine/components/Collider.h"
#include "navigation/TuningRecord.h"
#include "player/PlayerBehaviour.h"

namespace Vantrel::Quarrow {

namespace {

constexpr float kFlightSeconds = 0.25f;
constexpr float kJumpHeight = 1.0f;

// Relies on the order of the kinds: GoldRef (5) is the last that is no gem, so Diamond (6) and
// everything after it goes to the gem pile.
bool IsGem(OreType type) {
    return static_cast<int>(type) > static_cast<int>(OreType::GoldRef);
}

} // namespace

bool OreCollect::AddOre(const Ore* piece) {
    if (!piece) return false;
    if (IsGem(piece->Type)) return AddDiamond(piece);
    if (Full()) return false;
    return Place(*piece, _oreStack, _slots, true) != nullptr;
}

bool OreCollect::AddDiamond(const Ore* piece) {
    if (!piece || DiamondFull()) return false;
    if (DiamondFound.HasListeners()) DiamondFound.Raise(this, piece->Type);
    return Place(*piece, _diamondStack, _diamondSlots, true) != nullptr;
}

void OreCollect::AddOreImmediate(const Ore* piece) {
    if (piece) Place(*piece, _oreStack, _slots, false);
}

void OreCollect::AddDiamondImmediate(const Ore* piece) {
    if (piece) Place(*piece, _diamondStack, _diamondSlots, false);
}

Ore* OreCollect::Place(const Ore& piece, std::vector<engine::Ref<Ore>>& stack,
                       const std::vector<engine::Ref<Waypoint>>& slots, bool fly) {
    const GameConfig* config = TuningRecord();
    const auto kind = static_cast<std::size_t>(piece.Type);
    // All checks come before the copy is made, so a failed call leaves the pile and the scene as
    // they were.
    if (!config || kind >= config->OrePrefabs.size() || !config->OrePrefabs[kind]) return nullptr;
    // A pile never holds more pieces than it has places.
    if (stack.size() >= slots.size()) return nullptr;
    // The size before the push is the index of the free place: with 3 pieces lying there, the next
    // one goes to slots[3], the fourth.
    const Waypoint* target = slots[stack.size()].Get();
    if (!target) return nullptr;

    engine::Scene* scene = Object().OwnerScene();
    engine::GameObject* copy = scene->Instantiate(config->OrePrefabs[kind]->Object(), &Object(),
                                                  piece.Object().Position(), piece.Object().Rotation());
    Ore* made = copy->GetComponent<Ore>();
    stack.emplace_back(made);
    if (fly) {
        engine::TweenSystem& tweens = scene->Tweens();
        tweens.KillAll(*copy);
        tweens.Rotate(*copy, target->Rotation(), kFlightSeconds);
        tweens.Jump(*copy, target->Position(), kJumpHeight, 1, kFlightSeconds);
    } else {
        copy->SetPosition(target->Position());
        copy->SetRotation(target->Rotation());
    }
    return made;
}

bool OreCollect::Pop(std::vector<engine::Ref<Ore>>& stack, Ore*& piece) {
    piece = nullptr;
    // A piece destroyed by something else is no longer on the pile.
    while (!stack.empty() && !stack.back())
        stack.pop_back();
    if (stack.empty()) return false;
    piece = stack.back().Get();
    stack.pop_back();
    return true;
}

bool OreCollect::TryGetOre(Ore*& piece) {
    if (!Pop(_oreStack, piece)) return false;
    ++_oreTaken;
    return true;
}

bool OreCollect::TryGetDiamond(Ore*& piece) {
    if (!Pop(_diamondStack, piece)) return false;
    ++_diamondsTaken;
    return true;
}

void OreCollect::Update() {
    if (_collectTimer > 0.0f) _collectTimer -= engine::Time::DeltaTime();
}

void OreCollect::OnTriggerStay(engine::Collider& other) {
    if (!other.Object().CompareTag("Player") || _collectTimer > 0.0f) return;
    PlayerBehaviour* player = other.Object().GetComponent<PlayerBehaviour>();
    if (!player) return;
    const GameConfig* config = TuningRecord();
    // Without a config the interval is 0, so the timer never holds back the next piece.
    const float interval = config ? config->PlayerOreCollectInterval : 0.0f;
    Ore* piece = nullptr;
    // Room on the player is tested before the pop, because a popped piece has already left the
    // pile and is not put back. With no room for gems, or no gem lying there, ore gets its turn in
    // the same call.
    if (!player->DiamondFull() && TryGetDiamond(piece)) {
        _collectTimer = interval;
        player->AddDiamond(piece);
    } else if (!player->OreAtLimit() && TryGetOre(piece)) {
        _collectTimer = interval;
        player->AddOre(piece);
    }
}

} // namespace Vantrel::Quarrow
