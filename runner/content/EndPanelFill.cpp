/*
 * Restarts the bar from empty on each enable and drives it with a scene tween, which OnDisable
 * kills.
 */
#include "runner/content/EndPanelFill.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace Vantrel::Quarrow {

void EndPanelFill::OnEnable() {
    engine::UiImage* fill = _fill.Get();
    engine::Scene* scene = Object().OwnerScene();
    if (!fill || !scene) return;
    _tween.Kill();
    // Emptied here because the tween writes nothing useful until its delay has passed.
    fill->SetFillAmount(0.0f);
    // The callbacks hold a Ref, tested on each call, instead of the raw pointer.
    const engine::Ref<engine::UiImage> bar(fill);
    _tween = scene->Tweens()
                 .Float(
                     &fill->Object(), [bar] { return bar ? bar->GetFillAmount() : 0.0f; },
                     [bar](float f) {
                         if (bar) bar->SetFillAmount(f);
                     },
                     _target, _seconds)
                 .SetDelay(_delay);
}

// A panel hidden half-way starts afresh the next time it shows.
void EndPanelFill::OnDisable() {
    _tween.Kill();
}

} // namespace Vantrel::Quarrow
