/*
 * Feeds small levels and one tuning record, written as JSON into a temporary directory, to
 * Kestrum::CheckLevels and compares the formatted errors with expected text. For a level, Check
 * writes the file, loads it through a fresh AssetDatabase, turns load errors into test failures
 * and returns the rule errors as lines, which Has searches for a fragment. The tuning test takes
 * the same path by hand, because its record sits in another directory and is loaded with Resolve.
 * In both, the asset is on disk and loaded before the check runs.
 */
#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/data/AssetDatabase.h"
#include "level/LevelCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class LevelCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineTypes();
        Vantrel::Quarrow::RegisterGameTypes();
        // The process id keeps test processes running side by side out of each other's files. A
        // directory left behind under a reused id is removed first, so stale JSON cannot add
        // errors.
        dir = std::filesystem::temp_directory_path() / ("quarrow-check-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "levels");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> Check(const std::string& level) {
        // The stream is a temporary, destroyed at the end of this statement, which flushes and
        // closes the file before the database opens it. Opening truncates, so a table of levels
        // can reuse the one name.
        std::ofstream(dir / "levels/l.json") << level;
        engine::AssetDatabase db(dir.string());
        EXPECT_NE(db.Template("levels/l.json"), nullptr);
        // A load error fails the test here instead of joining the returned lines, so a case that
        // expects a rule error cannot pass on a level that did not load properly.
        for (const auto& e : db.Errors())
            ADD_FAILURE() << e.Format();
        std::vector<std::string> out;
        for (const auto& e : Kestrum::CheckLevels(db))
            out.push_back(e.Format());
        return out;
    }
    // Matches a fragment anywhere in a line, so an expected text may leave out the path in front.
    // Nothing matches in an empty list, not even an empty fragment, so "no error" has to be tested
    // on the list itself.
    static bool Has(const std::vector<std::string>& lines, const std::string& part) {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::filesystem::path dir;
};

} // namespace

