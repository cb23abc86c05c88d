// The refined ore a refinery holds comes back after a restart: what was on its output pile or still on its
// way through, on the output pile, refined, as far as the pile has places.
#include "support/GameSceneLoad.h"

#include "facilities/OreCollect.h"
#include "facilities/RefineryBehaviour.h"

#include <cstdlib>
#include <string>

namespace {

using namespace Vantrel::Quarrow;

class RefineryOres : public GameSceneLoad {
protected:
    static std::unique_ptr<engine::SettingsStore> Bought(const std::string& ores) {
        auto s = engine::SettingsStore::InMemory();
        s->SetInt("Tier", 4);
        s->SetInt("Tutorial", 19);
        s->SetInt("DiamondFoundDiamond", 1);
        s->SetInt("RefineryActive0", 1);
        s->SetString("RefineryOres0", ores);
        return s;
    }

    RefineryBehaviour& Refinery() const {
        return *scene->Find("Refinery 1")->GetComponent<RefineryBehaviour>();
    }

    std::string Pile() const {
        std::string out;
        for (const auto& piece : Refinery().OreCollectArea()->Ores())
            out.push_back(OreCharacter(piece.Get()->Type));
        return out;
    }
};

TEST_F(RefineryOres, SavedOreComesBackRefinedOnTheOutputPile) {
    struct Case {
        const char* saved;
        const char* pile;
    };
    // D, E, F: refined stone, iron, gold; A, B: raw stone and iron, saved while still on the belt.
    const Case cases[] = {
        {"", ""},
        {"DDE", "DDE"},
        {"DAB", "DDE"},
        {"D?GF", "DF"},                // a damaged letter or a gem is skipped
        {"DDDDDDDDDDDD", "DDDDDDDDD"}, // no more than the pile's places
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        Open(Bought(c.saved));
        Frames(150);
        EXPECT_EQ(Pile(), c.pile);
        EXPECT_EQ(Refinery().Count(), static_cast<int>(std::string(c.pile).size()));
        TearDown();
        SetUp();
    }
}

TEST_F(RefineryOres, APieceTakenIsWrittenAtOnce) {
    Open(Bought("DDE"));
    Frames(150);
    for (const char* left : {"DD", "D"}) {
        Ore* piece = nullptr;
        ASSERT_TRUE(Refinery().OreCollectArea()->TryGetOre(piece) && piece);
        scene->Destroy(&piece->Object());
        Frames(2);
        EXPECT_EQ(engine::Settings::Store().GetString("RefineryOres0", "?"), left);
    }
}

} // namespace
