#pragma once

#include "core/Ore.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "facilities/OreCollect.h"
#include "facilities/TaskActivate.h"

#include <deque>
#include <string>
#include <vector>

namespace engine {
class Collider;
}

namespace Vantrel::Quarrow {

// Turns raw ore into refined ore. Once bought on its pad and grown in, it takes one piece at a time from the
// player in its volume; the piece flies to the belt's start, waits in a queue, is released onto the belt
// once per refine interval, is swapped for its refined kind at the conversion depth and drops into the
// refinery's own output area at the belt's end. Everything it holds counts towards the output area's
// places, so a piece that reaches the end always finds one free.
class RefineryBehaviour : public engine::Component {
public:
    static constexpr float ActivateDuration = 0.5f;

    // Shared by all refineries; the pointers are valid only during the call.
    static inline engine::Event<RefineryBehaviour*> Activated;
    static inline engine::Event<RefineryBehaviour*, int> OreAdded;
    static inline engine::Event<RefineryBehaviour*, int> OreRemoved;

    bool Active = false;
    // Takes ore from the player; only once the building has finished growing in.
    bool Interactable = false;
    // Belt speed in the belt's local units per second.
    float Speed = 0.1f;
    // Local depth at which a piece leaves the belt.
    float Length = 2.0f;
    // Local depth from which a raw piece is refined.
    float ConvertLength = 2.0f;

    int UnlockTier() const { return _unlockTier; }
    // Pieces held (in flight, queued, on the belt) plus those lying in the output area.
    int Count() const;
    bool Full() const;
    // The pieces it holds, one letter each as saved ore is written: those still on their way through as
    // what they will come out as, so that the string changes only when a piece comes or goes.
    std::string OreString() const;
    // A saved string back on the output pile at once, refined, up to its places; raises no event.
    void RestoreOres(const std::string& oreString);

    virtual void ActivateTask();
    virtual void DeactivateTask();
    virtual void ActivateImmediate();

    // Read-only views for the level object and tests.
    int GetActivateCost() const { return ActivateCost; }
    engine::GameObject* GetStructure() const { return Structure.Get(); }
    TaskActivate* GetActivateArea() const { return ActivateArea.Get(); }
    OreCollect* OreCollectArea() const { return _oreCollectArea.Get(); }
    const std::deque<engine::Ref<Ore>>& QueueOres() const { return _queueOres; }
    const std::vector<engine::Ref<Ore>>& BeltOres() const { return _beltOres; }
    const std::vector<engine::Ref<Ore>>& Ores() const { return _ores; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerStay(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<RefineryBehaviour>& t);

private:
    void OnReachedBeltStart(Ore& piece);
    void MoveBelt();

    int _unlockTier = 4;
    engine::Ref<engine::GameObject> PurchaseArea;
    int ActivateCost = 0;
    engine::Ref<TaskActivate> ActivateArea;
    engine::Ref<engine::GameObject> Structure;
    engine::Ref<OreCollect> _oreCollectArea;
    engine::Ref<engine::GameObject> _collectTransform;
    engine::Ref<engine::GameObject> _conveyorBelt;
    int _previousOreCount = 0;
    float _collectTimer = 0.0f;
    float _refineTimer = 0.0f;
    std::deque<engine::Ref<Ore>> _queueOres;
    std::vector<engine::Ref<Ore>> _beltOres;
    std::vector<engine::Ref<Ore>> _ores;
};

} // namespace Vantrel::Quarrow
