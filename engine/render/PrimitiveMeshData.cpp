/*
 * Generates the vertices and triangles of the primitive shapes, each centred on the origin and 1
 * unit wide. A shape function fills its own MeshBuilder, which sets the winding from the vertex
 * normals and drops empty triangles, and then takes the finished mesh out of it. Sphere, capsule
 * and cylinder share Revolve, fed with rows from top to bottom, while Cap closes the flat ends of
 * cylinder and cone. BuildPrimitiveMesh picks the shape and its level of detail.
 */
#include "engine/render/PrimitiveMeshData.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Segments around, rows of the half spheres and segments of the ring, by level of detail.
struct Detail {
    // Steps around the axis; a row gets one vertex more than this, for the texture seam.
    int segments;
    // Steps from pole to pole, both halves together. It must be even, so that SphereRows puts a
    // row exactly on the equator.
    int rings;
    int ringSegments;
};
// Coarser with each level: a sphere goes from 32 by 24 steps down to 7 by 4.
constexpr Detail kDetails[kPrimitiveDetails] = {{32, 24, 128}, {16, 12, 64}, {10, 6, 40}, {7, 4, 28}};

// Collects one mesh. Vertices must be added before the triangles that use them, since Triangle
// reads their positions and normals.
class MeshBuilder {
public:
    std::uint32_t Add(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
        // Normals may come in at any length but zero, which normalizing would turn into NaN.
        mesh_.vertices.push_back({position, glm::normalize(normal), uv});
        return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
    }

    // Orders the corners by their normals, so that callers need not track the handedness.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& va = mesh_.vertices[a];
        const auto& vb = mesh_.vertices[b];
        const auto& vc = mesh_.vertices[c];
        // Its length is twice the triangle's area; the test below drops triangles where that is
        // under 1e-6.
        const glm::vec3 cross = glm::cross(vb.position - va.position, vc.position - va.position);
        if (glm::dot(cross, cross) < 1e-12f) return; // degenerate at a pole
        const glm::vec3 normal = va.normal + vb.normal + vc.normal;
        // The stored order has its cross product pointing against the normals, so the triangles
        // all wind the same way seen from outside.
        if (glm::dot(cross, normal) > 0.0f) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    // The corners go round the edge, in either direction; a to c is the shared diagonal.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    MeshData Take(bool closed) {
        // The solids pass true, the flat Plane and Ring false. The mesh is moved out, so a builder
        // is good for one Take.
        mesh_.closed = closed;
        return std::move(mesh_);
    }

private:
    MeshData mesh_;
};

// A turn of 0 points along +z and 0.25 along +x.
glm::vec3 Around(float turn) {
    const float angle = turn * glm::two_pi<float>();
    return {std::sin(angle), 0.0f, std::cos(angle)};
}

MeshData Cube() {
    MeshBuilder b;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Each face has its own four vertices so that its normal stays flat: 24 vertices and 12
    // triangles in all. The corners run the other way round on the three negative faces, which
    // Triangle evens out.
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[axis] * sign;
            const glm::vec3 u = axes[(axis + 1) % 3];
            const glm::vec3 v = axes[(axis + 2) % 3];
            const glm::vec3 centre = n * 0.5f;
            const auto v0 = b.Add(centre - 0.5f * u - 0.5f * v, n, {0, 0});
            const auto v1 = b.Add(centre + 0.5f * u - 0.5f * v, n, {1, 0});
            const auto v2 = b.Add(centre + 0.5f * u + 0.5f * v, n, {1, 1});
            const auto v3 = b.Add(centre - 0.5f * u + 0.5f * v, n, {0, 1});
            b.Quad(v0, v1, v2, v3);
        }
    }
    return b.Take(true);
}

// Rows of a surface of revolution, from top to bottom: height, radius and the normal's (up, out) parts.
struct Row {
    float y;
    float radius;
    glm::vec2 normal;
    float v;
};

// The last vertex of a row repeats the first one's position with u = 1 instead of 0, so the
// texture does not run backwards over the closing segment. Where a row's radius is 0, one triangle
// of each quad collapses and is dropped. A level 0 sphere has 26 rows of 33 vertices, 858 in all.
void Revolve(MeshBuilder& b, const std::vector<Row>& rows, int kSegments) {
    std::vector<std::uint32_t> previous;
    for (const Row& row : rows) {
        std::vector<std::uint32_t> current;
        for (int i = 0; i <= kSegments; ++i) {
            const float turn = static_cast<float>(i) / kSegments;
            const glm::vec3 out = Around(turn);
            current.push_back(b.Add(out * row.radius + glm::vec3(0, row.y, 0),
                                    out * row.normal.y + glm::vec3(0, row.normal.x, 0), {turn, row.v}));
        }
        if (!previous.empty()) {
            for (int i = 0; i < kSegments; ++i)
                b.Quad(previous[i], previous[i + 1], current[i + 1], current[i]);
        }
        previous = std::move(current);
    }
}

void Cap(MeshBuilder& b, float y, float radius, float up, int kSegments) {
    // `up` is 1 or -1. The rim is built anew rather than shared with the side, so that the normals
    // stay vertical and the edge looks sharp.
    const glm::vec3 n(0, up, 0);
    const auto centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    std::vector<std::uint32_t> rim;
    for (int i = 0; i <= kSegments; ++i) {
        const glm::vec3 out = Around(static_cast<float>(i) / kSegments);
        rim.push_back(
            b.Add(out * radius + glm::vec3(0, y, 0), n, {0.5f + out.x * 0.5f, 0.5f + out.z * 0.5f}));
    }
    for (int i = 0; i < kSegments; ++i)
        b.Triangle(centre, rim[i], rim[i + 1]);
}

