#pragma once

#include "core/OreType.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "core/Ore.h"
#include "navigation/Waypoint.h"

#include <vector>

namespace engine {
class Collider;
}

namespace Vantrel::Quarrow {

// The pile where produced pieces wait for the player: one pile of ore places and one of gem places. A
// producer hands it a piece to copy; the copy jumps onto the next free place. The player standing in its
// volume receives the top piece, gems first, one per collect interval.
class OreCollect : public engine::Component {
public:
    // Raised when a gem joins a gem pile, before its copy is made; the pointer is valid only during the call.
    static inline engine::Event<OreCollect*, OreType> DiamondFound;

    int Count() const { return static_cast<int>(_oreStack.size()); }
    int DiamondCount() const { return static_cast<int>(_diamondStack.size()); }
    int OreCapacity() const { return static_cast<int>(_slots.size()); }
    int DiamondCapacity() const { return static_cast<int>(_diamondSlots.size()); }
    bool Full() const { return Count() >= OreCapacity(); }
    bool DiamondFull() const { return DiamondCount() >= DiamondCapacity(); }

    // Copies a piece of the given piece's kind onto its pile (a gem onto the gem pile); the given piece is
    // only read. False when the pile is full: nothing is made.
    bool AddOre(const Ore* piece);
    bool AddDiamond(const Ore* piece);
    // For restoring a saved pile: straight onto the place, no flight, no event and no fullness test, so
    // callers stop at Full or DiamondFull.
    void AddOreImmediate(const Ore* piece);
    void AddDiamondImmediate(const Ore* piece);
    // Takes the top piece off a pile for the caller, who then owns it.
    bool TryGetOre(Ore*& piece);
    bool TryGetDiamond(Ore*& piece);
    // Pieces taken off each pile so far. A piece laid down and taken within one frame leaves the counts as
    // they were, so whoever watches for pick-ups once a frame reads these instead.
    int OreTaken() const { return _oreTaken; }
    int DiamondsTaken() const { return _diamondsTaken; }

    // The pieces lying on each pile, bottom first.
    const std::vector<engine::Ref<Ore>>& Ores() const { return _oreStack; }
    const std::vector<engine::Ref<Ore>>& Diamonds() const { return _diamondStack; }
    float CollectTimer() const { return _collectTimer; }

    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<OreCollect>& t) {
        t.Field("_slots", &OreCollect::_slots).Field("_diamondSlots", &OreCollect::_diamondSlots);
    }

private:
    // Makes the copy and puts it on top of the pile; null when no template or place is there for it.
    Ore* Place(const Ore& piece, std::vector<engine::Ref<Ore>>& stack,
               const std::vector<engine::Ref<Waypoint>>& slots, bool fly);
    static bool Pop(std::vector<engine::Ref<Ore>>& stack, Ore*& piece);

    std::vector<engine::Ref<Waypoint>> _slots;
    std::vector<engine::Ref<Waypoint>> _diamondSlots;
    std::vector<engine::Ref<Ore>> _oreStack;
    std::vector<engine::Ref<Ore>> _diamondStack;
    float _collectTimer = 0.0f;
    int _oreTaken = 0;
    int _diamondsTaken = 0;
};

} // namespace Vantrel::Quarrow
