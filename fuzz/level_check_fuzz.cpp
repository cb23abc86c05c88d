// The data check (`quarrow check`) on a data folder whose one level file is arbitrary bytes: a template
// with components, references, instances of the real templates and their overrides. The other folders
// are the real ones, linked, so that instances load real templates; only the level is loaded of itself.
// Every problem must come out as a line that names its file.

#include "DataMirror.h"
#include "TempFolder.h"

#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/data/AssetDatabase.h"
#include "level/LevelCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* kFile = "levels/input.json";

fuzz::TempFolder& DataFolder() {
    static fuzz::TempFolder folder("quarrow-fuzz-check");
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::RegisterEngineTypes();
    Vantrel::Quarrow::RegisterGameTypes();
    fuzz::MirrorData(DataFolder().Path(), {"levels"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path root = DataFolder().Path();
    {
        std::ofstream out(root / kFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Log::Clear();
    {
        engine::AssetDatabase db(root.string());
        engine::AssetDatabase::SetCurrent(&db);
        for (const auto& e : Kestrum::CheckData(db)) {
            const std::string line = e.Format();
            if (e.file.empty()) {
                std::fprintf(stderr, "level check: a problem without its file: %s\n", line.c_str());
                std::abort();
            }
        }
        engine::AssetDatabase::SetCurrent(nullptr);
    }
    return 0;
}
