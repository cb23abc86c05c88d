/*
 * Plays the navigation demo from its scene data for a simulated minute and checks that the shared
 * crossing has at most one holder in each frame. Arrivals are counted through the WaypointReached
 * event, while holding and sitting are sampled after each frame.
 */
#include "NavigationScene.h"

#include "app/GameTypes.h"
#include "engine/data/AssetDatabase.h"
#include "navigation/Worker.h"

#include <map>
#include <set>

namespace nav {
namespace {

// The navigation demo as the game runs it: the game manager loads the level, whose workers go round two
// rings that share one crossing.
TEST_F(NavigationScene, DemoWorkersTakeTurnsAtTheSharedCrossing) {
    RegisterGameTypes();
    engine::AssetDatabase db(QUARROW_DATA_DIR);
    auto data = db.LoadScene("scenes/navigation.json");
    ASSERT_TRUE(data);
    for (const auto& e : db.Errors())
        ADD_FAILURE() << e.Format();
    for (auto& root : data->roots)
        scene->Adopt(std::move(root));

    // 90 frames are 1.5 s, which leaves half a second to spare before the workers are looked up.
    Frames(90); // the level arrives one second after the start
    const auto workers = scene->FindObjectsOfType<Worker>();
    ASSERT_EQ(workers.size(), 6u);
    Waypoint* crossing = nullptr;
    for (auto* w : scene->FindObjectsOfType<Waypoint>())
        if (w->Object().Name() == "Crossing") crossing = w;
    ASSERT_NE(crossing, nullptr);

    std::map<const Agent*, int> crossings;
    std::set<const Worker*> sat;
    Listen<Waypoint*, Agent*> onReached(Agent::WaypointReached, [&](Waypoint* w, Agent* a) {
        if (w == crossing) ++crossings[a];
    });
    for (int frame = 0; frame < 60 * 60; ++frame) {
        Frames(1);
        int holders = 0;
        for (const Worker* worker : workers) {
            if (worker->CurrentWaypoint.Get() == crossing) ++holders;
            // Sitting is a passing state, so it is sampled each frame and the set remembers
            // whoever sat at least once.
            for (const auto* model : worker->Object().GetComponentsInChildren<engine::Animator>(true))
                if (model->GetBool(Worker::Sitting)) sat.insert(worker);
        }
        ASSERT_LE(holders, 1) << "the crossing is held by one worker at a time";
    }
    // A worker that never reached the crossing has no map entry; operator[] then yields 0 and the
    // check fails.
    for (const Worker* worker : workers)
        EXPECT_GE(crossings[worker], 2) << worker->Object().Name() << " went round";
    EXPECT_EQ(sat.size(), 3u) << "every worker of the left ring sits at its seat";
    EXPECT_EQ(engine::Log::CountErrors(), 0);
}

} // namespace
} // namespace nav
