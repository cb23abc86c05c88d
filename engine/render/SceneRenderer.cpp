#include "engine/render/SceneRenderer.h"

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/components/Cameras.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"

#include <algorithm>

namespace engine {
namespace {

PrimitiveMesh MeshOf(const std::string& name) {
    if (name == "Sphere") return PrimitiveMesh::Sphere;
    if (name == "Cylinder") return PrimitiveMesh::Cylinder;
    if (name == "Cone") return PrimitiveMesh::Cone;
    if (name == "Capsule") return PrimitiveMesh::Capsule;
    if (name == "Plane") return PrimitiveMesh::Plane;
    if (name == "Ring") return PrimitiveMesh::Ring;
    return PrimitiveMesh::Cube;
}

TexturePattern PatternOf(const std::string& name) {
    if (name == "dashes") return TexturePattern::Dashes;
    if (name == "stripes") return TexturePattern::Stripes;
    if (name == "checker") return TexturePattern::Checker;
    return TexturePattern::None;
}

void AddOverlay(GameObject& o, RenderList& out, float scale) {
    if (!o.ActiveInHierarchy()) return;
    if (auto* rect = o.GetComponent<UiRect>()) {
        const ScreenRect r = rect->Rect();
        if (auto* img = o.GetComponent<UiImage>(); img && img->IsActiveAndEnabled() && img->Color.w > 0.0f) {
            OverlayRect item;
            item.position = r.min;
            item.size = r.Size();
            item.color = img->Color;
            item.fill = std::clamp(img->FillAmount, 0.0f, 1.0f);
            item.fillMethod = static_cast<engine::FillMethod>(static_cast<int>(img->Fill));
            item.cornerRadius = img->CornerRadius * scale;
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

} // namespace

void BuildRenderList(Scene& scene, RenderList& out) {
    out.meshes.clear();
    out.lines.clear();
    out.particles.clear();
    out.labels.clear();
    out.overlay.clear();

    if (Camera* cam = Camera::Main()) {
        out.camera.position = cam->Owner()->Position();
        out.camera.rotation = cam->Owner()->Rotation();
        out.camera.fovDegrees = cam->FieldOfView;
        out.camera.nearPlane = cam->Near;
        out.camera.farPlane = cam->Far;
    }
    const Material& sky = scene.Skybox();
    if (!sky.Empty()) {
        out.sky.top = sky.color;
        out.sky.bottom = glm::mix(sky.color, glm::vec4(1.0f), 0.55f);
    }

    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        if (!r->IsActiveAndEnabled()) continue;
        MeshDraw d;
        d.mesh = MeshOf(r->Mesh);
        d.model = r->Owner()->LocalToWorld();
        const Material& m = r->Materials.empty()      ? Material{}
                            : r->Materials.size() > 1 ? r->Materials[1]
                                                      : r->Materials[0];
        d.color = m.color;
        d.unlit = m.emissive;
        d.pattern = PatternOf(m.texture);
        d.textureOffset = m.textureOffset;
        d.fill = r->Fill;
        out.meshes.push_back(d);
    }
    for (LineRenderer* l : scene.FindObjectsOfType<LineRenderer>()) {
        if (!l->IsActiveAndEnabled() || l->Positions.size() < 2) continue;
        LineDraw d;
        d.from = l->Positions[0];
        d.to = l->Positions[1];
        d.width = l->Width;
        d.color = l->LineMaterial.color;
        d.pattern = PatternOf(l->LineMaterial.texture);
        d.textureOffset = l->LineMaterial.textureOffset;
        out.lines.push_back(d);
    }
    for (ParticleSystem* p : scene.FindObjectsOfType<ParticleSystem>()) {
        for (const auto& particle : p->Particles()) {
            ParticleDraw d;
            d.position = particle.position;
            d.size = p->Size;
            d.color = particle.color;
            d.shape = ParticleShape::Cube;
            out.particles.push_back(d);
        }
    }
    const float labelScale = static_cast<float>(Screen::Height()) / 960.0f;
    for (TextLabel* t : scene.FindObjectsOfType<TextLabel>()) {
        if (!t->IsActiveAndEnabled() || t->Text.empty()) continue;
        WorldLabel w;
        w.position = t->Owner()->Position();
        w.text = t->Text;
        w.pixelSize = t->Size * labelScale;
        w.color = t->Color;
        w.outlineColor = t->OutlineColor;
        w.outlineWidth = t->OutlineWidth * labelScale;
        out.labels.push_back(w);
    }
    std::vector<Canvas*> canvases = scene.FindObjectsOfType<Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->SortOrder < b->SortOrder; });
    for (Canvas* c : canvases)
        AddOverlay(*c->Owner(), out, c->ScaleFactor());
}

} // namespace engine
