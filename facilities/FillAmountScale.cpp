/*
 * Scales this object's x and z each frame by an image's fill, held between 0 and 1, leaving the
 * height unchanged.
 */
#include "facilities/FillAmountScale.h"

#include "engine/GameObject.h"

#include <algorithm>

namespace Vantrel::Quarrow {

void FillAmountScale::LateUpdate() {
    const engine::UiImage* image = _image.Get();
    if (!image) return;
    const float fill = std::clamp(image->GetFillAmount(), 0.0f, 1.0f);
    Object().SetLocalScale({_fullScale.x * fill, _fullScale.y, _fullScale.z * fill});
}

} // namespace Vantrel::Quarrow
