/*
 * Turns a level template into SVG text, built up in memory and written to disk in one go. A first
 * walk over the objects finds the ground area they cover, which sets the picture's size and the
 * mapping from world x and z to pixels. Four further walks draw colliders, waypoint lists, slot
 * groups with single waypoints, and labels. SVG paints later elements over earlier ones, so the
 * order of the walks is the layering.
 */
#include "app/LevelMap.h"

#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/data/AssetDatabase.h"
#include "navigation/SlotWaypoint.h"
#include "navigation/Waypoint.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

namespace quarrow {
namespace {

using Vantrel::Quarrow::SlotWaypoint;
using Vantrel::Quarrow::Waypoint;
using Vantrel::Quarrow::WaypointType;

// The switch has no default, so a compiler can warn when a role is added without a colour. A value
// outside the listed roles falls through to the grey of Move.
const char* RoleColour(WaypointType t) {
    switch (t) {
    case WaypointType::Move:
        return "#808080";
    case WaypointType::Sit:
        return "#3a7bd5";
    case WaypointType::Upgrade:
        return "#9b59b6";
    case WaypointType::Exit:
        return "#e67e22";
    case WaypointType::Mine:
        return "#6d4c41";
    case WaypointType::Deposit:
        return "#27ae60";
    case WaypointType::Carry:
        return "#16a085";
    case WaypointType::InnerMine:
        return "#2c3e50";
    }
    return "#808080";
}

// Covers what element text needs. Quotes pass through unchanged, so use it for text and titles,
// not inside attribute values.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// Starts inside out, so the first point added sets all four sides. Height is ignored. Until a
// point is added the minimum lies above the maximum, so the sides mean nothing yet.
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

} // namespace

int WriteLevelMap(engine::AssetDatabase& db, const std::string& levelPath, const std::string& outPath) {
    engine::GameObject* level = db.Template(levelPath);
    // Any recorded error stops the map, even if a level came back.
    if (!level || !db.Errors().empty()) {
        for (const auto& e : db.Errors())
            std::fprintf(stderr, "%s\n", e.Format().c_str());
        if (!level) std::fprintf(stderr, "%s: /: the level does not load\n", levelPath.c_str());
        return 2;
    }
    Bounds b;
    // The area comes from object positions, not from collider sizes; the padding leaves room
    // around the outermost ones.
    level->Visit([&](engine::GameObject& o) {
        b.Add(o.Position());
        return true;
    });
    const float pad = 3.0f;
    const float scale = 20.0f; // pixels per metre
    // A level 10 m wide gives (10 + 2 * 3) * 20 = 320 pixels.
    const float w = (b.maxX - b.minX + 2 * pad) * scale, h = (b.maxZ - b.minZ + 2 * pad) * scale;
    auto X = [&](float x) { return (x - b.minX + pad) * scale; };
    // SVG's y grows downward, so z is measured back from maxZ: an object at maxZ lands 60 pixels
    // below the top edge, one at minZ 60 above the bottom.
    auto Y = [&](float z) { return (b.maxZ - z + pad) * scale; }; // +z points up the picture

    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h << "' viewBox='0 0 "
        << w << " " << h << "' font-family='sans-serif'>\n";
    svg << "<defs><marker id='arrow' viewBox='0 0 10 10' refX='9' refY='5' markerWidth='6' markerHeight='6' "
           "orient='auto-start-reverse'><path d='M0,0 L10,5 L0,10 z' fill='#444'/></marker></defs>\n";
    svg << "<rect width='100%' height='100%' fill='#f4efe6'/>\n";
    svg << "<text x='8' y='18' font-size='14'>" << Escape(levelPath) << " (from above; +z up)</text>\n";

    // Colliders first, under everything else.
    level->Visit([&](engine::GameObject& o) {
        for (const auto& c : o.Components()) {
            auto* col = dynamic_cast<engine::Collider*>(c.get());
            if (!col) continue;
            // Center is relative to the object, so it has to go through the object's transform
            // first.
            const glm::vec3 p = o.TransformPoint(col->Center);
            const std::string style =
                col->IsTrigger ? "fill='rgba(60,120,220,0.12)' stroke='#3c78dc' stroke-dasharray='4,3'"
                               : "fill='rgba(90,90,90,0.35)' stroke='#555'";
            if (auto* box = dynamic_cast<engine::BoxCollider*>(col)) {
                // A mirrored object has a negative scale, and SVG does not accept a negative width
                // or height, hence the absolute value.
                const glm::vec3 s = glm::abs(o.LossyScale()) * box->Size;
                const float yaw = o.EulerAngles().y;
                // The box is laid out unturned around its centre and then rotated about that same
                // point; only the yaw is taken into account.
                svg << "<rect x='" << X(p.x) - s.x * scale / 2 << "' y='" << Y(p.z) - s.z * scale / 2
                    << "' width='" << s.x * scale << "' height='" << s.z * scale << "' " << style
                    << " transform='rotate(" << yaw << " " << X(p.x) << " " << Y(p.z) << ")'/>\n";
            } else {
                // Any collider that is not a box is drawn as a circle with its shape's radius.
                const engine::ShapeDesc d = col->Shape();
                svg << "<circle cx='" << X(p.x) << "' cy='" << Y(p.z) << "' r='" << d.radius * scale << "' "
                    << style << "/>\n";
            }
        }
        return true;
    });

    // Paths and waiting lines: every list of waypoints a component holds.
    level->Visit([&](engine::GameObject& o) {
        for (const auto& c : o.Components()) {
            const engine::TypeInfo* type = c->Type();
            // Climbs through the base types, so lists declared in a base class are found too. The
            // title below still names the component's own type.
            for (const engine::TypeInfo* t = type; t; t = t->base)
                for (const auto& f : t->fields) {
                    if (!f.isList || !f.visitRefs) continue;
                    std::vector<glm::vec3> points;
                    // The cast drops null entries and references to anything but waypoints, so a
                    // list of other objects ends up with no points.
                    f.visitRefs(*c, [&](std::size_t, const engine::Object* ref) {
                        if (auto* wp = dynamic_cast<const Waypoint*>(ref))
                            points.push_back(wp->Object().Position());
                    });
                    // A line needs two points. Slot groups are skipped because the next walk
                    // frames them with a box.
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
        // The group is tested first, so an object that has one gets the dashed box and no dot of
        // its own.
        if (auto* group = o.GetComponent<SlotWaypoint>()) {
            Bounds g;
            for (int i = 0; i < group->SlotCount(); ++i)
                if (Waypoint* s = group->GetSlot(i)) g.Add(s->Object().Position());
            // The margin of 6 pixels a side keeps the box visible when the slots lie in one line
            // or there is just one. maxZ gives the top edge because y is flipped.
            if (group->SlotCount() > 0)
                svg << "<rect x='" << X(g.minX) - 6 << "' y='" << Y(g.maxZ) - 6 << "' width='"
                    << (g.maxX - g.minX) * scale + 12 << "' height='" << (g.maxZ - g.minZ) * scale + 12
                    << "' fill='none' stroke='#8e44ad' stroke-dasharray='2,2' rx='4'/>\n";
        } else if (auto* wp = o.GetComponent<Waypoint>()) {
            const glm::vec3 p = o.Position();
            svg << "<circle cx='" << X(p.x) << "' cy='" << Y(p.z) << "' r='3.5' fill='"
                << RoleColour(wp->Type()) << "'><title>" << Escape(o.Name()) << "</title></circle>\n";
        }
        return true;
    });

    // Game components and labels.
    level->Visit([&](engine::GameObject& o) {
        std::string names;
        for (const auto& c : o.Components()) {
            const engine::TypeInfo* t = c->Type();
            // Waypoints already have their dots, and the types listed below are mostly drawing and
            // physics parts, so leaving them out keeps the label to game components.
            if (!t || dynamic_cast<Waypoint*>(c.get())) continue;
            const std::string& n = t->name;
            if (n == "MeshRenderer" || n == "Animator" || n == "ParticleSystem" || n == "LineRenderer" ||
                n == "TextLabel" || n.find("Collider") != std::string::npos || n == "Rigidbody" || n == "Ore")
                continue;
            names += (names.empty() ? "" : ", ") + n;
        }
        const glm::vec3 p = o.Position();
        if (!names.empty())
            svg << "<text x='" << X(p.x) + 4 << "' y='" << Y(p.z) - 4 << "' font-size='11' fill='#222'>"
                << Escape(o.Name() + ": " + names) << "</text>\n";
        // Set 12 pixels below the object's point while the component names sit 4 above it, so both
        // stay readable on one object.
        if (auto* label = o.GetComponent<engine::TextLabel>(); label && !label->Text.empty())
            svg << "<text x='" << X(p.x) << "' y='" << Y(p.z) + 12 << "' font-size='11' fill='#c0392b'>"
                << Escape(label->Text) << "</text>\n";
        return true;
    });
    svg << "</svg>\n";

    // Opened only once the picture is complete, so a level that does not load leaves an existing
    // file untouched.
    std::ofstream out(outPath);
    if (!out) {
        std::fprintf(stderr, "quarrow map: cannot write %s\n", outPath.c_str());
        return 1;
    }
    out << svg.str();
    return 0;
}

} // namespace quarrow
