#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Ui.h"

#include <string>

namespace Vantrel::Quarrow {

// The run's coin count on the screen overlay: coins picked up since the current track was loaded. It also
// writes the count into the end card's summary line, so that the card tells what the run collected.
class CoinCounter : public engine::Component {
public:
    int Count() const { return _count; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<CoinCounter>& t) {
        t.Field("_text", &CoinCounter::_text)
            .Field("_summaryText", &CoinCounter::_summaryText)
            .Field("_summaryFormat", &CoinCounter::_summaryFormat);
    }

private:
    void OnCollected(int value);
    void OnLevelLoaded();
    void Show();

    engine::Ref<engine::UiText> _text;
    engine::Ref<engine::UiText> _summaryText;
    // {0} stands for the count.
    std::string _summaryFormat = "{0}";
    int _count = 0;
};

} // namespace Vantrel::Quarrow
