/*
 * Turns a short description of a level into a dormant object tree, has a game manager spawn it,
 * and gives tests pointers into the live copy. The building functions hang objects under the root,
 * register the parts under text ids in `f`, and set data fields to strings such as "#task0" that
 * point at those ids; an id is registered before a field refers to it. Boot builds the tree and
 * runs frames until the copy exists, and Load adds the frame that restores it. The accessors at
 * the end read through `level`, so they work only after one of those two.
 */
#pragma once

#include "support/DataFields.h"
#include "support/GameSceneFixture.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/components/Cameras.h"
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/components/Rigidbody.h"
#include "engine/data/AssetDatabase.h"
#include "facilities/MineBehaviour.h"
#include "core/Ore.h"
#include "facilities/OreCollect.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/SchoolBehaviour.h"
#include "facilities/SellBehaviour.h"
#include "facilities/SpawnBehaviour.h"
#include "facilities/TaskBehaviour.h"
#include "facilities/WorkerCollect.h"
#include "level/LevelBehaviour.h"
#include "navigation/SlotWaypoint.h"
#include "navigation/Waypoint.h"
#include "navigation/WaypointManager.h"
#include "navigation/Worker.h"
#include "player/InputController.h"
#include "player/PlayerBehaviour.h"
#include "player/PlayerController.h"
#include "presentation/TutorialArrow.h"
#include "presentation/TutorialController.h"

#include <memory>
#include <string>
#include <vector>

