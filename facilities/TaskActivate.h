#pragma once

#include "engine/Event.h"
#include "facilities/TaskUpgrade.h"

namespace Vantrel::Quarrow {

// The pad that buys its owner (a facility or a refinery): it pays like an upgrade pad and fires Activate.
class TaskActivate : public TaskUpgrade {
public:
    // Fired when the pad has been paid in full.
    engine::Event<> Activate;

protected:
    void Invoke() override;
};

} // namespace Vantrel::Quarrow
