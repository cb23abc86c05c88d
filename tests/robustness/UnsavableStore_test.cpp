// The real game on a store that can take no writes: on a full disk, and in a folder that is read-only.
// It must not crash, must tell the player (the overlay line, seen in the dumped state) and the log (with
// SQLite's reason), must go on from what the store holds, and must leave the file as it was.
#include "GameProcess.h"
#include "OwnMounts.h"
#include "Playthrough.h"
#include "StoreSnapshot.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace robustness {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class UnsavableStore : public ::testing::Test {
protected:
    void SetUp() override {
        // A store as twenty seconds of play leave it.
        fs::create_directory(dir.File("saved"));
        std::vector<std::string> args = AutoplayArgs(dir, saved, "saved");
        for (const char* a : {"--seconds", "20"})
            args.push_back(a);
        ASSERT_EQ(RunGame(args, dir.File("saved.err")).status, 0);
        savedBytes = ReadText(saved);
        ASSERT_FALSE(savedBytes.empty());
        savedTier = ReadStore(saved, dir.File("saved-copy")).Int("Tier", -1);
        ASSERT_GT(savedTier, 0);
    }

    // Twenty seconds of play on the store; the exit status.
    int Play(const std::string& store) const {
        std::vector<std::string> args = AutoplayArgs(dir, store, "game");
        for (const char* a : {"--seconds", "20", "--dump"})
            args.push_back(a);
        args.push_back(dir.File("end.json"));
        return RunGame(args, dir.File("game.err")).status;
    }

    // What every case must show after the game ran on a store that could not be written.
    void ExpectToldAndGoneOn(int status, const std::string& logged) const {
        EXPECT_EQ(status, 0) << ReadText(dir.File("game.err"));
        const std::string log = ReadText(dir.File("game.log"));
        EXPECT_NE(log.find(logged), std::string::npos) << "log:\n" << log;
        const nlohmann::json end = ReadJson(dir.File("end.json"));
        EXPECT_EQ(end["saveWarning"], "Progress is not being saved");
        EXPECT_GE(end["tier"], savedTier) << "the game started afresh instead of from the store";
    }

    ScratchDir dir{"unsavable"};
    const std::string saved = dir.File("saved") + "/s.db";
    std::string savedBytes;
    int savedTier = -1;
};

TEST_F(UnsavableStore, FullDisk) {
    const std::string disk = dir.File("disk");
    const std::string out = dir.File("out");
    fs::create_directory(disk);
    fs::create_directory(out);
    const OwnMountsRun run = RunWithOwnMounts(
        [&] {
            std::string error = MountTmpfs(disk, 256);
            std::error_code ec;
            if (error.empty() && !fs::copy_file(saved, disk + "/s.db", ec)) error = ec.message();
            if (error.empty()) error = FillUp(disk + "/filler");
            return error;
        },
        [&] {
            const int status = Play(disk + "/s.db");
            // The disk goes with this process: what is left on it is copied out to be looked at.
            for (const auto& entry : fs::directory_iterator(disk))
                if (entry.path().filename() != "filler")
                    fs::copy_file(entry.path(), out / entry.path().filename());
            return status;
        });
    if (!run.ran) GTEST_SKIP() << "no tmpfs of our own here: " << run.skipped;

    ExpectToldAndGoneOn(run.status, "cannot save (database or disk is full)");
    EXPECT_TRUE(ReadText(out + "/s.db") == savedBytes) << "the store file changed";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"s.db"});
}

TEST_F(UnsavableStore, ReadOnlyFolder) {
    const std::string folder = dir.File("ro");
    fs::create_directory(folder);
    fs::copy_file(saved, folder + "/s.db");
    const OwnMountsRun run =
        RunWithOwnMounts([&] { return BindReadOnly(folder); }, [&] { return Play(folder + "/s.db"); });
    if (!run.ran) GTEST_SKIP() << "no read-only mount of our own here: " << run.skipped;

    ExpectToldAndGoneOn(run.status, "playing on from what it holds, but progress will not be saved");
    EXPECT_TRUE(ReadText(folder + "/s.db") == savedBytes) << "the store file changed";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"s.db"});
}

} // namespace
} // namespace robustness
