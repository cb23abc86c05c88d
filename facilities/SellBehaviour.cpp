/*
 * Turns the player's carried pieces into money one at a time and animates each on its way out.
 * Each trigger call with the player inside tries to take one piece, and a successful take starts a
 * countdown that Update runs down and that blocks further takes until it ends. Money, sound and
 * the shared event come at the take, so the tweened flight afterwards is only for show.
 */
#include "facilities/SellBehaviour.h"

#include "core/GameManager.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/TweenSystem.h"
#include "engine/audio/Audio.h"
#include "engine/components/Collider.h"
#include "core/Ore.h"
#include "player/PlayerBehaviour.h"

namespace Vantrel::Quarrow {

namespace {

constexpr float kFlightSeconds = 0.5f;
constexpr float kJumpHeight = 1.5f;

} // namespace

void SellBehaviour::Update() {
    if (_collectTimer > 0.0f) _collectTimer -= engine::Time::DeltaTime();
}

void SellBehaviour::OnTriggerStay(engine::Collider& other) {
    if (!other.Object().CompareTag("Player") || _collectTimer > 0.0f) return;
    PlayerBehaviour* player = other.Object().GetComponent<PlayerBehaviour>();
    if (!player) return;
    Ore* piece = nullptr;
    if (!player->TryRemoveOre(piece, true) || !piece) return;

    Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    // Set only after a piece has been taken, so a player with nothing to sell starts no wait.
    _collectTimer = game ? game->Config().PlayerOreDepositInterval : 0.0f;
    if (game) game->AddMoney(piece->Value());
    engine::Audio::Play(engine::Sound::Sell);
    if (Sell.HasListeners()) Sell.Raise();

    engine::GameObject& flying = piece->Object();
    flying.SetParent(&Object(), true);
    engine::TweenSystem& tweens = Object().OwnerScene()->Tweens();
    // The piece may still be settling onto the player's back; that flight must not fight this one.
    tweens.KillAll(flying);
    const engine::GameObject* target = _sellPoint.Get();
    const glm::vec3 to = target ? target->Position() : Object().Position();
    const glm::quat turn = target ? target->Rotation() : Object().Rotation();
    tweens.Rotate(flying, turn, kFlightSeconds);
    // The callback holds a Ref and looks it up again, as the piece may be destroyed before its
    // flight ends.
    const engine::Ref<engine::GameObject> sold(&flying);
    tweens.Jump(flying, to, kJumpHeight, 1, kFlightSeconds).OnComplete([sold] {
        if (engine::GameObject* o = sold.Get())
            if (engine::Scene* scene = o->OwnerScene()) scene->Destroy(o);
    });
}

} // namespace Vantrel::Quarrow
