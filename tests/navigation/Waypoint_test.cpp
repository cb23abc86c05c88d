#include "NavigationScene.h"

#include <set>

namespace nav {
namespace {

enum class Kind { Plain, Group, Overlap };
enum class Call { Occupy, Free };
// What the call answers: nothing, the waypoint itself, or one of the group's slots.
constexpr int kNull = -2;
constexpr int kSelf = -1;

struct OccupancyCase {
    const char* name;
    Kind kind;
    int slots;                // groups only
    std::set<int> heldBefore; // slot indices for a group; {0} marks a plain waypoint held
    Call call;
    int answer;
    bool occupiedAfter;
    int placeSlot; // the slot whose place the group reports before the call (groups only)
};

std::ostream& operator<<(std::ostream& out, const OccupancyCase& c) {
    return out << c.name;
}

class WaypointOccupancy : public NavigationScene, public ::testing::WithParamInterface<OccupancyCase> {};

TEST_P(WaypointOccupancy, AnswersAndState) {
    const OccupancyCase& c = GetParam();
    Waypoint* w = nullptr;
    SlotWaypoint* group = nullptr;
    if (c.kind == Kind::Plain) w = AddWaypoint("W", {0, 0, 0});
    if (c.kind == Kind::Overlap) w = AddWaypoint<OverlapWaypoint>("W", {0, 0, 0});
    if (c.kind == Kind::Group) w = group = AddGroup("G", {5, 0, 0}, c.slots);
    // Slots face a way of their own, so that the group's facing shows which slot it reports.
    if (group)
        for (int i = 0; i < c.slots; ++i)
            group->GetSlot(i)->Object().SetEulerAngles({0.0f, 30.0f * static_cast<float>(i), 0.0f});
    OpenLevel();
    for (int i : c.heldBefore)
        ASSERT_NE(group ? group->GetSlot(i)->Occupy() : w->Occupy(), nullptr);

    if (group && c.placeSlot >= 0) {
        const Waypoint* place = group->GetSlot(c.placeSlot);
        EXPECT_EQ(group->Position(), place->Position());
        EXPECT_LT(engine::Angle(group->Rotation(), place->Rotation()), 0.01f);
    }

    Waypoint* answer = c.call == Call::Occupy ? w->Occupy() : w->Free();

    Waypoint* expected = c.answer == kNull ? nullptr : c.answer == kSelf ? w : group->GetSlot(c.answer);
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(w->Occupied(), c.occupiedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, WaypointOccupancy,
    ::testing::Values(
        OccupancyCase{"PlainFreeOccupy", Kind::Plain, 0, {}, Call::Occupy, kSelf, true, -1},
        OccupancyCase{"PlainHeldOccupyRefused", Kind::Plain, 0, {0}, Call::Occupy, kNull, true, -1},
        OccupancyCase{"PlainHeldFree", Kind::Plain, 0, {0}, Call::Free, kSelf, false, -1},
        OccupancyCase{"PlainFreeFreeRefused", Kind::Plain, 0, {}, Call::Free, kNull, false, -1},
        // Slots 0 and 2 held: the group stands at slot 1, hands it out, and only then is full.
        OccupancyCase{"GroupGapOccupy", Kind::Group, 3, {0, 2}, Call::Occupy, 1, true, 1},
        OccupancyCase{"GroupGapFreesSlot0", Kind::Group, 3, {0, 2}, Call::Free, 0, false, 1},
        OccupancyCase{"GroupFullOccupyRefused", Kind::Group, 3, {0, 1, 2}, Call::Occupy, kNull, true, 0},
        // Whoever holds it: the group cannot tell its holders apart.
        OccupancyCase{"GroupFreesFirstHeld", Kind::Group, 3, {1, 2}, Call::Free, 1, false, 0},
        OccupancyCase{"GroupEmptyListIsFull", Kind::Group, 0, {}, Call::Occupy, kNull, true, -1},
        OccupancyCase{"OverlapOccupy", Kind::Overlap, 0, {}, Call::Occupy, kSelf, false, -1},
        OccupancyCase{"OverlapHeldManyTimes", Kind::Overlap, 0, {0}, Call::Occupy, kSelf, false, -1},
        OccupancyCase{"OverlapFree", Kind::Overlap, 0, {}, Call::Free, kSelf, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationScene, CapacityStartsAtTheSlotCountAndTakesOnlyValuesUpToIt) {
    SlotWaypoint* group = AddGroup("G", {0, 0, 0}, 3);
    OpenLevel();
    EXPECT_EQ(group->Capacity(), 3);
    for (const auto& [write, after] :
         std::vector<std::pair<int, int>>{{-1, 3}, {4, 3}, {0, 0}, {3, 3}, {2, 2}}) {
        group->SetCapacity(write);
        EXPECT_EQ(group->Capacity(), after) << "after writing " << write;
    }
    // Only the first two slots are handed out now.
    group->GetSlot(0)->Occupy();
    group->GetSlot(1)->Occupy();
    EXPECT_EQ(group->Occupy(), nullptr);
}

} // namespace
} // namespace nav