namespace level {

using namespace Vantrel::Quarrow;
using Kestrum::GameManager;
using Kestrum::LevelBehaviour;

// Decides which component BuildFacility adds and which extra parts go with it; the structure,
// purchase area, tier and upgrade costs are the same for all three.
enum class Kind { Facility, School, Mine };

// What a level template holds, by list: facility kinds and tiers, unlock tiers of the spawners,
// refineries and sell points, and the tutorial's markers (one per stage up to `markers`).
struct Site {
    // The position in `tasks` gives a facility its id and its place: the third entry becomes
    // "task2" at x = 24.
    struct Task {
        Kind kind;
        int tier;
    };
    std::vector<Task> tasks;
    // In this list and the next two, each number is one object's unlock tier, so the length of the
    // list is how many are built.
    std::vector<int> spawners;
    std::vector<int> refineries;
    std::vector<int> sells;
    // Without a player there is no "#player" id, and BuildTutorial then leaves the controller's
    // player field unset.
    bool player = true;
    // When false, Build adds no TutorialController; Stage() reads through that pointer without
    // checking it.
    bool tutorial = true;
    int markers = 0;
    // The marker of this stage takes a camera shot with this delay and duration.
    int shotStage = -1;
    // Both values are written only to the marker whose index equals `shotStage`. The default of -1
    // matches no marker, and neither does a stage at or above `markers`.
    float shotDelay = 0.0f;
    float shotWait = 0.0f;
};

// A level template built in code as data builds one (a dormant tree whose parts are set through their data
// names), loaded by a game manager the way the game loads it: the copy appears one second after the
// manager's first frame and restores itself on its own first frame.
class LevelScene : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // Opened before the prefab lookups below, which take their templates from it.
        db = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
        // The upgrade costs set in this fixture are 10 and 20, so 100 covers three full pairs (90)
        // with 10 left over.
        config->PlayerStartingMoney = 100;
        config->PlayerWorkerCapacity = 10;
        config->PlayerMoveSpeed = 5.0f;
        config->PlayerAcceleration = 50.0f;
        config->PlayerRotationSpeed = 50.0f;
        config->MineStoneCount = 100;
        config->WorkerWaypointMoveSpeed = 4.0f;
        config->WorkerWaypointTurnSpeed = 1000.0f;
        // Three default materials, so the indices 0 to 2 are in range.
        for (int i = 0; i < 3; ++i)
            config->_workerMaterials.push_back(engine::Material{});
        config->WorkerPrefab.Reset(db->Template("templates/worker.json")->GetComponent<Worker>());
        // The order here is the order in OrePrefabs: with the list empty beforehand, stone is at
        // 0, stone_ref at 3 and diamond at 6. Moving a name changes which prefab an index gives.
        for (const char* kind : {"stone", "iron", "gold", "stone_ref", "iron_ref", "gold_ref", "diamond",
                                 "sapphire", "ruby", "emerald", "aquamarine"})
            config->OrePrefabs.emplace_back(
                db->Template(std::string("templates/ore/") + kind + ".json")->GetComponent<Ore>());
    }
    // A test fails here if the database collected errors along the way, even when its own
    // expectations held. The database goes last, since the errors are read from it.
    void TearDown() override {
        GameSceneFixture::TearDown();
        // ADD_FAILURE does not return, so each error is reported and the database is still
        // released.
        for (const auto& e : db->Errors())
            ADD_FAILURE() << e.Format();
        db.reset();
    }

    // The parent takes ownership, and the returned pointer is only a view of the child. It is
    // taken before the move because `child` is empty afterwards.
    engine::GameObject* Loose(const std::string& name, engine::GameObject& parent, glm::vec3 local = {}) {
        auto child = std::make_unique<engine::GameObject>(name);
        engine::GameObject* raw = child.get();
        raw->SetLocalPosition(local);
        parent.AdoptLooseChild(std::move(child));
        return raw;
    }

    // A group of `count` standing places of one role under `parent`; returns its id.
    std::string Slots(const std::string& id, engine::GameObject& parent, int count, WaypointType type,
                      glm::vec3 local) {
        // The id doubles as the object's name, which lets callers find the group again with
        // FindChild.
        engine::GameObject* o = Loose(id, parent, local);
        auto* group = o->AddComponent<SlotWaypoint>();
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i) {
            const std::string slot = id + ".s" + std::to_string(i);
            // Places stand one unit apart along the group's x axis: a count of 4 gives ".s0" to
            // ".s3" at x = 0 to 3.
            auto* w = Loose(slot, *o, {static_cast<float>(i), 0, 0})->AddComponent<Waypoint>();
            // The type goes in by its registered name, the text form a data file would hold, not
            // as a number.
            f.Set(*w, "_type", engine::EnumRegistry::Name(type));
            // This id stands for the Waypoint component, while OrePile registers the object that
            // carries one.
            f.Name(slot, w);
            list.push_back("#" + slot);
        }
        f.Set(*group, "_slots", list);
        f.Name(id, o);
        return id;
    }

    // A pile of ore places and gem places; returns its id.
    std::string OrePile(const std::string& id, engine::GameObject& parent, int places, int gemPlaces) {
        // The pile lies three units behind its parent on z, whoever the parent is.
        engine::GameObject* o = Loose(id, parent, {0, 0, -3});
        auto* pile = o->AddComponent<OreCollect>();
        nlohmann::json ore = nlohmann::json::array(), gems = nlohmann::json::array();
        // One numbering runs through both lists, ore first: with 6 places and 2 gem places, p0 to
        // p5 go to the ore list and p6 and p7 to the gem list. With no gem places the gem list is
        // set empty.
        for (int i = 0; i < places + gemPlaces; ++i) {
            const std::string place = id + ".p" + std::to_string(i);
            engine::GameObject* spot = Loose(place, *o, {static_cast<float>(i) * 0.5f, 0, 0});
            spot->AddComponent<Waypoint>();
            f.Name(place, spot);
            (i < places ? ore : gems).push_back("#" + place);
        }
        f.Set(*pile, "_slots", ore);
        f.Set(*pile, "_diamondSlots", gems);
        f.Name(id, o);
        return id;
    }

    // Builds one facility under `root`. The index `i` makes the ids unique and sets the facilities
    // 12 units apart, so parts of different facilities never share a prefix.
    void BuildFacility(const Site::Task& spec, std::size_t i, engine::GameObject& root) {
        const std::string id = "task" + std::to_string(i);
        engine::GameObject* o = Loose(id, root, {static_cast<float>(i) * 12.0f, 0, 20});
        f.Name(id, o);
        const std::string structure = id + ".structure";
        f.Name(structure, Loose(structure, *o));
        const std::string purchase = id + ".purchase";
        f.Name(purchase, Loose(purchase, *o));
        // Each case must set this, because the shared fields after the switch are written through
        // it. A new kind that forgets to would dereference null there.
        TaskBehaviour* task = nullptr;
        switch (spec.kind) {
        case Kind::Facility:
            task = o->AddComponent<TaskBehaviour>();
            f.Set(*task, "Capacity", 4);
            break;
        case Kind::School: {
            auto* school = o->AddComponent<SchoolBehaviour>();
            task = school;
            f.Set(*school, "_upgradeTo", "StoneMiner");
            const std::string area = Slots(id + ".area", *o, 4, WaypointType::Move, {0, 0, -4});
            // Slots returned the group's name, so the lookup finds the object it has just made;
            // the pick-up component sits on the same object as the slots.
            o->FindChild(area)->AddComponent<WorkerCollect>();
            f.Set(*school, "_collectArea", "#" + area);
            break;
        }
        case Kind::Mine: {
            auto* mine = o->AddComponent<MineBehaviour>();
            task = mine;
            f.Set(*mine, "WorkerType", "StoneMiner");
            // Six standing places in front of the mine (z = 3), with the output pile behind it (z
            // = -3).
            const std::string spot = Slots(id + ".spot", *o, 6, WaypointType::Mine, {0, 0, 3});
            f.Set(*mine, "_waypoints", nlohmann::json::array({"#" + spot}));
            f.Set(*mine, "_oreCollect", "#" + OrePile(id + ".output", *o, 6, 2));
            // This id has no facility prefix, so a second mine registers the same name again, for
            // the same template.
            f.Name("stoneWagon", db->Template("templates/wagon/stone.json"));
            f.Set(*mine, "_wagonPrefab", "#stoneWagon");
            nlohmann::json stones = nlohmann::json::array();
            for (int s = 0; s < 4; ++s) {
                const std::string stone = id + ".stone" + std::to_string(s);
                f.Name(stone, Loose(stone, *o, {static_cast<float>(s), 0, 5}));
                stones.push_back("#" + stone);
            }
            f.Set(*mine, "_stones", stones);
            break;
        }
        }
        // Written through the base pointer after the switch, so one block serves every kind.
        f.Set(*task, "Tier", spec.tier);
        f.Set(*task, "UpgradeCosts", nlohmann::json::array({10, 20}));
        f.Set(*task, "Structure", "#" + structure);
        f.Set(*task, "PurchaseArea", "#" + purchase);
    }

    // Puts the controller on the root itself. When the site has a player, BuildPlayer must have
    // run first, because the last line refers to "#player".
    void BuildTutorial(const Site& site, engine::GameObject& root) {
        auto* tutorial = root.AddComponent<TutorialController>();
        nlohmann::json arrows = nlohmann::json::array();
        for (int i = 0; i < site.markers; ++i) {
            const std::string id = "arrow" + std::to_string(i);
            engine::GameObject* marker = Loose(id, root, {static_cast<float>(i), 0, -10});
            auto* arrow = marker->AddComponent<TutorialArrow>();
            const std::string cam = id + ".cam";
            // Every marker gets its own camera, but only the one at `shotStage` is told to
            // activate it.
            engine::GameObject* view = Loose(cam, *marker, {0, 10, -8});
            view->AddComponent<engine::VirtualCamera>();
            f.Name(cam, view);
            f.Set(*arrow, "_camera", "#" + cam);
            if (i == site.shotStage) {
                f.Set(*arrow, "_activateCamera", true);
                f.Set(*arrow, "_delay", site.shotDelay);
                f.Set(*arrow, "_waitDuration", site.shotWait);
            }
            f.Name(id, marker);
            arrows.push_back("#" + id);
        }
        f.Set(*tutorial, "_arrows", arrows);
        engine::GameObject* canvas = Loose("gemCanvas", root);
        canvas->AddComponent<engine::Canvas>();
        f.Name("gemCanvas", canvas);
        nlohmann::json panels = nlohmann::json::array();
        // Each word is both the panel's name and its id. The order matches that of the gems in
        // OrePrefabs.
        for (const char* kind : {"Diamond", "Sapphire", "Ruby", "Emerald", "Aquamarine"}) {
            engine::GameObject* panel = Loose(kind, *canvas);
            // Panels start hidden, so a test that finds one shown knows that something switched it
            // on.
            panel->SetActive(false);
            f.Name(kind, panel);
            panels.push_back(std::string("#") + kind);
        }
        f.Set(*tutorial, "_diamondFoundCanvas", "#gemCanvas");
        f.Set(*tutorial, "_diamondFoundPanels", panels);
        engine::GameObject* line = Loose("line", root);
        line->AddComponent<engine::LineRenderer>();
        f.Name("line", line);
        f.Set(*tutorial, "_lineRenderer", "#line");
        if (site.player) f.Set(*tutorial, "_playerTransform", "#player");
    }

    void BuildPlayer(engine::GameObject& root) {
        engine::GameObject* o = Loose("player", root, {0, 0, 0});
        o->SetTag("Player");
        o->AddComponent<engine::CapsuleCollider>();
        o->AddComponent<engine::Rigidbody>();
        o->AddComponent<PlayerController>();
        auto* player = o->AddComponent<PlayerBehaviour>();
        // Both stacks hang at the same point, one unit up and half a unit behind the player, and
        // differ only by id.
        for (const char* stack : {"oreStack", "gemStack"})
            f.Name(stack, Loose(stack, *o, {0, 1, -0.5f}));
        f.Set(*player, "_oreStackTransform", "#oreStack");
        f.Set(*player, "_diamondStackTransform", "#gemStack");
        f.Set(*player, "_carryUpgradeCosts", nlohmann::json::array({10, 20}));
        f.Set(*player, "_speedUpgradeCosts", nlohmann::json::array({10, 20}));
        f.Name("player", o);
    }

    // The level template; its lists name every part in the order given.
    LevelBehaviour* Build(const Site& site) {
        // Facilities stand in a row at z = 20, spawners at -20, refineries at -40 and sell points
        // at -60, each row spaced 12 units along x.
        LevelBehaviour* level = MakeLevelTemplate("Level");
        engine::GameObject& root = level->Object();
        root.AddComponent<WaypointManager>();
        // The player comes before the tutorial, which refers to it by id.
        if (site.player) BuildPlayer(root);
        if (site.tutorial) BuildTutorial(site, root);

        nlohmann::json tasks = nlohmann::json::array();
        for (std::size_t i = 0; i < site.tasks.size(); ++i) {
            BuildFacility(site.tasks[i], i, root);
            tasks.push_back("#task" + std::to_string(i));
        }
        nlohmann::json spawners = nlohmann::json::array();
        for (std::size_t i = 0; i < site.spawners.size(); ++i) {
            const std::string id = "spawner" + std::to_string(i);
            engine::GameObject* o = Loose(id, root, {static_cast<float>(i) * 12.0f, 0, -20});
            auto* spawner = o->AddComponent<SpawnBehaviour>();
            const std::string area = Slots(id + ".area", *o, 4, WaypointType::Move, {0, 0, 3});
            o->FindChild(area)->AddComponent<WorkerCollect>();
            f.Set(*spawner, "_unlockTier", site.spawners[i]);
            f.Set(*spawner, "_collectArea", "#" + area);
            f.Set(*spawner, "_levelUpgradeCosts", nlohmann::json::array({10, 20}));
            f.Set(*spawner, "_speedUpgradeCosts", nlohmann::json::array({10, 20}));
            f.Set(*spawner, "_speedUpgradeDurations", nlohmann::json::array({4.0, 3.0, 2.0}));
            f.Name(id, o);
            spawners.push_back("#" + id);
        }
        nlohmann::json refineries = nlohmann::json::array();
        for (std::size_t i = 0; i < site.refineries.size(); ++i) {
            const std::string id = "refinery" + std::to_string(i);
            engine::GameObject* o = Loose(id, root, {static_cast<float>(i) * 12.0f, 0, -40});
            auto* refinery = o->AddComponent<RefineryBehaviour>();
            f.Name(id + ".structure", Loose(id + ".structure", *o));
            f.Name(id + ".purchase", Loose(id + ".purchase", *o));
            f.Set(*refinery, "_unlockTier", site.refineries[i]);
            f.Set(*refinery, "Structure", "#" + id + ".structure");
            f.Set(*refinery, "PurchaseArea", "#" + id + ".purchase");
            // Four ore places and no gem places, so this pile can be filled with few pieces.
            f.Set(*refinery, "_oreCollectArea", "#" + OrePile(id + ".output", *o, 4, 0));
            f.Name(id, o);
            refineries.push_back("#" + id);
        }
        nlohmann::json sells = nlohmann::json::array();
        for (std::size_t i = 0; i < site.sells.size(); ++i) {
            const std::string id = "sell" + std::to_string(i);
            auto* sell =
                Loose(id, root, {static_cast<float>(i) * 12.0f, 0, -60})->AddComponent<SellBehaviour>();
            f.Set(*sell, "_unlockTier", site.sells[i]);
            f.Name(id, &sell->Object());
            sells.push_back("#" + id);
        }
        // Set last, when all the ids in the lists have been registered. A site without a kind of
        // part gives an empty list here.
        f.Set(*level, "_tasks", tasks);
        f.Set(*level, "_spawnAreas", spawners);
        f.Set(*level, "_refineries", refineries);
        f.Set(*level, "_sellAreas", sells);
        return level;
    }

    // Builds the site and runs the game up to the frame before the copy's first frame.
    void Boot(const Site& site) {
        // `game` is only a view of the manager. The first one-second frame is the manager's own
        // first, and the second carries it past the one-second wait, so the copy exists but has
        // not yet had a frame.
        game = AddGameManager({Build(site)});
        Frames(2, 1.0f);
        level = scene->FindObjectOfType<LevelBehaviour>();
        // ASSERT_NE can only be used in a function returning void, so the copy is passed on
        // through `level`.
        ASSERT_NE(level, nullptr);
    }
    // Boots and runs the copy's first frame: the restore.
    void Load(const Site& site, float dt = kFrame) {
        // A test that must change something between the copy's appearance and its restore calls
        // Boot and steps the frame itself.
        Boot(site);
        scene->Frame(dt);
    }

    // The index is the one in the matching Site list, and the pointer leads into the live copy,
    // not the template Build made.
    TaskBehaviour* Task(std::size_t i) const { return level->Tasks()[i].Get(); }
    SpawnBehaviour* Spawner(std::size_t i) const { return level->SpawnAreas()[i].Get(); }
    RefineryBehaviour* Refinery(std::size_t i) const { return level->Refineries()[i].Get(); }
    SellBehaviour* Sell(std::size_t i) const { return level->SellAreas()[i].Get(); }
    TutorialController* Tutorial() const { return level->Tutorial(); }
    int Stage() const { return static_cast<int>(Tutorial()->Stage()); }
    static bool Shown(const engine::Component* c) { return c->Object().ActiveSelf(); }

    // Load may use this as a default argument above its declaration, because default arguments are
    // resolved once the class is complete.
    static constexpr float kFrame = 0.1f;

    std::unique_ptr<engine::AssetDatabase> db;
    // All building functions share this one table of ids, hence the prefixes such as "task0." and
    // "spawner0.".
    DataFields f;
    GameManager* game = nullptr;
    // Null until Boot has found the copy.
    LevelBehaviour* level = nullptr;
};

} // namespace level
