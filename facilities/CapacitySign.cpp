/*
 * Lights as many marks in a row as the amount says: none for zero or less, all when it exceeds the
 * row.
 */
#include "facilities/CapacitySign.h"

namespace Vantrel::Quarrow {

void CapacitySign::Awake() {
    SetAmount(0);
}

void CapacitySign::SetAmount(int amount) {
    for (std::size_t i = 0; i < _greenSprites.size(); ++i)
        if (engine::GameObject* mark = _greenSprites[i].Get())
            mark->SetActive(static_cast<long long>(i) < static_cast<long long>(amount));
}

} // namespace Vantrel::Quarrow
