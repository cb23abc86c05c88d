// The settings store opened on a file of arbitrary bytes: it must open (fresh when the file is no store),
// read every key the game uses as each type, and keep what is written through a commit and a reopen.

#include "TempFolder.h"

#include "engine/Log.h"
#include "engine/store/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

fuzz::TempFolder& Folder() {
    static fuzz::TempFolder folder("quarrow-fuzz-store");
    return folder;
}

constexpr const char* kKeys[] = {
    "DiamondFound0",
    "MineUnlocked0",
    "Money",
    "PlayerCarryLevel",
    "PlayerCrowd",
    "PlayerDiamonds",
    "PlayerLevel",
    "PlayerOres",
    "PlayerPosX",
    "PlayerPosZ",
    "PlayerRotY",
    "PlayerSpeedLevel",
    "RefineryActive0",
    "SpawnCount0",
    "SpawnLevel0",
    "SpawnSpeed0",
    "StoneCount0",
    "TaskCount0",
    "TaskDiamondCount0",
    "TaskLevel0",
    "TaskWaitingCount0",
    "Tier",
    "Tutorial",
    "",
};

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "settings store: %s\n", what);
    for (const auto& line : engine::Log::Lines())
        std::fprintf(stderr, "  log: %s\n", line.text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Folder().Empty();
    engine::Log::Clear();
    const std::string path = (Folder().Path() / "settings.db").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bool persistent = false;
    {
        auto opened = engine::SettingsStore::Open(path);
        Check(opened.store != nullptr, "the store did not open");
        engine::SettingsStore& store = *opened.store;
        for (const char* key : kKeys) {
            (void)store.GetInt(key, -1);
            (void)store.GetFloat(key, -1.0f);
            (void)store.GetString(key, "default");
            (void)store.HasKey(key);
        }
        store.SetInt("Money", 1234);
        store.SetFloat("PlayerPosX", -2.5f);
        store.SetString("PlayerCrowd", "WXYZ");
        store.Commit();
        persistent = store.Persistent();
        // A store that opened for writing takes writes: one that reads but refuses them loses every save.
        Check(!persistent || !store.SavingFails(), "a commit failed on a store that opened cleanly");
    }
    {
        auto reopened = engine::SettingsStore::Open(path);
        Check(reopened.store != nullptr, "the store did not open again");
        Check(reopened.store->Persistent() == persistent, "it opened in memory the second time");
        if (persistent) {
            Check(reopened.store->GetInt("Money", 0) == 1234, "an int was lost");
            Check(reopened.store->GetFloat("PlayerPosX", 0.0f) == -2.5f, "a float was lost");
            Check(reopened.store->GetString("PlayerCrowd", "") == "WXYZ", "a string was lost");
        }
    }
    return 0;
}