TEST_F(LevelCheckTest, RulesThatWouldStallPlay) {
    struct Case {
        const char* level;
        const char* expected; // empty: no error
    };
    // The reported distances are the smaller overlap in the ground plane. Pad, at x 5, spans x 4
    // to 6 and Sell 5.5 to 7.5: 0.5 m, against 2 m in z. In the Counter case the quarter turn
    // takes School's centre offset to z 7 and swaps its sides, so it spans z 6.5 to 7.5; Counter,
    // at z 5 + 1.6, spans 6.1 to 7.1: 0.6 m.
    const Case cases[] = {
        {R"({"root": {"components": [{"type": "LevelBehaviour"}], "children": [
            {"id": "m", "components": [{"type": "WaypointManager"}], "children": [{"id": "w", "components": [{"type": "Waypoint"}]}]}]}})",
         ""},
        {R"({"root": {"components": [{"type": "LevelBehaviour"}], "children": [
            {"id": "lost", "name": "Lost", "position": [5, 0, 5], "components": [{"type": "Waypoint"}]}]}})",
         "levels/l.json: /root/children/0: Lost: waypoint not covered by any waypoint manager"},
        {R"({"root": {"components": [{"type": "LevelBehaviour"}], "children": [
            {"id": "m", "components": [{"type": "WaypointManager"}], "children": [
              {"id": "off", "name": "Hidden", "active": false, "children": [{"id": "w", "name": "Inside", "components": [{"type": "Waypoint"}]}]}]}]}})",
         "Inside: waypoint not covered by any waypoint manager"},
        {R"({"root": {"components": [{"type": "LevelBehaviour"}], "children": [
            {"id": "pad", "name": "Pad", "components": [{"type": "BoxCollider", "IsTrigger": true, "Size": [2, 1, 2]}]}]}})",
         "Pad: a trigger volume covers the level's origin"},
        // Pieces move against the belt's forward in its frame: turned round, the belt carries them on.
        {R"({"root": {"components": [{"type": "LevelBehaviour"}], "children": [
            {"id": "r", "name": "Refinery", "position": [9, 0, 9], "components": [
              {"type": "RefineryBehaviour", "_conveyorBelt": "#belt", "Speed": 1, "Length": 3, "ConvertLength": 1}],
             "children": [{"id": "belt", "rotation": [0, 180, 0]}]}]}})",
         ""},
        {R"({"root": {"components": [{"type": "LevelBehaviour"}], "children": [
            {"id": "r", "name": "Refinery", "position": [9, 0, 9], "components": [
              {"type": "RefineryBehaviour", "_conveyorBelt": "#belt", "Speed": 1, "Length": 3, "ConvertLength": 1}],
             "children": [{"id": "belt"}]}]}})",
         "Refinery: the belt carries pieces away from its end"},
        // Facilities' volumes: apart, overlapping, under another's model, under a flat marking only.
        {R"({"root": {"components": [{"type": "LevelBehaviour"}], "children": [
            {"id": "a", "name": "School", "position": [5, 0, 5], "components": [{"type": "BoxCollider", "IsTrigger": true, "Size": [2, 1, 2]}]},
            {"id": "b", "name": "Stall", "position": [8, 0, 5], "components": [{"type": "BoxCollider", "IsTrigger": true, "Size": [2, 1, 2]}],
             "children": [{"id": "m", "name": "Counter", "position": [0, 0.5, 1.6], "scale": [2, 1, 1], "components": [{"type": "MeshRenderer"}]},
                          {"id": "p", "name": "Paint", "position": [-2, 0.02, 0], "scale": [3, 1, 3], "components": [{"type": "MeshRenderer", "Mesh": "Plane"}]}]}]}})",
         ""},
        {R"({"root": {"components": [{"type": "LevelBehaviour"}], "children": [
            {"id": "a", "name": "School", "position": [5, 0, 5], "children": [
              {"id": "pad", "name": "Pad", "position": [0, 0, 1], "components": [{"type": "BoxCollider", "IsTrigger": true, "Size": [2, 1, 2]}]}]},
            {"id": "b", "name": "Sell", "position": [6.5, 0, 6], "components": [{"type": "BoxCollider", "IsTrigger": true, "Size": [2, 1, 2]}]}]}})",
         "levels/l.json: /root/children/0: School: the trigger volume of Pad overlaps the trigger volume of "
         "Sell of "
         "Sell (/root/children/1) by 0.5 m"},
        {R"({"root": {"components": [{"type": "LevelBehaviour"}], "children": [
            {"id": "b", "name": "Sell", "position": [8, 0, 5], "components": [{"type": "BoxCollider", "IsTrigger": true}], "children": [
              {"id": "m", "name": "Counter", "position": [0, 0.5, 1.6], "scale": [2.4, 1, 1], "components": [{"type": "MeshRenderer"}]}]},
            {"id": "a", "name": "School", "position": [8, 0, 8], "rotation": [0, 90, 0], "components": [
              {"type": "BoxCollider", "IsTrigger": true, "Size": [1, 1, 2], "Center": [1, 0.5, 0]}]}]}})",
         "levels/l.json: /root/children/1: School: the trigger volume of School lies under Counter of Sell "
         "(/root/children/0) by 0.6 m"},
        // Solid colliders that close every way to a volume, and the same with a door left open.
        {R"({"root": {"components": [{"type": "LevelBehaviour"}], "children": [
            {"id": "player", "components": [{"type": "PlayerBehaviour"}, {"type": "CapsuleCollider", "Radius": 0.35}, {"type": "Rigidbody"}]},
            {"id": "pad", "name": "Pad", "position": [10, 0, 10], "components": [{"type": "BoxCollider", "IsTrigger": true, "Size": [2, 1, 2]}]},
            {"id": "w1", "name": "Wall", "position": [8, 0, 10], "components": [{"type": "BoxCollider", "Size": [0.2, 1, 4.4]}]},
            {"id": "w2", "name": "Wall", "position": [12, 0, 10], "components": [{"type": "BoxCollider", "Size": [0.2, 1, 4.4]}]},
            {"id": "w3", "name": "Wall", "position": [10, 0, 12], "components": [{"type": "BoxCollider", "Size": [4.4, 1, 0.2]}]},
            {"id": "w4", "name": "Wall", "position": [10, 0, 8], "components": [{"type": "BoxCollider", "Size": [4.4, 1, 0.2]}]}]}})",
         "levels/l.json: /root/children/1: Pad: the trigger volume of Pad cannot be reached"},
        {R"({"root": {"components": [{"type": "LevelBehaviour"}], "children": [
            {"id": "player", "components": [{"type": "PlayerBehaviour"}, {"type": "CapsuleCollider", "Radius": 0.35}, {"type": "Rigidbody"}]},
            {"id": "pad", "name": "Pad", "position": [10, 0, 10], "components": [{"type": "BoxCollider", "IsTrigger": true, "Size": [2, 1, 2]}]},
            {"id": "w1", "name": "Wall", "position": [8, 0, 10], "components": [{"type": "BoxCollider", "Size": [0.2, 1, 4.4]}]},
            {"id": "w2", "name": "Wall", "position": [12, 0, 10], "components": [{"type": "BoxCollider", "Size": [0.2, 1, 4.4]}]},
            {"id": "w3", "name": "Wall", "position": [10, 0, 12], "components": [{"type": "BoxCollider", "Size": [4.4, 1, 0.2]}]},
            {"id": "w4", "name": "Wall", "position": [9, 0, 8], "components": [{"type": "BoxCollider", "Size": [2.2, 1, 0.2]}]}]}})",
         ""},
    };
    // The two walled levels differ in the last wall. Walls 4.4 long run from 7.8 to 12.2, so the
    // corners close. Moved to x 9 and cut to 2.2, the last wall ends at 10.1 and leaves 1.8 up to
    // the face at 11.9, enough for a capsule of radius 0.35, which needs 0.7.
    for (const Case& c : cases) {
        const auto errors = Check(c.level);
        // The front line is streamed when the assertion fails, that is when the list has one, so
        // an empty list is not read. In the other branch one matching line is enough: further
        // errors do not fail the case.
        if (std::string(c.expected).empty())
            EXPECT_TRUE(errors.empty()) << errors.front();
        else
            EXPECT_TRUE(Has(errors, c.expected)) << c.level << "\nwanted: " << c.expected;
    }
}

