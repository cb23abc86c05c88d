/*
 * Draws a level template from above as an SVG picture, reading components and the engine's type
 * information without running the game. WriteLevelMap measures the level first, because the step
 * from metres to pixels needs its bounds, then walks the objects again for each layer. SVG paints
 * in document order, so footprints lie under volumes, and these under paths, waypoints and names.
 * Names go through LabelPlacer, where earlier ones keep their place and later ones may shrink to a
 * dot. The text is built in memory and written out at the end.
 */
#include "app/reports/LevelMap.h"

#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/components/Rigidbody.h"
#include "engine/data/AssetDatabase.h"
#include "navigation/SlotWaypoint.h"
#include "navigation/Waypoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace quarrow {
namespace {

using Vantrel::Quarrow::SlotWaypoint;
using Vantrel::Quarrow::Waypoint;
using Vantrel::Quarrow::WaypointType;

struct Role {
    WaypointType type;
    const char* name;
    const char* colour;
};
// Serves both the dots on the map, through RoleColour, and the legend, which lists the rows in
// this order.
constexpr Role kRoles[] = {
    {WaypointType::Move, "walk", "#808080"},     {WaypointType::Sit, "sit", "#3a7bd5"},
    {WaypointType::Upgrade, "train", "#9b59b6"}, {WaypointType::Exit, "exit", "#e67e22"},
    {WaypointType::Mine, "mine", "#6d4c41"},     {WaypointType::Deposit, "deposit", "#27ae60"},
    {WaypointType::Carry, "carry", "#16a085"},   {WaypointType::InnerMine, "inside a mine", "#2c3e50"},
};

// A type without a row gets the same grey as a walk waypoint, so a new role stays indistinct until
// it is added to kRoles.
const char* RoleColour(WaypointType t) {
    for (const Role& r : kRoles)
        if (r.type == t) return r.colour;
    return "#808080";
}

// What a trigger volume does, by the component beside it.
struct VolumeKind {
    const char* component; // the first of these on the volume's object decides
    const char* name;
    const char* colour;
};
// The order is a priority: an object with both TaskActivate and TaskBehaviour is a purchase pad,
// because that row comes first. Rows may share a name, as the two hand-over rows do; the legend
// shows such a name once, so they should share the colour too.
constexpr VolumeKind kVolumes[] = {
    {"TaskActivate", "purchase pad", "#e67e22"},   {"TaskUpgrade", "upgrade pad", "#8e44ad"},
    {"SellBehaviour", "sell point", "#27ae60"},    {"WorkerCollect", "pick-up area", "#2e86de"},
    {"OreCollect", "ore output", "#8d6e63"},       {"TaskUpgradeUI", "upgrade panel", "#16a085"},
    {"WorkerFire", "dismiss area", "#c0392b"},     {"TaskBehaviour", "hand-over", "#f39c12"},
    {"RefineryBehaviour", "hand-over", "#f39c12"}, {"", "other trigger", "#3c78dc"},
};

// Follows the chain of base types, so a component derived from a listed type counts as that type.
// A component without type information matches nothing.
bool Is(const engine::Component& c, const std::string& typeName) {
    for (const engine::TypeInfo* t = c.Type(); t; t = t->base)
        if (t->name == typeName) return true;
    return false;
}

// Goes through the table outside and the components inside, so the table's order decides and not
// the order in which components sit on the object.
const VolumeKind& KindOf(const engine::GameObject& o) {
    for (const VolumeKind& k : kVolumes) {
        // A row without a component name matches whatever is left, so a row placed below it would
        // not be reached.
        if (!*k.component) return k;
        for (const auto& c : o.Components())
            if (Is(*c, k.component)) return k;
    }
    return kVolumes[std::size(kVolumes) - 1];
}

// Facilities: named on the map, with their tier.
constexpr const char* kFacilities[] = {"TaskBehaviour", "RefineryBehaviour", "SellBehaviour",
                                       "SpawnBehaviour", "TaskUpgradeUI"};

// Reads the input once and writes to a second string, so the ampersands it adds are not escaped
// again. Apostrophes are covered because the SVG here quotes its attributes with them.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '\'')
            out += "&apos;";
        else
            out += c;
    }
    return out;
}