// Half spheres of radius 0.5 around y = +top and y = -bottom, with a straight part between them.
std::vector<Row> SphereRows(float top, float bottom, int rings) {
    std::vector<Row> rows;
    // For the capsule this is 0.5 + 0.5 + 1 = 2, so y from 1 down to -1 gives v from 1 down to 0.
    const float height = top + bottom + 1.0f;
    auto add = [&](float polar, float centre) {
        const glm::vec2 normal(std::cos(polar), std::sin(polar));
        const float y = centre + 0.5f * normal.x;
        rows.push_back({y, 0.5f * normal.y, normal, (y + bottom + 0.5f) / height});
    };
    for (int i = 0; i <= rings / 2; ++i)
        add(glm::pi<float>() * i / rings, top);
    // The middle row is added again, now about the lower centre. Between the two copies Revolve
    // makes the capsule's straight side; in a sphere they coincide and the triangles between them
    // are dropped.
    for (int i = rings / 2; i <= rings; ++i)
        add(glm::pi<float>() * i / rings, -bottom);
    return rows;
}

MeshData Sphere(const Detail& d) {
    MeshBuilder b;
    Revolve(b, SphereRows(0.0f, 0.0f, d.rings), d.segments);
    return b.Take(true);
}

MeshData Capsule(const Detail& d) {
    MeshBuilder b;
    Revolve(b, SphereRows(0.5f, 0.5f, d.rings), d.segments);
    return b.Take(true);
}

MeshData Cylinder(const Detail& d) {
    MeshBuilder b;
    // Two rows with a purely outward normal make the side, 2 high and 1 across.
    Revolve(b, {{1.0f, 0.5f, {0, 1}, 1.0f}, {-1.0f, 0.5f, {0, 1}, 0.0f}}, d.segments);
    Cap(b, 1.0f, 0.5f, 1.0f, d.segments);
    Cap(b, -1.0f, 0.5f, -1.0f, d.segments);
    return b.Take(true);
}

MeshData Cone(const Detail& d) {
    const int kSegments = d.segments;
    MeshBuilder b;
    // The slant's normal: height 1 over radius 0.5.
    const glm::vec2 slant = glm::normalize(glm::vec2(0.5f, 1.0f));
    std::vector<std::uint32_t> apex;
    std::vector<std::uint32_t> base;
    for (int i = 0; i <= kSegments; ++i) {
        const float turn = static_cast<float>(i) / kSegments;
        // The tip has no single normal, so each segment gets its own apex vertex, facing the
        // middle of that segment.
        const float mid = (static_cast<float>(i) + 0.5f) / kSegments;
        const glm::vec3 out = Around(turn);
        apex.push_back(b.Add({0, 0.5f, 0}, Around(mid) * slant.y + glm::vec3(0, slant.x, 0), {mid, 1}));
        base.push_back(
            b.Add(out * 0.5f + glm::vec3(0, -0.5f, 0), out * slant.y + glm::vec3(0, slant.x, 0), {turn, 0}));
    }
    for (int i = 0; i < kSegments; ++i)
        b.Triangle(apex[i], base[i], base[i + 1]);
    Cap(b, -0.5f, 0.5f, -1.0f, kSegments);
    return b.Take(true);
}

MeshData Plane() {
    MeshBuilder b;
    const glm::vec3 n(0, 1, 0);
    const auto v0 = b.Add({-0.5f, 0, -0.5f}, n, {0, 0});
    const auto v1 = b.Add({0.5f, 0, -0.5f}, n, {1, 0});
    const auto v2 = b.Add({0.5f, 0, 0.5f}, n, {1, 1});
    const auto v3 = b.Add({-0.5f, 0, 0.5f}, n, {0, 1});
    b.Quad(v0, v1, v2, v3);
    return b.Take(false);
}

MeshData Ring(const Detail& d) {
    const int kRingSegments = d.ringSegments;
    MeshBuilder b;
    const glm::vec3 n(0, 1, 0);
    // The hole follows MeshDraw's default ringInner, so changing that default reshapes this mesh.
    const float inner = MeshDraw{}.ringInner;
    std::uint32_t lastInner = 0;
    std::uint32_t lastOuter = 0;
    for (int i = 0; i <= kRingSegments; ++i) {
        const float turn = static_cast<float>(i) / kRingSegments;
        const glm::vec3 out = Around(turn);
        const auto in = b.Add(out * inner, n, {turn, 0});
        const auto outer = b.Add(out * 0.5f, n, {turn, 1});
        // The first step only sets the starting edge; the last lands on it again with u = 1 and
        // closes the ring.
        if (i > 0) b.Quad(lastInner, lastOuter, outer, in);
        lastInner = in;
        lastOuter = outer;
    }
    return b.Take(false);
}

} // namespace

MeshData BuildPrimitiveMesh(PrimitiveMesh kind, int detail) {
    // A level outside the table takes the nearest one. Cube and Plane ignore the level.
    const Detail& d = kDetails[std::clamp(detail, 0, kPrimitiveDetails - 1)];
    switch (kind) {
    case PrimitiveMesh::Cube:
        return Cube();
    case PrimitiveMesh::Sphere:
        return Sphere(d);
    case PrimitiveMesh::Cylinder:
        return Cylinder(d);
    case PrimitiveMesh::Cone:
        return Cone(d);
    case PrimitiveMesh::Capsule:
        return Capsule(d);
    case PrimitiveMesh::Plane:
        return Plane();
    case PrimitiveMesh::Ring:
        return Ring(d);
    }
    // Reached only by a value that matches none of the cases above.
    return Cube();
}

} // namespace engine
