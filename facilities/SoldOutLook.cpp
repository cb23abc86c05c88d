/*
 * Looks once for the pad or panel it sits under, then in each late update shows or hides its
 * listed objects to match whether that one still has something to sell.
 */
#include "facilities/SoldOutLook.h"

#include "facilities/TaskUpgrade.h"
#include "facilities/TaskUpgradeUI.h"

namespace Vantrel::Quarrow {

bool SoldOutLook::SoldOut() const {
    if (const TaskUpgrade* pad = _pad.Get()) return pad->Max();
    if (const TaskUpgradeUI* panel = _panel.Get()) return panel->LevelMax() && panel->SpeedMax();
    // With neither a pad nor a panel nothing counts as sold out, so the marks stay shown.
    return false;
}

void SoldOutLook::LateUpdate() {
    if (!_looked) {
        _looked = true;
        _pad.Reset(Object().GetComponentInParent<TaskUpgrade>());
        if (!_pad) _panel.Reset(Object().GetComponentInParent<TaskUpgradeUI>());
    }
    const bool shown = !SoldOut();
    for (const auto& ref : _hidden)
        if (engine::GameObject* o = ref.Get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}

} // namespace Vantrel::Quarrow