// An extent on the ground plane; height is ignored. It starts inside out, with each minimum above
// its maximum, so the first Add sets all four sides. Until then the sides must not be used for
// drawing.
struct Bounds {
    float minX = std::numeric_limits<float>::max(), maxX = -std::numeric_limits<float>::max();
    float minZ = std::numeric_limits<float>::max(), maxZ = -std::numeric_limits<float>::max();
    void Add(glm::vec3 p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
};

// A label's box on the picture, in pixels.
struct Box {
    double x0, y0, x1, y1;
    // The comparisons are strict, so boxes that only touch do not meet: with x from 0 to 10 and
    // from 10 to 20, the test 10 < 10 fails.
    bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Places labels where they meet no other; the ones that find no place are left to hover titles.
class LabelPlacer {
public:
    // Reserves an area without any text. It affects only the Place calls that come after it.
    void Block(Box b) { placed_.push_back(b); }
    // Tries places around the anchor (above, below, right, left, then further out); false when none is free.
    bool Place(double x, double y, double width, double height, double gap, double& outX, double& outY) {
        // Offsets count in steps of half the label plus the gap. For a label 14.4 pixels high and
        // a gap of 4, one step up moves the centre by 7.2 + 4 = 11.2, which leaves the gap between
        // its lower edge and the anchor; two steps move it by 22.4.
        const double offsets[][2] = {{0, -1}, {0, 1},  {1, 0},   {-1, 0}, {0, -2},
                                     {0, 2},  {1, -1}, {-1, -1}, {1, 1},  {-1, 1}};
        for (const auto& o : offsets) {
            const double cx = x + o[0] * (width / 2 + gap), cy = y + o[1] * (height / 2 + gap);
            const Box b{cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2};
            if (std::any_of(placed_.begin(), placed_.end(), [&](const Box& p) { return p.Meets(b); }))
                continue;
            // A box once placed does not move, so the order of calls is the order of priority.
            placed_.push_back(b);
            outX = cx;
            outY = cy + height * 0.35; // the text's baseline
            return true;
        }
        return false;
    }

private:
    std::vector<Box> placed_;
};

// An estimate, as no font is measured here: 0.6 of the font size for each byte, so ten letters at
// size 12 take 72 pixels. A letter of several bytes in UTF-8 counts several times, which makes the
// reserved box wider.
double TextWidth(const std::string& text, double size) {
    return static_cast<double>(text.size()) * size * 0.6;
}

// "tier 2, 250": the tier a facility belongs to and what it costs, as far as its data says.
std::string TierOf(const engine::Component& c) {
    // Fields are found by name in the type information, so a component lacking one just skips it,
    // as it does a value that is not an integer. A type with both tier fields gets both in the
    // text. The component must have a type; the caller makes sure of that by asking only after Is
    // has matched.
    std::string out;
    for (const char* field : {"Tier", "_unlockTier", "ActivateCost"})
        if (c.Type()->FindField(field)) {
            const auto v = c.Type()->Read(c, field);
            if (!v.is_number_integer()) continue;
            out += out.empty() ? "" : ", ";
            out += (std::string(field) == "ActivateCost" ? "" : "tier ") + std::to_string(v.get<int>());
        }
    return out;
}

// Checks the object itself and then each parent up to the root, so a model nested at any depth
// under a rigidbody gets no footprint.
bool UnderBody(const engine::GameObject& o) {
    for (const engine::GameObject* g = &o; g; g = g->Parent())
        if (g->GetComponent<engine::Rigidbody>()) return true;
    return false;
}

} // namespace

std::string LevelPathInData(const std::string& dataDir, const std::string& typed) {
    std::error_code ec;
    // A path that names no file from the working directory goes back untouched, which is how
    // levels/mine_site.json gets through. The error_code overloads report trouble without
    // throwing.
    if (!std::filesystem::is_regular_file(typed, ec)) return typed;
    // Both sides are made canonical first, so links and dots in either path cannot spoil the
    // comparison.
    const auto file = std::filesystem::weakly_canonical(typed, ec);
    const auto data = std::filesystem::weakly_canonical(dataDir, ec);
    const auto rel = file.lexically_relative(data);
    // With the data in /p/data, the file /p/data/levels/x.json gives levels/x.json, while
    // /p/other/x.json gives ../other/x.json and is returned as typed. The relative path is empty
    // when none exists, as between two drives on Windows.
    if (rel.empty() || *rel.begin() == "..") return typed;
    // The generic form has forward slashes on every platform.
    return rel.generic_string();
}

int WriteLevelMap(engine::AssetDatabase& db, const std::string& levelPath, const std::string& outPath) {
    engine::GameObject* level = db.Template(levelPath);
    // Any error the database holds stops the map, even if the template itself came back.
    if (!level || !db.Errors().empty()) {
        for (const auto& e : db.Errors())
            std::fprintf(stderr, "%s\n", e.Format().c_str());
        if (!level) std::fprintf(stderr, "%s: /: the level does not load\n", levelPath.c_str());
        return 2;
    }
    // Only the objects' origins are measured, not the reach of their meshes. The pad leaves 3 m on
    // each side for what extends beyond them.
    Bounds b;
    level->Visit([&](engine::GameObject& o) {
        b.Add(o.Position());
        return true;
    });
    const float pad = 3.0f;
    const float scale = 20.0f; // pixels per metre
    const double legendWidth = 230.0, titleHeight = 30.0;
    // A level 20 m wide and 10 m deep gives a map of (20 + 6) * 20 = 520 by (10 + 6) * 20 = 320
    // pixels, and with legend, title and the 40 pixels for the scale bar a picture of 750 by 390.
    const double mapW = (b.maxX - b.minX + 2 * pad) * scale, mapH = (b.maxZ - b.minZ + 2 * pad) * scale;
    const double w = mapW + legendWidth, h = mapH + titleHeight + 40.0;
    // Both turn world metres into pixels. SVG counts y downwards, so Y measures from maxZ: the
    // furthest object lands at 30 + 3 * 20 = 90, and smaller z lies lower on the picture.
    auto X = [&](float x) { return static_cast<double>((x - b.minX + pad) * scale); };
    auto Y = [&](float z) { return titleHeight + static_cast<double>((b.maxZ - z + pad) * scale); }; // +z up

    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h << "' viewBox='0 0 "
        << w << " " << h << "' font-family='sans-serif'>\n";
    // Defined once and used by id, by the paths and by the legend's sample line. The orientation
    // turns the arrow along the line it ends.
    svg << "<defs><marker id='arrow' viewBox='0 0 10 10' refX='9' refY='5' markerWidth='6' markerHeight='6' "
           "orient='auto-start-reverse'><path d='M0,0 L10,5 L0,10 z' fill='#444'/></marker></defs>\n";
    svg << "<rect width='100%' height='100%' fill='#f4efe6'/>\n";
    svg << "<text x='8' y='20' font-size='15'>" << Escape(levelPath)
        << " from above, +z up; hover anything for its name and parts</text>\n";

    LabelPlacer labels;
    // The legend and the title are no place for labels.
    labels.Block({mapW, 0, w, h});
    labels.Block({0, 0, w, titleHeight});

    // Footprints of the models, under everything.
    svg << "<g fill='#ddd3c3' stroke='#b9ab94' stroke-width='0.8'>\n";
    level->Visit([&](engine::GameObject& o) {
        if (UnderBody(o)) return true;
        for (auto* m : o.GetComponents<engine::MeshRenderer>()) {
            if (m->Mesh == "Plane" || m->Mesh == "Ring") continue;
            // Ground and paint hide nothing.
            float top = -std::numeric_limits<float>::max();
            // The three low bits of i choose the signs of x, y and z, so the loop visits the eight
            // corners of a unit cube; i = 5 is (0.5, -0.5, 0.5). Taking them through the transform
            // gives the highest point in the world for any rotation, on the assumption that the
            // mesh fills that cube.
            for (int i = 0; i < 8; ++i)
                top = std::max(top, o.TransformPoint(glm::vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f,
                                                               i & 4 ? 0.5f : -0.5f))
                                        .y);
            if (top <= 0.08f) continue;
            const std::string title = "<title>" + Escape(o.Name() + " (" + m->Mesh + ")") + "</title>";
            if (m->Mesh == "Cube") {
                svg << "<polygon points='";
                // The corners run round the square in order; another order would make the outline
                // cross itself. Transforming each one keeps the cube's rotation on the map.
                for (glm::vec3 c : {glm::vec3(-0.5f, 0, -0.5f), glm::vec3(0.5f, 0, -0.5f),
                                    glm::vec3(0.5f, 0, 0.5f), glm::vec3(-0.5f, 0, 0.5f)}) {
                    const glm::vec3 p = o.TransformPoint(c);
                    svg << X(p.x) << "," << Y(p.z) << " ";
                }
                svg << "'>" << title << "</polygon>\n";
            } else {
                // Other meshes become an ellipse inside the upright bounds of their corners, so
                // rotation is not kept: a model of 1 by 1 m turned by 45 degrees is drawn 1.41 m
                // across.
                Bounds f;
                for (glm::vec3 c : {glm::vec3(-0.5f, 0, -0.5f), glm::vec3(0.5f, 0, 0.5f),
                                    glm::vec3(0.5f, 0, -0.5f), glm::vec3(-0.5f, 0, 0.5f)})
                    f.Add(o.TransformPoint(c));
                svg << "<ellipse cx='" << X((f.minX + f.maxX) / 2) << "' cy='" << Y((f.minZ + f.maxZ) / 2)
                    << "' rx='" << (f.maxX - f.minX) * scale / 2 << "' ry='" << (f.maxZ - f.minZ) * scale / 2
                    << "'>" << title << "</ellipse>\n";
            }
        }
        return true;
    });
    svg << "</g>\n";

