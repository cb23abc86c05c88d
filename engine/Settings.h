#pragma once

#include "engine/store/SettingsStore.h"

#include <memory>

namespace engine {

// The settings store of the running game. The application opens the real one; until then (and in tests
// that set none) an in-memory store answers.
class Settings {
public:
    static SettingsStore& Store() {
        auto& s = Slot();
        if (!s) s = SettingsStore::InMemory();
        return *s;
    }
    static void SetStore(std::unique_ptr<SettingsStore> store) { Slot() = std::move(store); }

private:
    static std::unique_ptr<SettingsStore>& Slot() {
        static std::unique_ptr<SettingsStore> store;
        return store;
    }
};

} // namespace engine
