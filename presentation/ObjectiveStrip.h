#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/RememberedLookup.h"
#include "engine/components/Ui.h"
#include "presentation/GuideWay.h"
#include "presentation/NextAct.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Quarrow {

class PlayerBehaviour;
class TaskUpgrade;
class TutorialArrow;
class TutorialController;

// The strip under the money counter that says what to do next, all game long: during the tutorial the
// current stage's text (the words of its marker), afterwards the next useful act (NextAct's order, with a
// purchase the player can pay for before a full pile) and else the cheapest purchase on offer. A player
// loaded at a full refinery is told what to do there. When the target costs more than the player holds a
// second line says how much more to earn, and how, and the guide then leads to what earns it. The guide
// is an arrow at the screen's edge while the target is off screen and the tutorial's dashed line on the
// ground; both follow the way the character can walk there, round the buildings in between.
class ObjectiveStrip : public engine::Component {
public:
    // What the strip points at this frame.
    struct Objective {
        std::string text;
        glm::vec3 target{0.0f};
        int cost = 0;          // 0: nothing to pay
        bool point = true;     // an arrow shows the way to the target while it is off screen
        bool tutorial = false; // a tutorial stage's
    };
    // The strip's words once everything on the site is bought.
    static constexpr const char* FinishedText = "Site complete: everything is bought";

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    const Objective& Current() const { return _objective; }
    bool HasObjective() const { return _hasObjective; }
    // Where the guide leads this frame: the objective's target, or what pays for it.
    glm::vec3 Pointed() const { return _pointed; }
    // What the edge arrow aims at while shown: the first corner of the way the character can walk to
    // Pointed(), or Pointed() itself when the way is straight.
    glm::vec3 Aim() const { return _aim; }

    static void Reflect(engine::TypeBuilder<ObjectiveStrip>& t);

private:
    void OnLevelLoaded();
    bool FindObjective(Objective& out);
    bool TutorialObjective(const TutorialController& tutorial, Objective& out) const;
    bool CheapestPurchase(Objective& out) const;
    bool FinishedSite(Objective& out) const;
    void PlaceArrow(glm::vec3 target);

    engine::Ref<engine::UiText> _text;
    engine::Ref<engine::UiText> _earnText;
    engine::Ref<engine::UiImage> _arrow;
    engine::Ref<engine::GameObject> _panel; // shown while there is an objective
    float _arrowInset = 40.0f;              // reference pixels from the screen's edge to the arrow's middle
    float _markReach = 1.4f;                // metres from a target to the far rim of its mark
    float _searchSeconds = 0.25f;           // how often the cheapest purchase is looked for again
    // Pads this far (world units, on the ground) from a tutorial marker are what its stage buys.
    float _markerReach = 4.0f;

    engine::Ref<TutorialController> _tutorial;
    engine::Ref<TaskUpgrade> _pad;
    engine::Ref<PlayerBehaviour> _player;
    NextAct _acts;
    GuideWay _way;                             // the edge arrow's way round the buildings
    engine::Ref<TutorialArrow> _searchedArrow; // the marker of the last search
    // Looked up every frame: the canvas above, the arrow's, the strip's and the text's rectangles.
    engine::RememberedComponentInParent<engine::Canvas> _canvas;
    engine::RememberedComponent<engine::UiRect> _arrowRect, _stripRect, _textRect;
    float _sinceSearch = 1e9f;
    bool _finished = false;  // as the last search found the site
    bool _searchNow = false; // a level has just been restored: what was searched before it is stale
    Objective _objective;
    bool _hasObjective = false;
    glm::vec3 _pointed{0.0f};
    glm::vec3 _aim{0.0f};
};

} // namespace Vantrel::Quarrow