    // Colliders: solid ones stop the character; trigger volumes coloured by what they do.
    level->Visit([&](engine::GameObject& o) {
        for (const auto& c : o.Components()) {
            auto* col = dynamic_cast<engine::Collider*>(c.get());
            if (!col) continue;
            // The centre is given in the object's own space, so it has to go through the transform
            // before it can be put on the map.
            const glm::vec3 p = o.TransformPoint(col->Center);
            std::string style, title;
            if (col->IsTrigger) {
                // The kind comes from the object, not the collider, so several triggers on one
                // object share a name and a colour.
                const VolumeKind& k = KindOf(o);
                style = std::string("fill='") + k.colour + "' fill-opacity='0.22' stroke='" + k.colour +
                        "' stroke-width='1.5' stroke-dasharray='4,3'";
                title = o.Name() + ": " + k.name;
            } else {
                style = "fill='#5a5a5a' fill-opacity='0.55' stroke='#333'";
                title = o.Name() + ": solid";
            }
            if (auto* label = o.GetComponent<engine::TextLabel>(); label && !label->Text.empty())
                title += " \"" + label->Text + "\"";
            if (auto* box = dynamic_cast<engine::BoxCollider*>(col)) {
                // A mirrored object has a negative scale, which would give the rectangle a
                // negative width, hence the absolute value: size 2 at scale -1.5 is 3 m, or 60
                // pixels.
                const glm::vec3 s = glm::abs(o.LossyScale()) * box->Size;
                // The rectangle is laid out straight around its centre and then turned about that
                // point. Only the turn about the vertical axis is drawn; a tilt does not show.
                const float yaw = o.EulerAngles().y;
                svg << "<rect x='" << X(p.x) - s.x * scale / 2 << "' y='" << Y(p.z) - s.z * scale / 2
                    << "' width='" << s.x * scale << "' height='" << s.z * scale << "' " << style
                    << " transform='rotate(" << yaw << " " << X(p.x) << " " << Y(p.z) << ")'><title>"
                    << Escape(title) << "</title></rect>\n";
            } else {
                // A collider that is not a box becomes a circle with the radius of its shape.
                const engine::ShapeDesc d = col->Shape();
                svg << "<circle cx='" << X(p.x) << "' cy='" << Y(p.z) << "' r='" << d.radius * scale << "' "
                    << style << "><title>" << Escape(title) << "</title></circle>\n";
            }
        }
        return true;
    });

