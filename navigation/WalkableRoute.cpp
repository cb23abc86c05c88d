#include "navigation/WalkableRoute.h"

#include "engine/GameObject.h"
#include "engine/Portable.h"
#include "engine/components/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::Quarrow {
namespace {

constexpr float kCell = 0.5f;   // metres
constexpr float kClear = 0.55f; // the character's radius and a little room
constexpr float kBody = 0.35f;  // the character's radius

bool Shown(const engine::Collider* c) {
    return c && c->IsActiveAndEnabled() && c->Owner()->ActiveInHierarchy();
}

// The same as converting std::floor(v), without a call into the maths library (a walk asks it for every
// half cell it passes); a cell index always fits an int.
int FloorToInt(float v) {
    const int towardZero = static_cast<int>(v);
    return v < static_cast<float>(towardZero) ? towardZero - 1 : towardZero;
}

glm::vec2 Flat(glm::vec3 p) {
    return {p.x, p.z};
}

} // namespace

void WalkableRoute::SetObstacles(std::vector<engine::Ref<engine::Collider>> solids) {
    solids_ = std::move(solids);
    shown_.clear();
    path_.clear();
    repeatable_ = false;
}

glm::ivec2 WalkableRoute::Cell(glm::vec2 p) const {
    const glm::vec2 cells = (p - origin_) / kCell;
    return {FloorToInt(cells.x), FloorToInt(cells.y)};
}

glm::vec2 WalkableRoute::Centre(glm::ivec2 c) const {
    return origin_ + (glm::vec2(c) + 0.5f) * kCell;
}

bool WalkableRoute::Blocked(int x, int z) const {
    return Clearance(x, z) < kClear;
}

float WalkableRoute::Clearance(int x, int z) const {
    if (x < 0 || z < 0 || x >= width_ || z >= depth_) return kClear; // beyond the grid lies open ground
    return clearance_[static_cast<std::size_t>(z) * width_ + x];
}

namespace {

float Distance(glm::vec2 p, glm::vec2 centre, glm::vec2 half, glm::vec2 axis, float radius) {
    const glm::vec2 d = p - centre;
    if (radius > 0.0f) return std::max(0.0f, glm::length(d) - radius);
    const glm::vec2 local(glm::dot(d, axis), glm::dot(d, glm::vec2(-axis.y, axis.x)));
    return glm::length(glm::max(glm::abs(local) - half, glm::vec2(0.0f)));
}

} // namespace

float WalkableRoute::Clearance(glm::vec2 p) const {
    float best = kClear;
    for (const Shape& s : shapes_) {
        // A shape whose every point lies clearly further than the nearest so far cannot be nearer: it is
        // passed over without its exact distance (the margin is far above the rounding of either).
        const glm::vec2 d = p - s.centre;
        const float beyond = best + s.reach + 0.01f;
        if (glm::dot(d, d) > beyond * beyond) continue;
        best = std::min(best, Distance(p, s.centre, s.half, s.axis, s.radius));
    }
    return best;
}

