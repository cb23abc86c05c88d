#pragma once

#include "engine/Object.h"
#include "navigation/GridSearch.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
}

namespace Vantrel::Quarrow {

// A way round what stops the character: a grid over the ground marks where the solid
// colliders shown now (grown by the character's radius) lie, and a shortest path through it is walked by
// heading for its furthest point in plain sight. A straight line is taken whenever nothing is in the way.
class WalkableRoute {
public:
    // The solid colliders that may stand in the way, shown or not; the character's own are left out.
    void SetObstacles(std::vector<engine::Ref<engine::Collider>> solids);

    // Where to head now on the way from `from` to `to`.
    glm::vec3 Next(glm::vec3 from, glm::vec3 to);
    // The whole way from `from` to `to` as the character would walk it: `from`, the corners where it turns
    // round what is in the way (at the height of `from`), then `to`. Just the two ends when nothing is in
    // the way or no way round is found.
    std::vector<glm::vec3> Way(glm::vec3 from, glm::vec3 to);

private:
    struct Shape {
        glm::vec2 centre, half, axis; // a box: half sizes along its own axes, axis its local x
        float radius;                 // a circle when above 0
        float reach;                  // no point of the shape lies further from its centre
    };

    void Refresh(); // the grid built again when a solid has been shown or hidden since
    void Rebuild();
    bool Blocked(int x, int z) const;
    float Clearance(int x, int z) const;        // of the cell's centre, up to the room the character needs
    float Clearance(glm::vec2 p) const;         // of a point, from the shapes themselves
    bool Clear(glm::vec2 a, glm::vec2 b) const; // nothing in the way along the segment
    void Plan(glm::vec2 from, glm::vec2 to);
    glm::ivec2 Cell(glm::vec2 p) const;
    glm::vec2 Centre(glm::ivec2 c) const;

    std::vector<engine::Ref<engine::Collider>> solids_;
    std::vector<std::uint8_t> shown_; // which of them the grid was built with
    glm::vec2 origin_{0.0f};
    int width_ = 0, depth_ = 0;
    std::vector<Shape> shapes_;
    std::vector<float> clearance_; // per cell: how far its centre lies from the nearest shape
    // Per cell: how many cells away, counted as a king moves, the nearest blocked cell lies (every cell
    // nearer is free, beyond the grid too); a walk crosses such free ground in one stride. Kept with a
    // border of one cell round the grid.
    std::vector<int> freeRun_;
    std::vector<glm::vec2> path_;
    glm::vec2 pathGoal_{1e9f};
    bool noWay_ = false; // the last search for pathGoal_ found none
    GridSearch search_;

    // The last call of Next, when asking it again with the same ends gives the same answer (it did not
    // plan anew for a path left behind): a character standing still asks it every frame. Forgotten
    // whenever the grid or the obstacles change.
    bool repeatable_ = false;
    glm::vec2 askedFrom_{0.0f}, askedTo_{0.0f};
    bool answeredTo_ = false; // the answer was the goal itself, else the path's first point
    // The last search and its path: a search depends only on these (and the grid), and one from a cell
    // beside a wall on the exact start too. Forgotten whenever the grid changes.
    bool planned_ = false;
    glm::ivec2 plannedStart_{0}, plannedGoal_{0};
    glm::vec2 plannedFrom_{0.0f}, plannedTo_{0.0f};
    std::vector<glm::vec2> plannedPath_;
};

} // namespace Vantrel::Quarrow
