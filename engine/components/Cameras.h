#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// The camera that draws the scene; the main one is tagged "MainCamera".
class Camera : public Component {
public:
    float FieldOfView = 50.0f;
    float Near = 0.3f;
    float Far = 300.0f;
    // World labels farther than LabelNear from the camera step back, fully at LabelFar; 0 keeps all full.
    float LabelNear = 0.0f;
    float LabelFar = 0.0f;
    // World labels are sized by the screen's height against 960 pixels, and never below this scale, under
    // which they are too small to read (a phone on its side).
    float LabelMinScale = 0.0f;
    // An overlay element (a band across the top of the screen, such as a HUD's) that the view is framed
    // below: the centre of the picture is the middle of the screen under the element's lower edge, so that
    // what the camera looks at is never under it. Empty: the middle of the screen.
    Ref<GameObject> FrameBelow;

    static Camera* Main();
    // The lens shift that frames the view below FrameBelow, in halves of the screen's height.
    float ShiftY() const;
    // Where a world point lands on the screen, pixels (origin bottom left); empty when it lies behind the
    // camera.
    std::optional<glm::vec2> WorldToScreenPoint(glm::vec3 world) const;
    static void Reflect(TypeBuilder<Camera>& t) {
        t.Field("FieldOfView", &Camera::FieldOfView)
            .Field("Near", &Camera::Near)
            .Field("Far", &Camera::Far)
            .Field("LabelNear", &Camera::LabelNear)
            .Field("LabelFar", &Camera::LabelFar)
            .Field("LabelMinScale", &Camera::LabelMinScale)
            .Field("FrameBelow", &Camera::FrameBelow);
    }
};

// A camera view that the brain on the main camera can blend to. The live one is the most recently
// switched on of the highest priority; switching on a camera that is already on makes it the most recent.
class VirtualCamera : public Component {
public:
    int Priority = 10;
    Ref<GameObject> Follow;
    Ref<GameObject> LookAt;
    float FieldOfView = 50.0f;
    // Follow: keeps an offset from the followed point, with damping per axis (seconds to close most of
    // the gap; 0 follows at once).
    glm::vec3 FollowOffset{0.0f, 10.0f, -8.0f};
    glm::vec3 FollowDamping{1.0f, 1.0f, 1.0f};
    // Aim: turns toward the look-at point with a horizontal and a vertical damping.
    float AimHorizontalDamping = 0.5f;
    float AimVerticalDamping = 0.5f;
    bool HasFollow = true;
    bool HasAim = true;

    std::uint64_t ActivationStamp() const { return stamp_; }
    // The pose this camera wants this frame, with its damping applied.
    glm::vec3 State() const { return position_; }
    glm::quat Orientation() const { return rotation_; }
    void Track(float dt, bool snap);

    void OnEnable() override;
    void OnDisable() override;

    // The cameras that are on (active and enabled), in no particular order; the brain reads them every frame.
    static const std::vector<Ref<VirtualCamera>>& Live();

    static void Reflect(TypeBuilder<VirtualCamera>& t);

protected:
    void OnEnableRequested(bool enabled) override;

private:
    std::uint64_t stamp_ = 0;
    bool tracked_ = false;
    glm::vec3 position_{0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// On the main camera: follows the live virtual camera and blends over DefaultBlend seconds when it changes.
class CameraBrain : public Component {
public:
    float DefaultBlend = 0.75f;
    VirtualCamera* LiveCamera() const;
    bool Blending() const { return blendTime_ < blendDuration_; }

    void LateUpdate() override;
    static void Reflect(TypeBuilder<CameraBrain>& t) { t.Field("DefaultBlend", &CameraBrain::DefaultBlend); }

private:
    Ref<VirtualCamera> live_;
    std::vector<Ref<VirtualCamera>> liveCopy_;
    glm::vec3 fromPosition_{0.0f};
    glm::quat fromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float fromFov_ = 50.0f;
    float blendTime_ = 0.0f;
    float blendDuration_ = 0.0f;
};

} // namespace engine
