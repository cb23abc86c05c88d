#include "runner/content/EndPanelFill.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "runner/RunnerPlayerBehaviour.h"

#include <algorithm>

namespace Vantrel::Quarrow {

void EndPanelFill::OnEnable() {
    engine::UiImage* fill = _fill.Get();
    engine::Scene* scene = Object().OwnerScene();
    if (!fill || !scene) return;
    _tween.Kill();
    fill->SetFillAmount(0.0f);
    // The bar is the distance run: a run that failed half-way fills half of it.
    float target = _target;
    if (const auto* runner = scene->FindObjectOfType<Kestrum::Runner::RunnerPlayerBehaviour>())
        target = std::min(_target, runner->Progress());
    const engine::Ref<engine::UiImage> bar(fill);
    _tween = scene->Tweens()
                 .Float(
                     &fill->Object(), [bar] { return bar ? bar->GetFillAmount() : 0.0f; },
                     [bar](float f) {
                         if (bar) bar->SetFillAmount(f);
                     },
                     target, _seconds)
                 .SetDelay(_delay);
}

// A panel hidden half-way starts afresh the next time it shows.
void EndPanelFill::OnDisable() {
    _tween.Kill();
}

} // namespace Vantrel::Quarrow
