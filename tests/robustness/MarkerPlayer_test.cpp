// The marker player where the marker alone cannot be followed: the last pick-up stage, whose marker stands
// at a spawner, with the hands full of iron miners. A state the random player left behind (its saved rows,
// with the two miners more the marker player then picked up); standing at the marker, nothing can ever be
// picked up, so it stood there for good.
#include "HandMadeStore.h"
#include "Playthrough.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace robustness {
namespace {

TEST(MarkerPlayer, WithFullHandsAtAPickUpStageMakesRoomFirst) {
    const ScratchDir dir("marker-full-hands");
    const std::string store = dir.File("game.db");
    auto i = [](std::int64_t v) { return v; };
    ASSERT_EQ(WriteStore(store, {{"Money", "int", i(90)},
                                 {"Tier", "int", i(4)},
                                 {"Tutorial", "int", i(18)},
                                 {"PlayerCarryLevel", "int", i(2)},
                                 {"PlayerSpeedLevel", "int", i(3)},
                                 {"PlayerPosX", "float", 17.75},
                                 {"PlayerPosZ", "float", 30.35},
                                 {"PlayerRotY", "float", 116.8},
                                 {"PlayerCrowd", "string", std::string("YYYYYY")},
                                 {"PlayerOres", "string", std::string()},
                                 {"PlayerDiamonds", "string", std::string()},
                                 {"TaskLevel0", "int", i(3)},
                                 {"TaskCount0", "int", i(0)},
                                 {"TaskWaitingCount0", "int", i(0)},
                                 {"TaskLevel1", "int", i(3)},
                                 {"TaskCount1", "int", i(55)},
                                 {"TaskWaitingCount1", "int", i(12)},
                                 {"StoneCount1", "int", i(183)},
                                 {"TaskDiamondCount1", "int", i(0)},
                                 {"TaskCount2", "int", i(1)},
                                 {"TaskWaitingCount2", "int", i(7)},
                                 {"TaskCount3", "int", i(5)},
                                 {"TaskWaitingCount3", "int", i(12)},
                                 {"StoneCount3", "int", i(138)},
                                 {"TaskDiamondCount3", "int", i(1)},
                                 {"SpawnLevel0", "int", i(2)},
                                 {"SpawnSpeed0", "int", i(2)},
                                 {"SpawnCount0", "int", i(4)},
                                 {"SpawnLevel1", "int", i(2)},
                                 {"SpawnSpeed1", "int", i(2)},
                                 {"SpawnCount1", "int", i(4)},
                                 {"RefineryActive0", "int", i(1)},
                                 {"RefineryActive1", "int", i(1)},
                                 {"DiamondFoundDiamond", "int", i(1)},
                                 {"DiamondFoundSapphire", "int", i(1)},
                                 {"DiamondFoundAquamarine", "int", i(1)},
                                 {"DiamondFoundEmerald", "int", i(1)},
                                 {"DiamondFoundRuby", "int", i(1)}}),
              "");
    std::vector<std::string> args = AutoplayArgs(dir, store, "game");
    args.insert(args.end(), {"--until", "stage:19", "--seconds", "900"});
    const Playthrough run = Play(args, dir.File("game.err"));
    ASSERT_EQ(run.status, 0);
    // It first hands over (or earns and raises the iron mine for room), then picks up at the spawner.
    EXPECT_TRUE(run.EndedAt(19, 4)) << run.lines.back();
}

} // namespace
} // namespace robustness
