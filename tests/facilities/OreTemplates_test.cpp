/*
 * Checks the ore piece templates in the data folder against the numbering of OreType, and the
 * value of a piece whose data gives no price. Both tests register the engine and ore types before
 * they open an asset database, then fetch pieces through Template and report whatever Errors has
 * gathered. The first reads the real data, the second a template it writes to a scratch folder.
 */
#include "support/SceneFixture.h"
#include "support/ScratchDir.h"

#include "engine/components/Rendering.h"
#include "engine/data/AssetDatabase.h"
#include "core/Ore.h"
#include "facilities/OreTypes.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>

namespace {

using Vantrel::Quarrow::Ore;
using Vantrel::Quarrow::OreType;

// The piece templates, in the order of the kinds they make.
const char* const kOreFiles[] = {"stone",   "iron",     "gold", "stone_ref", "iron_ref",  "gold_ref",
                                 "diamond", "sapphire", "ruby", "emerald",   "aquamarine"};

TEST(OreTemplates, OneTemplatePerKindInKindOrderEachLookingDifferent) {
    engine::RegisterEngineTypes();
    Vantrel::Quarrow::RegisterOreTypes();
    engine::AssetDatabase db(QUARROW_DATA_DIR);
    std::set<std::tuple<std::string, float, float, float>> looks;
    // The index doubles as the enum value: entry 3, stone_ref, must load as the OreType numbered
    // 3, so reordering either list alone fails.
    for (int kind = 0; kind < 11; ++kind) {
        const std::string path = std::string("templates/ore/") + kOreFiles[kind] + ".json";
        SCOPED_TRACE(path);
        engine::GameObject* piece = db.Template(path);
        ASSERT_NE(piece, nullptr);
        const Ore* ore = piece->GetComponent<Ore>();
        ASSERT_NE(ore, nullptr);
        EXPECT_EQ(ore->Type, static_cast<OreType>(kind));
        const auto* model = piece->GetComponentInChildren<engine::MeshRenderer>(true);
        ASSERT_NE(model, nullptr);
        const glm::vec4 c = model->Materials.at(0).color;
        // The set drops repeats, so two kinds with equal mesh and RGB would leave 10 entries
        // instead of 11; alpha is not compared.
        looks.insert({model->Mesh, c.x, c.y, c.z});
    }
    for (const auto& e : db.Errors())
        ADD_FAILURE() << e.Format();
    EXPECT_EQ(looks.size(), 11u) << "no two kinds share a shape and colour";
    EXPECT_EQ(db.Template("templates/ore/stone.json")->GetComponent<Ore>()->Value(), 10);
}

TEST(OreTemplates, APieceWhoseDataSetsNoPriceIsWorthTen) {
    engine::RegisterEngineTypes();
    Vantrel::Quarrow::RegisterOreTypes();
    ScratchDir dir("ore-default");
    std::filesystem::create_directories(dir.Path() / "templates");
    // The temporary stream closes when this statement ends, so the text is on disk before the
    // database reads it.
    std::ofstream(dir.File("templates/plain.json"))
        << R"({"root": {"id": "piece", "name": "Plain", "components": [{"type": "Ore", "Type": "Gold"}]}})";
    engine::AssetDatabase db(dir.Path().string());
    engine::GameObject* piece = db.Template("templates/plain.json");
    // Reported ahead of the null check, which would end the test before the load errors were
    // shown.
    for (const auto& e : db.Errors())
        ADD_FAILURE() << e.Format();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetComponent<Ore>()->Value(), 10);
    engine::Scene scene("S");
    EXPECT_EQ(scene.Instantiate(*piece->GetComponent<Ore>())->Value(), 10) << "a copy keeps the default";
}

} // namespace
