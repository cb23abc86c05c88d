// The data loader on one file of arbitrary bytes, read as a template, an asset, a material and a scene.
// The file sits in a data folder whose other folders are the real ones, so that its references to
// templates and tuning records load real files too.

#include "DataMirror.h"
#include "TempFolder.h"

#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/data/AssetDatabase.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr const char* kFile = "fuzz/input.json";

fuzz::TempFolder& DataFolder() {
    static fuzz::TempFolder folder("quarrow-fuzz-data");
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::RegisterEngineTypes();
    Vantrel::Quarrow::RegisterGameTypes();
    fuzz::MirrorData(DataFolder().Path(), {"fuzz"});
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
        auto db = std::make_unique<engine::AssetDatabase>(root.string());
        engine::AssetDatabase::SetCurrent(db.get());
        db->Resolve(kFile);
        engine::Material material;
        db->MaterialAt(kFile, material);
        db->LoadScene(kFile);
        for (const auto& e : db->Errors())
            (void)e.Format();
        engine::AssetDatabase::SetCurrent(nullptr);
    }
    return 0;
}
