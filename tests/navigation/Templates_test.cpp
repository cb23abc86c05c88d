/*
 * Loads worker and wagon templates from an asset database, instantiates them into the scene of the
 * worker fixture and checks the copies against the tuning record that fixture installs. Each test
 * gets its own database. Errors the database gathered are turned into test failures at teardown,
 * so a test can fail there even when its own expectations hold.
 */
#include "WorkerScene.h"

#include "engine/data/AssetDatabase.h"

namespace nav {
namespace {

class TemplateScene : public WorkerScene {
protected:
    void SetUp() override {
        WorkerScene::SetUp();
        db = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
    }
    void TearDown() override {
        for (const auto& e : db->Errors())
            ADD_FAILURE() << e.Format();
        // The base teardown runs before the database is released, so the templates are still
        // loaded while it works.
        WorkerScene::TearDown();
        db.reset();
    }
    std::unique_ptr<engine::AssetDatabase> db;
};

TEST_F(TemplateScene, WorkerTemplateHasTwoBodiesThreePickaxesAndEightHandPiecesInKindOrder) {
    engine::GameObject* templ = db->Template("templates/worker.json");
    ASSERT_NE(templ, nullptr);
    ASSERT_NE(templ->GetComponent<Worker>(), nullptr);
    EXPECT_EQ(templ->GetComponent<Worker>()->State(), WorkerState::Rookie);

    // Every kind of hand piece, reached through the grades and the gems.
    for (const WorkerState grade :
         {WorkerState::StoneMiner, WorkerState::IronMiner, WorkerState::GoldMiner}) {
        SCOPED_TRACE(static_cast<int>(grade));
        // Each grade needs a fresh copy, because a worker accepts only one upgrade.
        Worker* worker = scene->Instantiate(*templ->GetComponent<Worker>());
        const auto models = worker->Object().GetComponentsInChildren<engine::Animator>(true);
        ASSERT_EQ(models.size(), 2u);

        worker->Upgrade(grade);
        // Rookie has no pieces, so the arrays start at the first grade: the three grades give
        // indices 0 to 2, which also serve as the values of the matching ore kinds.
        const int index = static_cast<int>(grade) - 1;
        ASSERT_NE(worker->Ore(), nullptr);
        EXPECT_EQ(worker->Ore()->Type, static_cast<OreType>(index));
        EXPECT_TRUE(worker->Ore()->Object().ActiveSelf());
        // The bodies are swapped by height, not by switching them off: the first model goes 1000
        // below and the second comes up to 0. This relies on the template listing the rookie body
        // first.
        EXPECT_EQ(models[0]->Object().LocalPosition().y, -1000.0f);
        EXPECT_EQ(models[1]->Object().LocalPosition().y, 0.0f);
        int pickaxesShown = 0;
        // The name check catches a wrong pickaxe, and the count catches a second one left active
        // or none at all.
        worker->Object().Visit([&](engine::GameObject& o) {
            if (o.Name().starts_with("Pickaxe ") && o.ActiveSelf()) {
                ++pickaxesShown;
                EXPECT_EQ(o.Name(),
                          std::string("Pickaxe ") + std::string(OreTypeName(static_cast<OreType>(index))));
            }
            return true;
        });
        EXPECT_EQ(pickaxesShown, 1);
        bool gradeMaterial = false;
        // The size test comes first in the condition so that slot 1 is read only on renderers that
        // have it. One match among the renderers is enough.
        for (const auto* renderer : worker->Object().GetComponentsInChildren<engine::MeshRenderer>(true))
            gradeMaterial |= renderer->Materials.size() > 1 &&
                             renderer->Materials[1].color == config->_workerMaterials[index].color;
        EXPECT_TRUE(gradeMaterial) << "one body shows the grade in its slot 1";

        // The numeric kinds 6 to 10 must each find a hand piece of the same kind. The gem kind is
        // written before SetDiamond, which looks it up.
        for (int gem = 6; gem <= 10; ++gem) {
            worker->DiamondType = static_cast<OreType>(gem);
            worker->SetDiamond(true);
            ASSERT_NE(worker->Ore(), nullptr);
            EXPECT_EQ(worker->Ore()->Type, static_cast<OreType>(gem));
        }
    }
}

TEST_F(TemplateScene, WagonTemplatesCarryTheirKind) {
    const std::vector<std::pair<const char*, OreType>> wagons{
        {"stone", OreType::Stone},       {"iron", OreType::Iron},
        {"gold", OreType::Gold},         {"diamond", OreType::Diamond},
        {"sapphire", OreType::Sapphire}, {"ruby", OreType::Ruby},
        {"emerald", OreType::Emerald},   {"aquamarine", OreType::Aquamarine}};
    for (const auto& [file, kind] : wagons) {
        const std::string path = std::string("templates/wagon/") + file + ".json";
        SCOPED_TRACE(path);
        engine::GameObject* templ = db->Template(path);
        ASSERT_NE(templ, nullptr);
        const Wagon* wagon = templ->GetComponent<Wagon>();
        ASSERT_NE(wagon, nullptr);
        ASSERT_NE(wagon->Ore(), nullptr);
        EXPECT_EQ(wagon->Ore()->Type, kind);
        EXPECT_TRUE(wagon->Ore()->Object().IsChildOf(*templ)) << "the load rides on the wagon";

        Wagon* copy = scene->Instantiate(*wagon);
        // The speed comes from the fixture's record, 3.0, and not from the template's file.
        EXPECT_EQ(copy->MoveSpeed, config->WagonMoveSpeed);
        // After copying, the reference must lead to the load inside the copy; one still pointing
        // at the template's load would fail here.
        EXPECT_TRUE(copy->Ore()->Object().IsChildOf(copy->Object()));
    }
}

} // namespace
} // namespace nav