void WalkableRoute::Rebuild() {
    repeatable_ = false;
    planned_ = false;
    shown_.assign(solids_.size(), 0);
    shapes_.clear();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < solids_.size(); ++i) {
        const engine::Collider* c = solids_[i].Get();
        if (!Shown(c)) continue;
        shown_[i] = 1;
        const engine::GameObject& o = *c->Owner();
        const engine::ShapeDesc d = c->Shape();
        Shape s{Flat(o.TransformPoint(c->Center)), glm::vec2(0.0f), glm::vec2(1.0f, 0.0f), 0.0f, 0.0f};
        float reach = 0.0f;
        if (d.kind == engine::ShapeDesc::Kind::Circle) {
            s.radius = d.radius;
            reach = d.radius;
        } else {
            s.half = d.halfExtents;
            const glm::vec3 right =
                o.TransformPoint(c->Center + glm::vec3(1, 0, 0)) - o.TransformPoint(c->Center);
            s.axis = glm::length(Flat(right)) > 0.0f ? glm::normalize(Flat(right)) : glm::vec2(1, 0);
            reach = glm::length(s.half);
        }
        s.reach = reach;
        lo = glm::min(lo, s.centre - reach - 2.0f);
        hi = glm::max(hi, s.centre + reach + 2.0f);
        shapes_.push_back(s);
    }
    if (shapes_.empty()) {
        width_ = depth_ = 0;
        clearance_.clear();
        freeRun_.clear();
        return;
    }
    origin_ = lo;
    width_ = static_cast<int>(std::ceil((hi.x - lo.x) / kCell));
    depth_ = static_cast<int>(std::ceil((hi.y - lo.y) / kCell));
    clearance_.assign(static_cast<std::size_t>(width_) * depth_, kClear);
    for (const Shape& s : shapes_) {
        const float reach = (s.radius > 0.0f ? s.radius : glm::length(s.half)) + kClear;
        const glm::ivec2 a = Cell(s.centre - reach), b = Cell(s.centre + reach);
        for (int z = std::max(0, a.y); z <= std::min(depth_ - 1, b.y); ++z)
            for (int x = std::max(0, a.x); x <= std::min(width_ - 1, b.x); ++x) {
                float& c = clearance_[static_cast<std::size_t>(z) * width_ + x];
                c = std::min(c, Distance(Centre({x, z}), s.centre, s.half, s.axis, s.radius));
            }
    }
    // The distance to the nearest blocked cell in king moves, in two sweeps (exact for that measure), over
    // the grid with a border of open ground around it.
    constexpr int kFar = 1 << 20;
    const int stride = width_ + 2;
    freeRun_.assign(static_cast<std::size_t>(stride) * (depth_ + 2), kFar);
    for (int z = 0; z < depth_; ++z)
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = static_cast<std::size_t>(z + 1) * stride + (x + 1);
            if (clearance_[static_cast<std::size_t>(z) * width_ + x] < kClear) {
                freeRun_[i] = 0;
                continue;
            }
            freeRun_[i] = 1 + std::min(std::min(freeRun_[i - stride - 1], freeRun_[i - stride]),
                                       std::min(freeRun_[i - stride + 1], freeRun_[i - 1]));
        }
    for (int z = depth_ - 1; z >= 0; --z)
        for (int x = width_ - 1; x >= 0; --x) {
            const std::size_t i = static_cast<std::size_t>(z + 1) * stride + (x + 1);
            freeRun_[i] =
                std::min(freeRun_[i], 1 + std::min(std::min(freeRun_[i + stride + 1], freeRun_[i + stride]),
                                                   std::min(freeRun_[i + stride - 1], freeRun_[i + 1])));
        }
}

bool WalkableRoute::Clear(glm::vec2 a, glm::vec2 b) const {
    const float length = glm::length(b - a);
    const int steps = std::max(1, static_cast<int>(length / (kCell * 0.5f)));
    // The character may stand next to a wall, where the walk starts or ends. Leaving such a spot, the walk
    // may cross cells close to a wall only as long as it comes no closer to it than the character's body
    // allows (or than where it stands); heading into the wall is not a way out.
    // How close to a wall it starts is measured only once a blocked cell asks for it: most walks never do.
    float start = -1.0f;
    bool leaving = true;
    int lastFree = -1;
    // How far each step moves along either axis, in cells, at most; a free cell whose nearest blocked
    // cell lies r cells away has the points of the next steps that move less than r - 1 cells free too
    // (with a margin far above the rounding of the points), and a free point only marks the walk as
    // having left and as free there.
    const glm::vec2 along = glm::abs(b - a) / (kCell * static_cast<float>(steps));
    const float stride = std::max(along.x, along.y);
    for (int i = 0; i <= steps; ++i) {
        const glm::vec2 p = a + (b - a) * (static_cast<float>(i) / steps);
        const glm::ivec2 c = Cell(p);
        const bool blocked = Blocked(c.x, c.y);
        if (!blocked) {
            leaving = false;
            if (c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < depth_) {
                const float room =
                    static_cast<float>(
                        freeRun_[static_cast<std::size_t>(c.y + 1) * (width_ + 2) + (c.x + 1)] - 1) -
                    0.05f;
                if (room > 0.0f)
                    i = stride * static_cast<float>(steps - i) < room ? steps
                                                                      : i + static_cast<int>(room / stride);
            }
            lastFree = i;
        } else if (static_cast<float>(steps - i) * length / steps <= kClear) {
            // the end may lie close to a wall
        } else if (!leaving) {
            return false;
        } else {
            if (start < 0.0f) start = std::min(Clearance(a), kBody);
            if (Clearance(p) < start - 1e-3f) return false;
        }
    }
    return lastFree >= 0 || steps * 0.5f * kCell <= 2.0f * kClear;
}