    // Paths and waiting lines: every list of waypoints a component holds.
    level->Visit([&](engine::GameObject& o) {
        for (const auto& c : o.Components()) {
            const engine::TypeInfo* type = c->Type();
            // Going through the base types as well finds lists that a component inherits. The
            // title still names the component's own type.
            for (const engine::TypeInfo* t = type; t; t = t->base)
                for (const auto& f : t->fields) {
                    if (!f.isList || !f.visitRefs) continue;
                    std::vector<glm::vec3> points;
                    f.visitRefs(*c, [&](std::size_t, const engine::Object* ref) {
                        // The cast gives null for a reference that is null or points to something
                        // else, so such entries are left out and the line joins the waypoints
                        // around them.
                        if (auto* wp = dynamic_cast<const Waypoint*>(ref))
                            points.push_back(wp->Object().Position());
                    });
                    // A single point makes no line. A SlotWaypoint is passed over because the next
                    // layer frames its places instead of running a line through them.
                    if (points.size() < 2 || dynamic_cast<SlotWaypoint*>(c.get())) continue;
                    svg << "<polyline fill='none' stroke='#444' stroke-width='1.5' marker-end='url(#arrow)' "
                           "points='";
                    for (auto& p : points)
                        svg << X(p.x) << "," << Y(p.z) << " ";
                    svg << "'><title>" << Escape(o.Name() + " " + type->name + "." + f.name)
                        << "</title></polyline>\n";
                }
        }
        return true;
    });

