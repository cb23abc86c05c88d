/*
 * Flattens the scene into a RenderList of plain values, which a backend can then draw without
 * touching the scene. BuildRenderList empties the list's vectors and fills in the camera first,
 * because the frustum and SceneWalk's depth and pixel sizes are derived from it. SceneWalk then
 * goes down the object tree depth first, handing each child its parent's world matrix and a
 * PoseScope, and appends meshes, lines, particles, labels and keep-out boxes. Canvases met on the
 * way are only collected; once the walk is done they are sorted and AddOverlay turns their trees
 * into overlay items.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/components/Cameras.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/HumanoidPose.h"
#include "engine/render/ViewFrustum.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The threshold forgives rounding in the alpha but not a real step below one: 254/255 is about
// 0.996 and already counts as see-through.
bool Opaque(const glm::vec4& color) {
    return color.w >= 0.999f;
}

// Names match exactly, capitals included; an empty or unknown name gives a cube.
PrimitiveMesh MeshOf(const std::string& name) {
    if (name == "Sphere") return PrimitiveMesh::Sphere;
    if (name == "Cylinder") return PrimitiveMesh::Cylinder;
    if (name == "Cone") return PrimitiveMesh::Cone;
    if (name == "Capsule") return PrimitiveMesh::Capsule;
    if (name == "Plane") return PrimitiveMesh::Plane;
    if (name == "Ring") return PrimitiveMesh::Ring;
    return PrimitiveMesh::Cube;
}

// Pattern names are lower case, unlike the mesh names; an unknown one leaves the surface plain.
TexturePattern PatternOf(const std::string& name) {
    if (name == "dashes") return TexturePattern::Dashes;
    if (name == "stripes") return TexturePattern::Stripes;
    if (name == "checker") return TexturePattern::Checker;
    return TexturePattern::None;
}

// Appends an object's image, then its text, then its children, and since later overlay items cover
// earlier ones, text lies over its own image and children over their parent. An inactive object
// leaves out its whole subtree; one without a UiRect draws nothing but still passes on to its
// children.
void AddOverlay(GameObject& o, RenderList& out, float scale) {
    if (!o.ActiveInHierarchy()) return;
    if (auto* rect = o.GetComponent<UiRect>()) {
        const ScreenRect r = rect->Rect();
        // The box is kept clear of labels even if the object has no image or a fully transparent
        // one.
        if (rect->KeepsLabelsOut && rect->Enabled()) out.labelKeepOut.push_back({r.min, r.max});
        if (auto* img = o.GetComponent<UiImage>(); img && img->IsActiveAndEnabled() && img->Color.w > 0.0f) {
            OverlayRect item;
            item.position = r.min;
            item.size = r.Size();
            item.color = img->Color;
            item.fill = std::clamp(img->FillAmount, 0.0f, 1.0f);
            // Converted by number, so the component's enum and engine::FillMethod must list their
            // methods in the same order.
            item.fillMethod = static_cast<engine::FillMethod>(static_cast<int>(img->Fill));
            item.cornerRadius = img->CornerRadius * scale;
            // A name that matches none of these leaves OverlayIcon::None, and the plain rectangle
            // is drawn.
            if (img->Icon == "coin") item.icon = OverlayIcon::Coin;
            if (img->Icon == "gem") item.icon = OverlayIcon::Gem;
            if (img->Icon == "arrow") item.icon = OverlayIcon::Arrow;
            if (img->Icon == "chevrons") item.icon = OverlayIcon::Chevrons;
            if (img->Icon == "bars") item.icon = OverlayIcon::Bars;
            item.iconAngle = glm::radians(img->IconAngle);
            out.overlay.emplace_back(item);
        }
        if (auto* text = o.GetComponent<UiText>();
            text && text->IsActiveAndEnabled() && !text->Text.empty()) {
            OverlayText item;
            item.text = text->Text;
            item.pixelSize = text->FontSize * scale;
            item.color = text->Color;
            item.outlineColor = text->OutlineColor;
            item.outlineWidth = text->OutlineWidth * scale;
            // A fit box of zero means no fitting, so a rectangle collapsed to nothing is raised to
            // one pixel to keep the text shrinking.
            if (text->ShrinkToFit) item.fitBox = glm::max(r.Size(), glm::vec2(1.0f));
            // Anchor and position go together: left-aligned text pins the middle of its left side
            // to the middle of the rectangle's left edge, so it grows to the right only.
            switch (text->Align) {
            case TextAlign::Left:
                item.anchor = TextAnchor::Left;
                item.position = {r.min.x, r.Center().y};
                break;
            case TextAlign::Right:
                item.anchor = TextAnchor::Right;
                item.position = {r.max.x, r.Center().y};
                break;
            default:
                item.anchor = TextAnchor::Center;
                item.position = r.Center();
                break;
            }
            out.overlay.emplace_back(item);
        }
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        AddOverlay(*o.Child(i), out, scale);
}

// What a part of a posed model inherits from the model above it.
struct PoseScope {
    const HumanoidPose* pose = nullptr; // none: not inside a posed model
    const KeepVisible* keep = nullptr;  // shown through what hides it
    bool inTool = false;                // part names are not looked for inside the tool
    bool inArmR = false;                // a tool held by the right arm swings with it
};

// Gives translation * rotation * scale without multiplying three matrices: scaling a column of the
// rotation scales that local axis. Each column's length is therefore the scale along its axis,
// which DetailOf relies on.
glm::mat4 LocalMatrix(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    glm::mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

// A stable number in [0, 1) per particle: sideways speed never changes in flight.
float ParticleSeed(const ParticleSystem::Particle& p) {
    // Subtracting the floor, not the truncated value, keeps negative numbers in range too: -2.25
    // gives 0.75.
    const float h = std::sin(p.velocity.x * 12.9898f + p.velocity.z * 78.233f) * 43758.5453f;
    return h - std::floor(h);
}

constexpr glm::vec4 kConfettiColors[] = {{0.98f, 0.29f, 0.33f, 1.0f}, {1.0f, 0.8f, 0.18f, 1.0f},
                                         {0.26f, 0.8f, 0.45f, 1.0f},  {0.25f, 0.6f, 1.0f, 1.0f},
                                         {0.75f, 0.42f, 0.98f, 1.0f}, {1.0f, 0.55f, 0.2f, 1.0f}};

// Confetti and drops become meshes, because they need a stretched shape and a rotation; every
// other shape becomes a plain particle cube. All motion added here is worked out from the
// particle's age and seed, so nothing has to be remembered between frames.
void AddParticles(const ParticleSystem& system, RenderList& out) {
    const bool confetti = system.Shape == "Confetti";
    const bool drop = system.Shape == "Drop";
    // Keeps the division below finite when the lifetime is zero.
    const float lifetime = std::max(system.Lifetime, 1e-4f);
    for (const auto& particle : system.Particles()) {
        if (!confetti && !drop) {
            ParticleDraw d;
            d.position = particle.position;
            d.size = system.Size;
            d.color = particle.color;
            d.shape = ParticleShape::Cube;
            out.particles.push_back(d);
            continue;
        }
        // Pieces fade out over the last quarter of their life.
        const float life = particle.age / lifetime;
        // Stays at 1 until three quarters of the life have passed, then falls evenly: at 0.9 of
        // the life it is 0.1 / 0.25 = 0.4.
        const float fade = std::clamp((1.0f - life) / 0.25f, 0.0f, 1.0f);
        const float seed = ParticleSeed(particle);
        MeshDraw d;
        glm::vec3 position = particle.position;
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale(system.Size);
        d.color = particle.color;
        if (confetti) {
            // The system's own colours win over the built-in ones. A seed of 0.5 picks entry 3;
            // the remainder keeps the index valid should the seed round up to 1.
            if (system.Colors.empty())
                d.color = kConfettiColors[static_cast<std::size_t>(seed * 6.0f) % std::size(kConfettiColors)];
            // Paper tumbles about a tilted axis of its own and flutters from side to side as it falls.
            const glm::vec3 axis =
                glm::normalize(glm::vec3(std::cos(seed * 40.0f), 0.6f + seed, std::sin(seed * 40.0f)));
            // The seed sets both the starting angle and the speed, from 7 to 13 radians a second,
            // so pieces of the same age do not turn together.
            rotation = glm::angleAxis(particle.age * (7.0f + 6.0f * seed) + seed * 6.28f, axis);
            // Moves only the drawn copy, by at most 0.8 of the piece's size; the particle's own
            // position is left alone.
            position.x += std::sin(particle.age * 5.0f + seed * 20.0f) * system.Size * 0.8f;
            scale = glm::vec3(system.Size, system.Size * 0.08f, system.Size * 0.6f);
            d.mesh = PrimitiveMesh::Cube;
        } else {
            // A drop points along its flight.
            const float speed = glm::length(particle.velocity);
            // A drop that hardly moves has no direction to point in, and dividing by its speed
            // would blow up, so it keeps the identity rotation.
            if (speed > 1e-4f) {
                const glm::vec3 along = particle.velocity / speed;
                const glm::vec3 up(0.0f, 1.0f, 0.0f);
                const float c = glm::dot(up, along);
                // Straight down is opposite to up, where no single axis of turning is defined, so
                // a half turn about x is chosen.
                rotation = c < -0.9999f ? glm::angleAxis(3.14159265f, glm::vec3(1.0f, 0.0f, 0.0f))
                                        : glm::rotation(up, along);
            }
            scale = glm::vec3(system.Size * 0.6f, system.Size, system.Size * 0.6f);
            d.mesh = PrimitiveMesh::Sphere;
        }
        // Multiplied into the particle's own alpha, so a piece that is already see-through fades
        // from there.
        d.color.w *= fade;
        if (d.color.w <= 0.0f) continue;
        d.model = LocalMatrix(position, rotation, scale);
        out.meshes.push_back(d);
    }
}

// How far the parts of an animated model may lie from its root, in units of the root's scale.
constexpr float kModelReach = 4.0f;

// Round meshes small on screen are drawn with fewer segments: a level of detail for each band of radius
// on screen, in pixels (a level's segments are about 4 pixels long at the small end of its band).
constexpr float kDetailRadius[kPrimitiveDetails - 1] = {22.0f, 11.0f, 5.0f};

// Holds what stays the same for the whole walk, while what changes from object to object travels
// in Visit's arguments. It keeps references to the list and the frustum, so both must outlive it.
class SceneWalk {
public:
    SceneWalk(RenderList& out, const ViewFrustum& frustum, float labelScale, glm::vec2 viewport,
              glm::vec2 labelDepths)
        : out_(out), frustum_(frustum), labelScale_(labelScale), viewport_(viewport),
          labelNear_(labelDepths.x), labelFar_(labelDepths.y) {
        const float tanHalf = std::tan(glm::radians(out.camera.fovDegrees) * 0.5f);
        // Half the screen's height divided by the tangent of half the view angle: 960 pixels at 60
        // degrees give 480 / 0.577, about 831 pixels for a unit at distance one, and 83 at
        // distance ten.
        pixelsPerUnitAtOne_ =
            static_cast<float>(std::max(Screen::Height(), 1)) * 0.5f / std::max(tanHalf, 1e-4f);
        // Normalised so that a dot product with it is a true depth in world units.
        cameraForward_ = glm::normalize(out.camera.rotation) * glm::vec3(0.0f, 0.0f, 1.0f);
    }

    // Gathers the object's components, works out its pose offset, then its world matrix, and only
    // then draws what depends on that matrix. The scope is taken by value, so changes made here
    // reach the object's descendants but not its siblings.
    void Visit(const GameObject& o, const glm::mat4& parentWorld, PoseScope scope) {
        if (!o.ActiveInHierarchy() || o.Destroying()) return;

        const MeshRenderer* renderer = nullptr;
        const Animator* animator = nullptr;
        const TextLabel* label = nullptr;
        const KeepVisible* keep = nullptr;
        // The first enabled mesh, animator and label are used, but the last enabled KeepVisible.
        // Lines and particles are added at once, since their points are used as they are and do
        // not need this object's matrix.
        for (const auto& c : o.Components()) {
            if (c->Destroyed()) continue;
            const Component* component = c.get();
            if (auto* r = dynamic_cast<const MeshRenderer*>(component)) {
                if (!renderer && r->Enabled()) renderer = r;
            } else if (auto* a = dynamic_cast<const Animator*>(component)) {
                if (!animator && a->Enabled()) animator = a;
            } else if (auto* l = dynamic_cast<const LineRenderer*>(component)) {
                if (l->Enabled()) AddLine(*l);
            } else if (auto* p = dynamic_cast<const ParticleSystem*>(component)) {
                AddParticles(*p, out_);
            } else if (auto* t = dynamic_cast<const TextLabel*>(component)) {
                if (!label && t->Enabled()) label = t;
            } else if (auto* canvas = dynamic_cast<const Canvas*>(component)) {
                canvases_.push_back(canvas);
            } else if (auto* k = dynamic_cast<const KeepVisible*>(component)) {
                if (k->Enabled()) keep = k;
            }
        }

        PartOffset offset;
        if (scope.pose && !scope.inTool) {
            const HumanoidPart part = PartOf(o.Name(), o.Tag());
            // A tool under the right arm already moves with the arm through its parent's matrix;
            // its own offset on top would swing it twice.
            if (part != HumanoidPart::Count && !(part == HumanoidPart::Tool && scope.inArmR))
                offset = (*scope.pose)[part];
            // Set after the offset was looked up, so the tool itself is still posed and only what
            // lies below it is skipped.
            if (part == HumanoidPart::Tool) scope.inTool = true;
            if (part == HumanoidPart::ArmR) scope.inArmR = true;
        }
        // Declared outside the branch below because the scope points at it while the children are
        // visited.
        HumanoidPose pose;
        const bool posed = animator && animator->Rig == "Humanoid";
        if (posed) {
            // A whole model out of sight is left out at once (a worker keeps its other body far away).
            const glm::mat4 unposed =
                parentWorld * LocalMatrix(o.LocalPosition(), o.LocalRotation(), o.LocalScale());
            // Tested before the pose is computed, so a hidden model costs little. Returning here
            // also skips its children, labels and keep-out boxes, which is why the radius has to
            // cover every part's reach.
            if (!frustum_.Sees(glm::vec3(unposed[3]), kModelReach * PrimitiveBoundingRadius(unposed))) return;
            // The offsets are added in cycles: a phase of 2 with a walking offset of 0.5 gives 2 *
            // 1.6 + 0.5 = 3.7, the same stride pose as 0.7.
            pose = ComputeHumanoidPose(
                animator->Weights(),
                animator->Phase() * kStrideCyclesPerSecond + animator->GetFloat("WalkingOffset"),
                animator->Phase() * kSwingCyclesPerSecond + animator->GetFloat("MiningOffset"));
            // Replaces any offset found above: an object with its own humanoid Animator is the
            // root of its own model, even where its name matches a part of an outer one.
            offset = pose[HumanoidPart::Root];
            // The tool and arm flags belong to the outer model and start afresh, but being shown
            // through obstacles carries on into the inner model.
            scope = PoseScope{&pose, scope.keep, false, false};
        }

        // Children receive this posed matrix, so a leaning body takes everything under it along.
        const glm::mat4 world =
            parentWorld * LocalMatrix(o.LocalPosition() + offset.position,
                                      o.LocalRotation() * offset.rotation, o.LocalScale());
        // Comes before the mesh is added so that the object's own mesh gets a silhouette too.
        // Without ShowThrough only the keep-out box is added, and a KeepVisible from further up
        // stays in force.
        if (keep) {
            AddKeepOut(*keep, world);
            if (keep->ShowThrough) scope.keep = keep;
        }
        // AddMesh may find this mesh out of view, but the children are visited all the same, as
        // they can lie elsewhere.
        if (renderer) AddMesh(*renderer, world, scope.keep);
        if (label) AddLabel(*label, world, o);
        for (const auto& child : o.Children())
            Visit(*child, world, scope);
    }

    std::vector<const Canvas*>& Canvases() { return canvases_; }

private:
    // Estimates the mesh's radius in pixels and takes a coarser level for each limit it falls
    // below. A unit sphere 20 units away at 831 pixels per unit covers 0.5 * 831 / 20, about 21
    // pixels: below 22 but not 11, so level 1.
    int DetailOf(PrimitiveMesh mesh, const glm::mat4& world) const {
        if (mesh == PrimitiveMesh::Cube || mesh == PrimitiveMesh::Plane) return 0;
        const float sx = glm::length(glm::vec3(world[0]));
        const float sy = glm::length(glm::vec3(world[1]));
        const float sz = glm::length(glm::vec3(world[2]));
        // Capsules, cylinders and cones are round about their y axis only.
        const bool upright = mesh != PrimitiveMesh::Sphere;
        // The height is left out for upright shapes, so a long thin cylinder does not get more
        // segments than its width deserves.
        const float radius = 0.5f * (upright ? std::max(sx, sz) : std::max({sx, sy, sz}));
        const float depth = glm::dot(glm::vec3(world[3]) - out_.camera.position, cameraForward_);
        // Limiting the depth to the near plane avoids a zero or negative divisor for meshes whose
        // centre is beside or behind the camera.
        const float pixels = radius * pixelsPerUnitAtOne_ / std::max(depth, out_.camera.nearPlane);
        int detail = 0;
        // The level is checked first, so the table is not read past its last entry.
        while (detail < kPrimitiveDetails - 1 && pixels < kDetailRadius[detail])
            ++detail;
        return detail;
    }

    // The screen box round the object's box.
    void AddKeepOut(const KeepVisible& k, const glm::mat4& world) {
        // Starts inside out, so the first projected corner sets both ends.
        LabelBox box{glm::vec2(1e9f), glm::vec2(-1e9f)};
        bool any = false;
        // The three bits of the counter choose the signs: corner 5 is +x, -y, +z.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                 (corner & 4) ? 1.0f : -1.0f);
            const glm::vec3 at = glm::vec3(world * glm::vec4(k.Center + sign * k.HalfSize, 1.0f));
            const auto screen = WorldToScreen(out_.camera, viewport_, at);
            // Corners that have no screen position are skipped, and the box covers the remaining
            // ones; with none left, no box is added.
            if (!screen) continue;
            box.min = glm::min(box.min, screen->pixel);
            box.max = glm::max(box.max, screen->pixel);
            any = true;
        }
        if (any) out_.labelKeepOut.push_back(box);
    }

    void AddMesh(const MeshRenderer& r, const glm::mat4& world, const KeepVisible* keep) {
        if (!frustum_.Sees(glm::vec3(world[3]), PrimitiveBoundingRadius(world))) return;
        MeshDraw d;
        d.mesh = MeshOf(r.Mesh);
        d.model = world;
        d.detail = DetailOf(d.mesh, world);
        // With two or more materials the second one is used, with one the first, and with none a
        // default. The conditional yields a temporary copy, which the reference keeps alive to the
        // end of the function.
        const Material& m = r.Materials.empty()      ? Material{}
                            : r.Materials.size() > 1 ? r.Materials[1]
                                                     : r.Materials[0];
        d.color = m.color;
        d.unlit = m.emissive;
        d.pattern = PatternOf(m.texture);
        d.textureOffset = m.textureOffset;
        d.fill = r.Fill;
        // See-through meshes are neither marked as subjects nor given a silhouette.
        if (keep && Opaque(d.color)) {
            d.subject = true;
            // Copied once shape, matrix, detail and fill are set, so the silhouette has exactly
            // the outline of the mesh it stands for.
            MeshDraw silhouette = d;
            silhouette.color = keep->SilhouetteColor;
            silhouette.unlit = true;
            silhouette.pattern = TexturePattern::None;
            out_.silhouettes.push_back(silhouette);
        }
        out_.meshes.push_back(d);
    }

    // One band per pair of neighbouring points; the pattern runs on from one band into the next.
    void AddLine(const LineRenderer& l) {
        if (l.Positions.size() < 2) return;
        LineDraw d;
        d.width = l.Width;
        d.flat = l.Alignment == "Ground";
        d.color = l.LineMaterial.color;
        d.pattern = PatternOf(l.LineMaterial.texture);
        d.textureOffset = l.LineMaterial.textureOffset;
        for (std::size_t i = 0; i + 1 < l.Positions.size(); ++i) {
            d.from = l.Positions[i];
            d.to = l.Positions[i + 1];
            out_.lines.push_back(d);
            // Moves the pattern on by the length just drawn: after a band of 2.5 units the next
            // starts 2.5 repeats in, where the last one stopped.
            d.textureOffset.x += glm::length(d.to - d.from) * d.patternScale;
        }
    }

    float DistanceEmphasis(glm::vec3 at) const {
        // An empty or reversed range turns fading by distance off and avoids dividing by zero;
        // this is also the case without a main camera, when both depths are zero.
        if (labelFar_ <= labelNear_) return 1.0f;
        const float depth = glm::dot(at - out_.camera.position, cameraForward_);
        // With near 10 and far 30, a label at depth 15 gets 1 - 5 / 20 = 0.75.
        return 1.0f - std::clamp((depth - labelNear_) / (labelFar_ - labelNear_), 0.0f, 1.0f);
    }

    void AddLabel(const TextLabel& t, const glm::mat4& world, const GameObject& o) {
        if (t.Text.empty()) return;
        WorldLabel w;
        w.position = glm::vec3(world[3]);
        w.text = t.Text;
        w.pixelSize = t.Size * labelScale_;
        w.color = t.Color;
        w.outlineColor = t.OutlineColor;
        w.outlineWidth = t.OutlineWidth * labelScale_;
        // Distance can only lower the label's own emphasis, never raise it.
        w.emphasis = std::min(t.Emphasis, DistanceEmphasis(w.position));
        w.priority = t.Priority;
        // Generation in the upper half and slot in the lower, so objects that share a slot but
        // differ in generation get different keys. The generation is widened before the shift, as
        // shifting a 32-bit value by 32 is undefined.
        w.key = (std::uint64_t{o.Generation()} << 32) | o.Slot();
        out_.labels.push_back(w);
    }

    RenderList& out_;
    const ViewFrustum& frustum_;
    float labelScale_;
    glm::vec2 viewport_;
    float labelNear_ = 0.0f;
    float labelFar_ = 0.0f;
    float pixelsPerUnitAtOne_ = 1.0f; // screen pixels a unit covers at a distance of one
    glm::vec3 cameraForward_{0.0f, 0.0f, 1.0f};
    std::vector<const Canvas*> canvases_;
};

} // namespace

void BuildRenderList(Scene& scene, RenderList& out) {
    // Clearing keeps the vectors' memory, so a list reused from frame to frame seldom has to
    // allocate.
    out.meshes.clear();
    out.lines.clear();
    out.particles.clear();
    out.labels.clear();
    out.labelKeepOut.clear();
    out.silhouettes.clear();
    out.overlay.clear();

    // Reset first, so that a scene without a main camera is drawn with the default one and not
    // with the last frame's.
    out.camera = RenderCamera{};
    glm::vec2 labelDepths(0.0f);
    float labelMinScale = 0.0f;
    if (Camera* cam = Camera::Main()) {
        labelMinScale = cam->LabelMinScale;
        labelDepths = {cam->LabelNear, cam->LabelFar};
        out.camera.position = cam->Owner()->Position();
        out.camera.rotation = cam->Owner()->Rotation();
        out.camera.fovDegrees = cam->FieldOfView;
        out.camera.nearPlane = cam->Near;
        out.camera.farPlane = cam->Far;
        out.camera.shiftY = cam->ShiftY();
    }
    const Material& sky = scene.Skybox();
    if (!sky.Empty()) {
        out.sky.top = sky.color;
        // The sky's colour goes 55% of the way to white at the bottom: a channel of 0.4 becomes
        // 0.4 * 0.45 + 0.55 = 0.73.
        out.sky.bottom = glm::mix(sky.color, glm::vec4(1.0f), 0.55f);
    }

    // At least one pixel each way, so a window of no size still gives a finite aspect ratio.
    const float width = static_cast<float>(std::max(Screen::Width(), 1));
    const float height = static_cast<float>(std::max(Screen::Height(), 1));
    const ViewFrustum frustum(out.camera, width / height);
    // Labels grow with the screen's height, with 960 pixels as scale 1: 1920 gives 2, and 480
    // gives 0.5 unless the camera's LabelMinScale is larger.
    SceneWalk walk(out, frustum, std::max(height / 960.0f, labelMinScale), glm::vec2(width, height),
                   labelDepths);
    for (const auto& root : scene.Roots())
        walk.Visit(*root, glm::mat4(1.0f), PoseScope{});

    std::vector<const Canvas*>& canvases = walk.Canvases();
    // A higher SortOrder comes later and so lies on top; a stable sort keeps canvases of equal
    // order as the walk met them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder < b->SortOrder; });
    for (const Canvas* c : canvases)
        AddOverlay(*c->Owner(), out, c->ScaleFactor());
}

} // namespace engine