void WalkableRoute::Plan(glm::vec2 from, glm::vec2 to) {
    pathGoal_ = to;
    const glm::ivec2 start = Cell(from), goal = Cell(to);
    const bool besideWall = Blocked(start.x, start.y) && start != goal;
    if (planned_ && start == plannedStart_ && goal == plannedGoal_ && engine::SameBits(to, plannedTo_) &&
        (!besideWall || engine::SameBits(from, plannedFrom_))) {
        path_ = plannedPath_;
        return;
    }
    path_.clear();
    // The grid, grown by a margin so that a way round the edge of the site is found too.
    const int margin = 8;
    const glm::ivec2 lo = glm::min(glm::ivec2(-margin), glm::min(start, goal) - margin);
    const glm::ivec2 hi = glm::max(glm::ivec2(width_, depth_) + margin, glm::max(start, goal) + margin);
    const glm::ivec2 size = hi - lo + 1;
    auto index = [&](glm::ivec2 c) { return static_cast<std::size_t>(c.y - lo.y) * size.x + (c.x - lo.x); };
    search_.Begin(static_cast<std::size_t>(size.x) * size.y);
    auto guess = [&](glm::ivec2 c) {
        const glm::vec2 d = glm::abs(glm::vec2(c - goal));
        return std::max(d.x, d.y) + 0.4142f * std::min(d.x, d.y);
    };
    auto seed = [&](glm::ivec2 c, float at) {
        search_.Reach(index(c), at, -1);
        search_.Push(at + guess(c), static_cast<int>(index(c)));
    };
    // A start close to a wall sets out from the free cells near it that it reaches without heading into
    // the wall; from inside the wall's margin no cell of it would lead out.
    if (besideWall) {
        constexpr int kReach = 4;
        for (int dz = -kReach; dz <= kReach; ++dz)
            for (int dx = -kReach; dx <= kReach; ++dx) {
                const glm::ivec2 c = start + glm::ivec2(dx, dz);
                if (!Blocked(c.x, c.y) && Clear(from, Centre(c)))
                    seed(c, glm::length(Centre(c) - from) / kCell);
            }
    }
    if (search_.Empty()) seed(start, 0.0f);
    bool found = false;
    while (!search_.Empty()) {
        const auto [f, at] = search_.Pop();
        const glm::ivec2 c(at % size.x + lo.x, at / size.x + lo.y);
        if (c == goal) {
            found = true;
            break;
        }
        const float here = search_.Cost(static_cast<std::size_t>(at));
        if (f - guess(c) > here + 1e-3f) continue;
        // The cell and its eight neighbours, looked up once for the eight steps from it (straight from
        // the grid's rows when all nine lie on it).
        bool blocked[3][3];
        if (c.x > 0 && c.y > 0 && c.x + 1 < width_ && c.y + 1 < depth_) {
            for (int dz = -1; dz <= 1; ++dz) {
                const float* row = &clearance_[static_cast<std::size_t>(c.y + dz) * width_ + (c.x - 1)];
                for (int dx = -1; dx <= 1; ++dx)
                    blocked[dz + 1][dx + 1] = row[dx + 1] < kClear;
            }
        } else {
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx)
                    blocked[dz + 1][dx + 1] = Blocked(c.x + dx, c.y + dz);
        }
        // Away from the searched area's edge every neighbour lies inside it.
        const bool inner = c.x > lo.x && c.y > lo.y && c.x < hi.x && c.y < hi.y;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                const glm::ivec2 n = c + glm::ivec2(dx, dz);
                if ((dx == 0 && dz == 0) ||
                    (!inner && (n.x < lo.x || n.y < lo.y || n.x > hi.x || n.y > hi.y)))
                    continue;
                // The goal may lie close to a wall; the rest must be free, corners not cut.
                if (n != goal && (blocked[dz + 1][dx + 1] || blocked[1][dx + 1] || blocked[dz + 1][1]))
                    continue;
                const float step = here + (dx != 0 && dz != 0 ? 1.4142f : 1.0f);
                if (step >= search_.Cost(index(n))) continue;
                search_.Reach(index(n), step, at);
                search_.Push(step + guess(n), static_cast<int>(index(n)));
            }
    }
    if (found) {
        for (int at = static_cast<int>(index(goal)); at >= 0; at = search_.From(static_cast<std::size_t>(at)))
            path_.push_back(Centre(glm::ivec2(at % size.x + lo.x, at / size.x + lo.y)));
        std::reverse(path_.begin(), path_.end());
        path_.back() = to;
    }
    planned_ = true;
    plannedStart_ = start;
    plannedGoal_ = goal;
    plannedFrom_ = from;
    plannedTo_ = to;
    plannedPath_ = path_;
}

