#pragma once

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Reflection.h"
#include "engine/render/HumanoidPose.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A primitive mesh drawn with a list of materials (the first colours the mesh; further slots colour
// secondary parts). Materials() is this renderer's own copy.
class MeshRenderer : public Component {
public:
    std::string Mesh = "Cube"; // Cube, Sphere, Cylinder, Cone, Capsule, Plane, Ring
    std::vector<Material> Materials{Material{}};
    float Fill = 1.0f; // for rings: the share of the circle drawn

    Material& GetMaterial(std::size_t slot = 0) {
        if (Materials.size() <= slot) Materials.resize(slot + 1);
        return Materials[slot];
    }
    std::vector<Material> GetMaterials() const { return Materials; }
    void SetMaterials(std::vector<Material> materials) { Materials = std::move(materials); }

    static void Reflect(TypeBuilder<MeshRenderer>& t) {
        t.Field("Mesh", &MeshRenderer::Mesh)
            .Field("Materials", &MeshRenderer::Materials)
            .Field("Fill", &MeshRenderer::Fill);
    }
};

// Animation parameters by name and a playback speed; the model's pose is computed from them.
class Animator : public Component {
public:
    float Speed = 1.0f;
    std::string Rig = "Humanoid";

    void SetBool(const std::string& name, bool value) {
        if (const int i = PoseIndex(name); i >= 0)
            pose_[static_cast<std::size_t>(i)] = value;
        else
            bools_[name] = value;
    }
    bool GetBool(const std::string& name) const {
        if (const int i = PoseIndex(name); i >= 0) return pose_[static_cast<std::size_t>(i)];
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? 0.0f : it->second;
    }
    float GetSpeed() const { return Speed; }
    void SetSpeed(float speed) { Speed = speed; }
    // Advanced by the engine each frame at the playback speed; poses read it.
    float Phase() const { return phase_; }
    void Advance(float dt) { phase_ += dt * Speed; }
    // How far the pose has eased towards the parameters (see HumanoidPose.h).
    const PoseWeights& Weights() const { return weights_; }
    // Advances the phase and the weights by the frame time at the playback speed.
    void LateUpdate() override;

    static void Reflect(TypeBuilder<Animator>& t) {
        t.Field("Speed", &Animator::Speed).Field("Rig", &Animator::Rig);
    }

private:
    // The parameters the pose reads every frame live in fields, not in the map.
    enum PoseBool { kRunning, kSitting, kMining, kCarrying };
    // Set many times a frame: told apart by length first.
    static int PoseIndex(const std::string& name) {
        const std::string_view n = name;
        switch (n.size()) {
        case 6:
            return n == "Mining" ? kMining : -1;
        case 7:
            return n == "Running" ? kRunning : n == "Sitting" ? kSitting : -1;
        case 8:
            return n == "Carrying" ? kCarrying : -1;
        default:
            return -1;
        }
    }

    std::array<bool, 4> pose_{};
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    float phase_ = 0.0f;
    PoseWeights weights_;
};

// Small coloured pieces thrown out of the object's place.
class ParticleSystem : public Component {
public:
    glm::vec4 Color{1.0f};
    std::vector<glm::vec4> Colors;
    int Burst = 20;    // pieces per play
    float Rate = 0.0f; // pieces per second while playing and looping
    float Lifetime = 1.0f;
    float Speed = 2.0f;
    float Size = 0.1f;
    float Gravity = 4.0f;
    bool Loop = false;
    bool PlayOnAwake = false;
    // How pieces are drawn: "Cube", "Confetti" (tumbling paper that fades out; a bright mix of colours
    // when Colors is empty) or "Drop" (a drop stretched along its flight that fades out).
    std::string Shape = "Cube";

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        glm::vec4 color;
        float age;
    };

    void Play();
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    const std::vector<Particle>& Particles() const { return particles_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static void Reflect(TypeBuilder<ParticleSystem>& t) {
        t.Field("Color", &ParticleSystem::Color)
            .Field("Colors", &ParticleSystem::Colors)
            .Field("Burst", &ParticleSystem::Burst)
            .Field("Rate", &ParticleSystem::Rate)
            .Field("Lifetime", &ParticleSystem::Lifetime)
            .Field("Speed", &ParticleSystem::Speed)
            .Field("Size", &ParticleSystem::Size)
            .Field("Gravity", &ParticleSystem::Gravity)
            .Field("Loop", &ParticleSystem::Loop)
            .Field("PlayOnAwake", &ParticleSystem::PlayOnAwake)
            .Field("Shape", &ParticleSystem::Shape);
    }

private:
    void Emit(int count);
    bool playing_ = false;
    float emitDebt_ = 0.0f;
    std::vector<Particle> particles_;
};

// A line between two world points.
class LineRenderer : public Component {
public:
    std::vector<glm::vec3> Positions{glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
    float Width = 0.3f;
    Material LineMaterial;
    // "View": the band turns to face the camera; "Ground": it lies flat, facing up (a path on the floor).
    std::string Alignment = "View";

    void SetPosition(std::size_t i, glm::vec3 p) {
        if (Positions.size() <= i) Positions.resize(i + 1);
        Positions[i] = p;
    }
    glm::vec3 GetPosition(std::size_t i) const {
        return i < Positions.size() ? Positions[i] : glm::vec3(0.0f);
    }

    static void Reflect(TypeBuilder<LineRenderer>& t) {
        t.Field("Positions", &LineRenderer::Positions)
            .Field("Width", &LineRenderer::Width)
            .Field("Material", &LineRenderer::LineMaterial)
            .Field("Alignment", &LineRenderer::Alignment);
    }
};

// Text placed in the world, drawn facing the screen so that it stays readable.
class TextLabel : public Component {
public:
    std::string Text;
    float Size = 28.0f; // pixels at the reference screen height
    glm::vec4 Color{1.0f};
    glm::vec4 OutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float OutlineWidth = 2.0f;
    // 1 full size and colour; lower steps the label back (smaller, fainter) so that others stand out.
    float Emphasis = 1.0f;
    // Where labels crowd, the higher keeps its place and the lower moves aside or is left out.
    int Priority = 0;

    const std::string& GetText() const { return Text; }
    void SetText(std::string text) { Text = std::move(text); }

    static void Reflect(TypeBuilder<TextLabel>& t) {
        t.Field("Text", &TextLabel::Text)
            .Field("Size", &TextLabel::Size)
            .Field("Color", &TextLabel::Color)
            .Field("OutlineColor", &TextLabel::OutlineColor)
            .Field("OutlineWidth", &TextLabel::OutlineWidth)
            .Field("Emphasis", &TextLabel::Emphasis)
            .Field("Priority", &TextLabel::Priority);
    }
};

// Keeps its object in sight: no world label covers the box round it (world units, in the object's frame)
// on the screen, and with ShowThrough its meshes (the object's and its children's) show as a flat
// silhouette where something stands in front of them.
class KeepVisible : public Component {
public:
    glm::vec3 Center{0.0f, 1.0f, 0.0f};
    glm::vec3 HalfSize{0.5f, 1.0f, 0.5f};
    bool ShowThrough = false;
    glm::vec4 SilhouetteColor{0.3f, 0.55f, 1.0f, 0.55f};

    static void Reflect(TypeBuilder<KeepVisible>& t) {
        t.Field("Center", &KeepVisible::Center)
            .Field("HalfSize", &KeepVisible::HalfSize)
            .Field("ShowThrough", &KeepVisible::ShowThrough)
            .Field("SilhouetteColor", &KeepVisible::SilhouetteColor);
    }
};

} // namespace engine