    // Slot groups and waypoints.
    level->Visit([&](engine::GameObject& o) {
        // The group is tested first, so an object that has one gets a frame and no dot of its own.
        if (auto* group = o.GetComponent<SlotWaypoint>()) {
            Bounds g;
            for (int i = 0; i < group->SlotCount(); ++i)
                if (Waypoint* s = group->GetSlot(i)) g.Add(s->Object().Position());
            // A group without places would leave the bounds inside out, so nothing is drawn for
            // it. The margin of 6 pixels on each side keeps the frame visible around a single
            // place, where it measures 12 by 12. The upper edge uses maxZ because Y is flipped.
            if (group->SlotCount() > 0)
                svg << "<rect x='" << X(g.minX) - 6 << "' y='" << Y(g.maxZ) - 6 << "' width='"
                    << (g.maxX - g.minX) * scale + 12 << "' height='" << (g.maxZ - g.minZ) * scale + 12
                    << "' fill='none' stroke='#8e44ad' stroke-dasharray='2,2' rx='4'><title>"
                    << Escape(o.Name() + ": " + std::to_string(group->SlotCount()) + " places")
                    << "</title></rect>\n";
        } else if (auto* wp = o.GetComponent<Waypoint>()) {
            const glm::vec3 p = o.Position();
            svg << "<circle cx='" << X(p.x) << "' cy='" << Y(p.z) << "' r='3.5' fill='"
                << RoleColour(wp->Type()) << "'><title>" << Escape(o.Name()) << "</title></circle>\n";
        }
        return true;
    });

