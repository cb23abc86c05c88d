#pragma once

#include "engine/Component.h"

namespace Vantrel::Quarrow {

// In the boot scene: hands over to the next scene of the scene list on its first frame.
class LoadNextScene : public engine::Component {
public:
    void Start() override;
};

} // namespace Vantrel::Quarrow
