#pragma once

#include "PlayerScene.h"

#include "core/GameConfig.h"
#include "facilities/TaskUpgradeUI.h"

namespace player {

// The character as its template builds it, with the shipped tuning's walking, carrying and paying values,
// beside one facility as its template builds it: what a player meets on the level, without the level.
class ShippedCharacterScene : public PlayerScene {
protected:
    // Builds the facility and the character in a level object of their own (the upgrade panel the
    // character's template asks for stands far off) and returns the facility; null if a template is missing.
    engine::GameObject* Build(const char* facilityTemplate) {
        const auto* shipped = dynamic_cast<const GameConfig*>(db->Resolve("tuning/game_config.json"));
        engine::GameObject* facility = db->Template(facilityTemplate);
        engine::GameObject* playerTemplate = db->Template("templates/player.json");
        engine::GameObject* panelTemplate = db->Template("templates/upgrade_panel.json");
        if (!shipped || !facility || !playerTemplate || !panelTemplate) return nullptr;
        config->PlayerMoveSpeed = shipped->PlayerMoveSpeed;
        config->PlayerAcceleration = shipped->PlayerAcceleration;
        config->PlayerRotationSpeed = shipped->PlayerRotationSpeed;
        config->PlayerUpgradeDelay = shipped->PlayerUpgradeDelay;
        config->PlayerUpgradeDuration = shipped->PlayerUpgradeDuration;
        config->PlayerOreCapacityBase = shipped->PlayerOreCapacityBase;
        config->PlayerOreDepositInterval = shipped->PlayerOreDepositInterval;

        engine::GameObject* level = scene->CreateObject("Level");
        level->SetActive(false);
        engine::GameObject* built = scene->Instantiate(*facility, level);
        auto* panel = scene->Instantiate(*panelTemplate, level)->GetComponent<TaskUpgradeUI>();
        panel->Object().SetPosition({0.0f, 0.0f, -30.0f});
        character = scene->Instantiate(*playerTemplate, level);
        DataFields f;
        f.Name("panel", panel);
        f.Set(*character->GetComponent<PlayerBehaviour>(), "_upgradeArea", "#panel");
        level->SetActive(true);
        Steps(1);
        return built;
    }

    engine::GameObject* character = nullptr;
};

} // namespace player