TEST_F(LevelCheckTest, TuningRecordRules) {
    std::filesystem::create_directories(dir / "tuning");
    // Eight workers against four actors breaks the rule between these two fields. The other fields
    // are left out, so their errors come from the values a record has when its JSON does not
    // mention them.
    std::ofstream(dir / "tuning/t.json")
        << R"({"asset": "GameConfig", "fields": {"PlayerWorkerCapacity": 8, "CrowdMaxActors": 4}})";
    engine::AssetDatabase db(dir.string());
    ASSERT_NE(db.Resolve("tuning/t.json"), nullptr);
    std::vector<std::string> lines;
    for (const auto& e : Kestrum::CheckLevels(db))
        lines.push_back(e.Format());
    EXPECT_TRUE(Has(lines, "tuning/t.json: /fields/OrePrefabs: expected 11 ore templates"));
    EXPECT_TRUE(Has(lines, "tuning/t.json: /fields/_workerMaterials: expected 3 worker materials"));
    EXPECT_TRUE(Has(lines, "tuning/t.json: /fields/PlayerUpgradeDuration: must be above 0"));
    EXPECT_TRUE(Has(lines, "tuning/t.json: /fields/CrowdMaxActors: must be at least PlayerWorkerCapacity"));
    // The breach is reported against CrowdMaxActors alone. The search needs the /fields/ prefix,
    // because that error's message also contains the bare name PlayerWorkerCapacity.
    EXPECT_FALSE(Has(lines, "/fields/PlayerWorkerCapacity"));
}