    // Names: facilities first, with their tier, then the prices and captions; each only where it meets no
    // other, the rest on hover over a dot at its place.
    struct Label {
        glm::vec3 at;
        std::string text, hover;
        double size;
        const char* colour;
        bool bold;
    };
    // Collected before any is placed, because the order of this list decides who gets the room:
    // facilities go in during the first walk, captions during the second.
    std::vector<Label> wanted;
    level->Visit([&](engine::GameObject& o) {
        std::string parts, tier;
        bool facility = false;
        for (const auto& c : o.Components()) {
            if (!c->Type() || dynamic_cast<Waypoint*>(c.get())) continue;
            for (const char* f : kFacilities)
                if (Is(*c, f)) {
                    facility = true;
                    // The first matching component whose data gives a tier or a cost wins; later
                    // ones are asked only while the text is still empty.
                    if (tier.empty()) tier = TierOf(*c);
                }
            // Each typed component apart from waypoints goes into the hover text, not just those
            // that made the object a facility.
            parts += (parts.empty() ? "" : ", ") + c->Type()->name;
        }
        if (facility) {
            const std::string text = o.Name() + (tier.empty() ? "" : " (" + tier + ")");
            wanted.push_back({o.Position(), text, text + ": " + parts, 12.0, "#222", true});
        }
        return true;
    });
    level->Visit([&](engine::GameObject& o) {
        auto* label = o.GetComponent<engine::TextLabel>();
        // Counters and prices are written at run time; the data holds only their zeros.
        const bool placeholder = label && label->Text.find_first_not_of("0123456789/ ") == std::string::npos;
        // Text made only of digits, slashes and spaces counts as a placeholder: 0/10 is dropped
        // and Sell stays. Labels with a rigidbody above them are left out, much as the footprints
        // of bodies are.
        if (label && !placeholder && o.GetComponentInParent<engine::Rigidbody>() == nullptr)
            wanted.push_back(
                {o.Position(), label->Text, o.Name() + ": \"" + label->Text + "\"", 10.0, "#b03a2e", false});
        return true;
    });
    int hidden = 0;
    for (const Label& l : wanted) {
        const double width = TextWidth(l.text, l.size), height = l.size * 1.2;
        double tx = 0, ty = 0;
        // The anchor is the object's place in pixels. On success Place has also reserved the box,
        // so each label drawn narrows the room for the rest of the list.
        if (labels.Place(X(l.at.x), Y(l.at.z), width, height, 4.0, tx, ty)) {
            // The outline in the background colour is painted before the letters, which keeps them
            // readable where they cross lines and shapes.
            svg << "<text x='" << tx << "' y='" << ty << "' font-size='" << l.size << "' fill='" << l.colour
                << "' text-anchor='middle'" << (l.bold ? " font-weight='bold'" : "")
                << " stroke='#f4efe6' stroke-width='3' paint-order='stroke'><title>" << Escape(l.hover)
                << "</title>" << Escape(l.text) << "</text>\n";
        } else {
            // The legend prints this count, so it must be written after the loop has finished.
            ++hidden;
            svg << "<circle cx='" << X(l.at.x) << "' cy='" << Y(l.at.z) << "' r='2.5' fill='" << l.colour
                << "' fill-opacity='0.6'><title>" << Escape(l.hover) << "</title></circle>\n";
        }
    }

    // Scale bar: 10 m in metres.
    {
        // Ten metres are 200 pixels, drawn as a dark and a white half of 100 each. The bar lies in
        // the 40 pixels kept free below the map; its figures have their baseline 37 pixels down.
        const double x0 = 12, y0 = titleHeight + mapH + 22, len = 10 * scale;
        svg << "<g font-size='11' fill='#222'><rect x='" << x0 << "' y='" << y0 - 4 << "' width='" << len / 2
            << "' height='6' fill='#222'/><rect x='" << x0 + len / 2 << "' y='" << y0 - 4 << "' width='"
            << len / 2 << "' height='6' fill='white' stroke='#222'/>";
        for (int m : {0, 5, 10})
            svg << "<text x='" << x0 + m * scale << "' y='" << y0 + 15 << "' text-anchor='middle'>" << m
                << (m == 10 ? " m" : "") << "</text>";
        svg << "</g>\n";
    }

