#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Ui.h"

#include <string>

namespace Vantrel::Quarrow {

// One overlay line that tells the player that progress is not being saved, shown while the settings
// store cannot keep what changes (a full disk, a store that cannot be written) and hidden again once
// saving works. The store logs the reasons; the player only needs to know. It makes its text under its
// object, with a canvas of its own over the rest of the overlay.
class SaveWarning : public engine::Component {
public:
    void Awake() override;
    void LateUpdate() override;

    // The line as the player sees it, empty while hidden.
    std::string Shown() const;

    static void Reflect(engine::TypeBuilder<SaveWarning>& t);

private:
    std::string _text = "Progress is not being saved";
    engine::Ref<engine::UiText> _line;
};

} // namespace Vantrel::Quarrow
