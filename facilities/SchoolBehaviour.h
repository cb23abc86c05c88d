#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "facilities/CapacitySign.h"
#include "facilities/TaskBehaviour.h"
#include "facilities/WorkerCollect.h"
#include "navigation/WorkerState.h"

#include <vector>

namespace Vantrel::Quarrow {

// A facility that raises rookies to a miner grade: each rookie queues, walks past the seats, is raised at
// the upgrade point and at the exit goes on to the school's pick-up area. Each level adds a seat.
class SchoolBehaviour : public TaskBehaviour {
public:
    // Workers in the line and inside.
    int WorkerCount() const override;
    // Trained workers assigned to the pick-up area, walking or standing.
    int WaitingCount() const override;
    int PickupCount() const override;

    void SetLevel(int level) override;
    void OnWaypointReached(Waypoint* waypoint, Agent* agent) override;
    // The waiting workers come back standing on their slots, those in the line or inside as rookies in the
    // line; the next frame corrects the saved counts for whatever did not fit.
    void RestoreToState(int upgradeLevel, int workerCount, int waitingCount) override;

    WorkerCollect* CollectArea() const { return _collectArea.Get(); }
    WorkerState UpgradeTo() const { return _upgradeTo; }

    static void Reflect(engine::TypeBuilder<SchoolBehaviour>& t) {
        t.Field("_collectArea", &SchoolBehaviour::_collectArea)
            .Field("_capacitySign", &SchoolBehaviour::_capacitySign)
            .Field("_upgradeTo", &SchoolBehaviour::_upgradeTo)
            .Field("_chairs", &SchoolBehaviour::_chairs);
    }

protected:
    engine::Ref<WorkerCollect> _collectArea;
    engine::Ref<CapacitySign> _capacitySign;

private:
    void ToggleChairs(int count);
    // Puts a restored worker on the line's place `place` (the last one past its end) and sends it on.
    void RestoreInLine(Worker* worker, int place);

    WorkerState _upgradeTo = WorkerState::StoneMiner;
    std::vector<engine::Ref<engine::GameObject>> _chairs;
};

} // namespace Vantrel::Quarrow