void WalkableRoute::Refresh() {
    bool changed = shown_.size() != solids_.size();
    for (std::size_t i = 0; !changed && i < solids_.size(); ++i)
        changed = shown_[i] != Shown(solids_[i].Get());
    if (changed) {
        Rebuild();
        path_.clear();
        noWay_ = false;
    }
}

std::vector<glm::vec3> WalkableRoute::Way(glm::vec3 from, glm::vec3 to) {
    Refresh();
    std::vector<glm::vec3> way{from};
    const glm::vec2 a = Flat(from), b = Flat(to);
    if (!clearance_.empty() && !Clear(a, b)) {
        // The path below is the one Next would walk: what it answers next is worked out afresh.
        repeatable_ = false;
        Plan(a, b);
        noWay_ = path_.empty();
        // From each corner the furthest point of the path in plain sight, looked for from the near end.
        glm::vec2 at = a;
        for (std::size_t i = 0; i + 1 < path_.size();) {
            std::size_t seen = i;
            for (std::size_t j = i; j < path_.size(); ++j) {
                if (Clear(at, path_[j]))
                    seen = j;
                else if (seen > i)
                    break;
            }
            if (seen + 1 >= path_.size()) break;
            at = path_[seen];
            way.emplace_back(at.x, from.y, at.y);
            i = seen + 1;
        }
    }
    way.push_back(to);
    return way;
}

glm::vec3 WalkableRoute::Next(glm::vec3 from, glm::vec3 to) {
    Refresh();
    const glm::vec2 a = Flat(from), b = Flat(to);
    if (repeatable_ && engine::SameBits(a, askedFrom_) && engine::SameBits(b, askedTo_))
        return answeredTo_ ? to : glm::vec3(path_.front().x, to.y, path_.front().y);
    // Every answer below but the one after a path left behind is what the same question asks again.
    repeatable_ = true;
    askedFrom_ = a;
    askedTo_ = b;
    answeredTo_ = true;
    if (clearance_.empty() || Clear(a, b)) return to;
    const bool sameGoal = glm::length(pathGoal_ - b) <= 0.3f;
    if (sameGoal && noWay_) return to; // searched already: straight on, and the sidestep does the rest
    if (path_.empty() || !sameGoal) Plan(a, b);
    noWay_ = path_.empty();
    if (path_.empty()) return to;
    answeredTo_ = false;
    // The furthest point of the path in plain sight, looked for from the near end; a path left behind
    // (the character pushed off it) is planned again.
    std::size_t seen = path_.size();
    for (std::size_t i = 0; i < path_.size(); ++i) {
        if (Clear(a, path_[i]))
            seen = i;
        else if (seen != path_.size())
            break;
    }
    if (seen == path_.size()) {
        // The next point of a new path is taken without a look: asked again, the look may pick another.
        repeatable_ = false;
        Plan(a, b);
        noWay_ = path_.empty();
        if (path_.empty()) return to;
        seen = std::min<std::size_t>(1, path_.size() - 1);
    }
    path_.erase(path_.begin(), path_.begin() + static_cast<std::ptrdiff_t>(seen));
    return {path_.front().x, to.y, path_.front().y};
}

} // namespace Vantrel::Quarrow
