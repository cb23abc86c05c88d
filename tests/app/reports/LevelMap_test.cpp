// quarrow map through the real executable: the level named as a designer types it, and a picture that
// carries its own legend and scale.
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

TEST(LevelMap, TakesTheLevelAsTypedFromTheCheckoutOrUnderTheDataFolder) {
    const ScratchDir dir("map");
    const std::filesystem::path data = std::filesystem::path(QUARROW_DATA_DIR);
    const std::string checkout = data.parent_path().string();
    const std::string typed[] = {"levels/mine_site.json", "data/levels/mine_site.json",
                                 (data / "levels/mine_site.json").string()};
    for (const std::string& level : typed) {
        const std::string svg = dir.File("map.svg");
        std::filesystem::remove(svg);
        const std::string cmd = "cd " + checkout + " && " + std::string(QUARROW_BINARY_DIR) +
                                "/quarrow map " + level + " " + svg + " > " + dir.File("out.txt") + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << level;
        std::ifstream in(svg);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string picture = ss.str();
        EXPECT_NE(picture.find("Volumes (dashed: triggers)"), std::string::npos) << level;
        EXPECT_NE(picture.find(">10 m</text>"), std::string::npos) << level;
        EXPECT_NE(picture.find("Gold School (tier 4"), std::string::npos) << level;
    }
    // A file outside the data folder is still taken as a path under it, and does not load.
    const std::string cmd = std::string(QUARROW_BINARY_DIR) + "/quarrow map nowhere/level.json " +
                            dir.File("x.svg") + " > " + dir.File("out.txt") + " 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
}