    // Legend, in its own column.
    {
        // The height of the current row, shared by the helpers below: heading and swatch each
        // write at y and then move it down by 18. A shape is built as an argument, before swatch
        // runs, so it still sees the y of its own row.
        double y = titleHeight + 16;
        const double x = mapW + 12;
        svg << "<g font-size='12' fill='#222'><rect x='" << mapW << "' y='" << titleHeight << "' width='"
            << legendWidth << "' height='" << h - titleHeight << "' fill='#fbf8f3' stroke='#ccc'/>\n";
        auto heading = [&](const char* text) {
            svg << "<text x='" << x << "' y='" << y << "' font-weight='bold'>" << text << "</text>\n";
            y += 18;
        };
        auto swatch = [&](const std::string& shape, const std::string& text) {
            svg << shape << "<text x='" << x + 26 << "' y='" << y + 4 << "'>" << Escape(text) << "</text>\n";
            y += 18;
        };
        auto rect = [&](const std::string& style) {
            std::ostringstream s;
            s << "<rect x='" << x << "' y='" << y - 6 << "' width='18' height='12' " << style << "/>";
            return s.str();
        };
        heading("Volumes (dashed: triggers)");
        std::vector<std::string> seen;
        for (const VolumeKind& k : kVolumes) {
            // Rows with a name already listed are skipped, so hand-over appears once. The list
            // holds strings so that the text is compared and not the pointers.
            if (std::find(seen.begin(), seen.end(), k.name) != seen.end()) continue;
            seen.push_back(k.name);
            swatch(rect(std::string("fill='") + k.colour + "' fill-opacity='0.22' stroke='" + k.colour +
                        "' stroke-dasharray='4,3'"),
                   k.name);
        }
        swatch(rect("fill='#5a5a5a' fill-opacity='0.55' stroke='#333'"), "solid: stops the character");
        swatch(rect("fill='#ddd3c3' stroke='#b9ab94'"), "model footprint");
        y += 6;
        heading("Waypoints by role");
        for (const Role& r : kRoles) {
            std::ostringstream dot;
            dot << "<circle cx='" << x + 9 << "' cy='" << y << "' r='4' fill='" << r.colour << "'/>";
            swatch(dot.str(), r.name);
        }
        {
            std::ostringstream line;
            line << "<line x1='" << x << "' y1='" << y << "' x2='" << x + 18 << "' y2='" << y
                 << "' stroke='#444' stroke-width='1.5' marker-end='url(#arrow)'/>";
            swatch(line.str(), "path or waiting line");
        }
        swatch(rect("fill='none' stroke='#8e44ad' stroke-dasharray='2,2' rx='3'"), "group of places");
        y += 6;
        heading("Labels");
        swatch("<text x='" + std::to_string(x) + "' y='" + std::to_string(y + 4) +
                   "' font-weight='bold' font-size='12'>Ab</text>",
               "facility (tier)");
        swatch("<text x='" + std::to_string(x) + "' y='" + std::to_string(y + 4) +
                   "' font-size='10' fill='#b03a2e'>12</text>",
               "price or caption");
        std::ostringstream dot;
        dot << "<circle cx='" << x + 9 << "' cy='" << y << "' r='2.5' fill='#222' fill-opacity='0.6'/>";
        // Names that found no place are announced here, so a reader knows that the dots carry
        // more.
        swatch(dot.str(), std::to_string(hidden) + " more: hover the dots");
        svg << "</g>\n";
    }
    svg << "</svg>\n";

    // Opened only now, so a level that does not load leaves an earlier picture at this path as it
    // was.
    std::ofstream out(outPath);
    if (!out) {
        std::fprintf(stderr, "quarrow map: cannot write %s\n", outPath.c_str());
        return 1;
    }
    out << svg.str();
    return 0;
}

} // namespace quarrow
