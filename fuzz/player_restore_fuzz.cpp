// The player's restore from saved strings of arbitrary bytes. The input is four lines: the crowd string,
// the ore string, the gem string, and the carry and speed levels as two integers. The scene is the
// game's own: the tuning record and the character's template from the data folder, a game manager, the
// character under a level object; a few frames are played after the restore.

#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/services/Analytics.h"
#include "player/PlayerBehaviour.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Vantrel::Quarrow;

struct GameData {
    std::unique_ptr<engine::AssetDatabase> db;
    GameConfig* config = nullptr;
    engine::GameObject* player = nullptr;
};

// Never destroyed: the engine's object registry, built after it, would be gone before its objects.
GameData& Data() {
    static GameData* data = new GameData;
    return *data;
}

struct SavedState {
    std::string crowd, ores, gems;
    int carryLevel = 1;
    int speedLevel = 1;
};

int ParseInt(std::string_view text, int fallback) {
    int value = fallback;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

SavedState Parse(std::string_view input) {
    std::vector<std::string_view> lines;
    while (lines.size() < 3) {
        const auto end = input.find('\n');
        lines.push_back(input.substr(0, end));
        if (end == std::string_view::npos) {
            input = {};
            break;
        }
        input.remove_prefix(end + 1);
    }
    lines.resize(3);
    SavedState s{std::string(lines[0]), std::string(lines[1]), std::string(lines[2])};
    const auto space = input.find(' ');
    s.carryLevel = ParseInt(input.substr(0, space), 1);
    if (space != std::string_view::npos) s.speedLevel = ParseInt(input.substr(space + 1), 1);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::RegisterEngineTypes();
    RegisterGameTypes();
    engine::Analytics::SetFile("");
    GameData& d = Data();
    d.db = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
    engine::AssetDatabase::SetCurrent(d.db.get());
    d.config = dynamic_cast<GameConfig*>(d.db->Resolve("tuning/game_config.json"));
    d.player = d.db->Template("templates/player.json");
    if (!d.config || !d.player || !d.db->Errors().empty()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SavedState saved = Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Log::Clear();
    engine::Random::Seed(1);
    engine::Settings::SetStore(engine::SettingsStore::InMemory());
    {
        auto scene = std::make_unique<engine::Scene>("FuzzScene");
        engine::Scene::SetActive(scene.get());
        auto* game = scene->CreateObject("GameManager")->AddComponent<Kestrum::GameManager>();
        game->SetConfigForTests(engine::Ref<GameConfig>(Data().config));
        engine::GameObject* level = scene->CreateObject("Level");
        level->SetActive(false);
        engine::GameObject* character = scene->Instantiate(*Data().player, level);
        level->SetActive(true);
        auto* player = character->GetComponent<PlayerBehaviour>();
        player->RestoreState({1.0f, 0.0f, 2.0f}, {0.0f, 90.0f, 0.0f}, saved.crowd, saved.ores,
                             saved.carryLevel, saved.speedLevel, saved.gems);
        // Each string keeps one character per rebuilt item.
        if (player->WorkersString().size() != player->Workers().size() ||
            player->OresString().size() != player->Ores().size() ||
            player->DiamondsString().size() != player->Diamonds().size())
            std::abort();
        for (int i = 0; i < 5; ++i)
            scene->Frame(0.02f);
        engine::Scene::SetActive(nullptr);
    }
    if (engine::EventRegistry::DanglingListeners() != 0) std::abort();
    return 0;
}
