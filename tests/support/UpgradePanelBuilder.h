/*
 * Builds a complete upgrade panel inside a given scene, so a test can drive TaskUpgradeUI without
 * loading a template. The builder creates the trigger area first, then the canvas and its nested
 * rects, and last wires the component's fields to those objects by label. The area stays inactive
 * throughout, and is switched on only when every reference is in place. The returned struct gives
 * the test direct handles to the parts.
 */
#pragma once

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/components/Collider.h"
#include "engine/components/Ui.h"
#include "facilities/TaskUpgradeUI.h"
#include "support/DataFields.h"

#include <string>

// An upgrade panel built in code the way its template lays it out: a trigger area on the ground and an
// overlay whose sliding part sits 40 reference pixels above the bottom edge when open, with its closed
// marker 440 pixels lower, off the screen.
struct UpgradePanelParts {
    // Plain pointers to objects and components created through the scene; this struct frees none
    // of them, so it must not be used after the scene is gone.
    Vantrel::Quarrow::TaskUpgradeUI* ui = nullptr;
    engine::GameObject* panel = nullptr;
    engine::UiRect* sliding = nullptr;
    engine::UiRect* closed = nullptr;
    engine::UiButton* levelButton = nullptr;
    engine::UiText* levelText = nullptr;
    engine::UiText* levelCost = nullptr;
    engine::UiButton* speedButton = nullptr;
    engine::UiText* speedText = nullptr;
    engine::UiText* speedCost = nullptr;

    // Equals the closed marker's vertical offsets minus the sliding part's: -400 - 40 and -100 -
    // 340 both give -440. Change it together with those two rects.
    static constexpr float ClosedShift = -440.0f;
};

inline UpgradePanelParts BuildUpgradePanel(engine::Scene& scene, const std::string& name,
                                           glm::vec3 position) {
    UpgradePanelParts p;
    engine::GameObject* area = scene.CreateObject(name);
    // Inactive before the component is added, since its fields are still unset at that point.
    area->SetActive(false);
    area->SetPosition(position);
    auto* trigger = area->AddComponent<engine::BoxCollider>();
    trigger->IsTrigger = true;
    trigger->Size = {2.0f, 1.0f, 2.0f};
    p.ui = area->AddComponent<Vantrel::Quarrow::TaskUpgradeUI>();

    engine::GameObject* canvas = scene.CreateObject("Canvas", area);
    canvas->AddComponent<engine::Canvas>();
    auto rect = [&](const std::string& n, engine::GameObject* parent, glm::vec2 aMin, glm::vec2 aMax,
                    glm::vec2 oMin, glm::vec2 oMax) {
        engine::GameObject* o = scene.CreateObject(n, parent);
        auto* r = o->AddComponent<engine::UiRect>();
        r->AnchorMin = aMin;
        r->AnchorMax = aMax;
        r->OffsetMin = oMin;
        r->OffsetMax = oMax;
        return r;
    };
    p.panel = &rect("Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0})->Object();
    // Anchored along the parent's bottom edge, so the width follows the parent less 20 on each
    // side, while the height is fixed at 340 - 40 = 300.
    p.sliding = rect("Sliding", p.panel, {0, 0}, {1, 0}, {20, 40}, {-20, 340});
    p.closed = rect("Closed", p.panel, {0, 0}, {1, 0}, {20, -400}, {-20, -100});
    // Reads p.sliding when called, so the sliding rect must exist first. Parenting to it makes the
    // labels move with it.
    auto text = [&](const std::string& n, glm::vec2 oMin, glm::vec2 oMax) {
        return rect(n, &p.sliding->Object(), {0, 0}, {0, 0}, oMin, oMax)
            ->Object()
            .AddComponent<engine::UiText>();
    };
    auto button = [&](const std::string& n, glm::vec2 oMin, glm::vec2 oMax, const std::string& method) {
        auto* b = rect(n, &p.sliding->Object(), {0, 0}, {0, 0}, oMin, oMax)
                      ->Object()
                      .AddComponent<engine::UiButton>();
        b->Target.Reset(p.ui);
        // The handler is bound by name, so renaming it in TaskUpgradeUI must be repeated in the
        // strings passed below; the compiler won't catch a mismatch.
        b->Method = method;
        return b;
    };
    p.levelText = text("LevelText", {20, 200}, {240, 260});
    p.levelCost = text("LevelCost", {20, 120}, {240, 180});
    p.levelButton = button("LevelButton", {20, 20}, {240, 100}, "OnUpgradeLevel");
    p.speedText = text("SpeedText", {260, 200}, {480, 260});
    p.speedCost = text("SpeedCost", {260, 120}, {480, 180});
    p.speedButton = button("SpeedButton", {260, 20}, {480, 100}, "OnUpgradeSpeed");

    DataFields f;
    f.Name("panel", p.panel);
    f.Name("sliding", &p.sliding->Object());
    f.Name("closed", &p.closed->Object());
    f.Name("levelButton", &p.levelButton->Object());
    f.Name("levelText", &p.levelText->Object());
    f.Name("levelCost", &p.levelCost->Object());
    f.Name("speedButton", &p.speedButton->Object());
    f.Name("speedText", &p.speedText->Object());
    f.Name("speedCost", &p.speedCost->Object());
    // Each "#" value repeats a label registered above, and the first string is the component's own
    // field name.
    f.Set(*p.ui, "_panel", "#panel");
    f.Set(*p.ui, "_upgradePanel", "#sliding");
    f.Set(*p.ui, "_closedPos", "#closed");
    f.Set(*p.ui, "_levelButton", "#levelButton");
    f.Set(*p.ui, "_levelText", "#levelText");
    f.Set(*p.ui, "_levelCostText", "#levelCost");
    f.Set(*p.ui, "_speedButton", "#speedButton");
    f.Set(*p.ui, "_speedText", "#speedText");
    f.Set(*p.ui, "_speedCostText", "#speedCost");
    area->SetActive(true);
    return p;
}
