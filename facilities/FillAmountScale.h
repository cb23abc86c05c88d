#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Ui.h"

#include <glm/glm.hpp>

namespace Vantrel::Quarrow {

// Shows an image's fill amount on the ground: a pad's fill image is not on a screen overlay, so the
// mesh on this object grows from its centre to its full size as the image fills.
class FillAmountScale : public engine::Component {
public:
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<FillAmountScale>& t) {
        t.Field("_image", &FillAmountScale::_image).Field("_fullScale", &FillAmountScale::_fullScale);
    }

private:
    engine::Ref<engine::UiImage> _image;
    glm::vec3 _fullScale{1.0f};
};

} // namespace Vantrel::Quarrow
