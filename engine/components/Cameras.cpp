/*
 * Picks the virtual camera a scene looks through and moves the real camera to it, and maps world
 * points to the screen. Virtual cameras keep themselves in one process-wide list while enabled, so
 * each reader filters that list by scene. In LateUpdate the brain first has the scene's virtual
 * cameras follow their targets, then picks the one with the highest priority, and finally blends
 * its own object's pose and field of view towards it.
 */
#include "engine/components/Cameras.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/components/Ui.h"
#include "engine/math/Math.h"
#include "engine/render/CameraProjection.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Starts at 1 because a stamp of 0 means that a camera has none yet.
std::uint64_t nextStamp = 1;

std::vector<Ref<VirtualCamera>>& LiveCameras() {
    static std::vector<Ref<VirtualCamera>> cameras;
    return cameras;
}

float DampFactor(float damping, float dt) {
    // Closes about 95 % of the gap in `damping` seconds, independent of the frame rate.
    if (damping <= 0.0f) return 1.0f;
    // With damping 0.5 and dt 0.02 this is 1 - exp(-0.12), about 0.11 of the gap per step; 25 such
    // steps leave exp(-3), about 5 %.
    return 1.0f - std::exp(-3.0f * dt / damping);
}
} // namespace

std::optional<glm::vec2> Camera::WorldToScreenPoint(glm::vec3 world) const {
    // Built from the object's pose at the time of the call, so before the brain's LateUpdate it
    // answers for the previous frame's view.
    RenderCamera camera;
    camera.position = Owner()->Position();
    camera.rotation = Owner()->Rotation();
    camera.fovDegrees = FieldOfView;
    camera.nearPlane = Near;
    camera.farPlane = Far;
    camera.shiftY = ShiftY();
    const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    const auto at = WorldToScreen(camera, screen, world);
    if (!at) return std::nullopt;
    return at->pixel;
}

float Camera::ShiftY() const {
    const GameObject* band = FrameBelow.Get();
    const UiRect* rect = band ? band->GetComponent<UiRect>() : nullptr;
    const float height = static_cast<float>(Screen::Height());
    if (!rect || height <= 0.0f) return 0.0f;
    // Whether or not the element shows: a picture that jumped whenever it came and went would be worse.
    const float below = std::clamp(rect->Rect().min.y, 0.0f, height);
    // Lies in [-1, 0]: on a screen 1000 high, a min.y of 800 gives -0.2, and 1000 or more gives no
    // shift.
    return below / height - 1.0f;
}

Camera* Camera::Main() {
    Scene* s = Scene::Active();
    if (!s) return nullptr;
    // A tagged object without a Camera does not end the search; the first active camera in scene
    // order is used instead.
    if (GameObject* o = s->FindWithTag("MainCamera"))
        if (auto* c = o->GetComponent<Camera>()) return c;
    return s->FindObjectOfType<Camera>();
}

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
    t.Field("Priority", &VirtualCamera::Priority)
        .Field("Follow", &VirtualCamera::Follow)
        .Field("LookAt", &VirtualCamera::LookAt)
        .Field("FieldOfView", &VirtualCamera::FieldOfView)
        .Field("HasFollow", &VirtualCamera::HasFollow)
        .Field("HasAim", &VirtualCamera::HasAim)
        .Field("FollowOffset", &VirtualCamera::FollowOffset)
        .Field("FollowDamping", &VirtualCamera::FollowDamping)
        .Field("AimHorizontalDamping", &VirtualCamera::AimHorizontalDamping)
        .Field("AimVerticalDamping", &VirtualCamera::AimVerticalDamping);
}

// A fresh stamp on each request makes the camera enabled last win among equal priorities; OnEnable
// stamps only a camera that has none.
void VirtualCamera::OnEnableRequested(bool enabled) {
    if (enabled) stamp_ = nextStamp++;
}

void VirtualCamera::OnEnable() {
    if (stamp_ == 0) stamp_ = nextStamp++;
    // Makes the next Track snap, so the camera does not glide in from where it was when disabled.
    tracked_ = false;
    auto& live = LiveCameras();
    std::erase_if(live, [this](const Ref<VirtualCamera>& v) { return !v || v.Get() == this; });
    live.emplace_back(this);
}

void VirtualCamera::OnDisable() {
    std::erase_if(LiveCameras(), [this](const Ref<VirtualCamera>& v) { return !v || v.Get() == this; });
}

const std::vector<Ref<VirtualCamera>>& VirtualCamera::Live() {
    return LiveCameras();
}

void VirtualCamera::Track(float dt, bool snap) {
    GameObject& self = *Owner();
    // Without a follow target the state still trails the object's own position with the same
    // damping.
    glm::vec3 wanted = self.Position();
    if (GameObject* f = Follow.Get(); f && HasFollow) wanted = f->Position() + FollowOffset;
    if (!tracked_ || snap) {
        position_ = wanted;
    } else {
        for (int i = 0; i < 3; ++i)
            position_[i] += (wanted[i] - position_[i]) * DampFactor(FollowDamping[i], dt);
    }
    glm::quat wantedRot = self.Rotation();
    if (GameObject* l = LookAt.Get(); l && HasAim) {
        // Aims from the damped position, so the position must be settled first. A target at nearly
        // the same point gives no direction, and the object's own rotation is used.
        const glm::vec3 d = l->Position() - position_;
        if (glm::length(d) > 1e-4f) wantedRot = LookRotation(d);
    }
    if (!tracked_ || snap) {
        rotation_ = wantedRot;
    } else {
        // One blend turns both axes at once, so the larger, slower damping governs.
        const float k = DampFactor(std::max(AimHorizontalDamping, AimVerticalDamping), dt);
        rotation_ = NlerpClamped(rotation_, wantedRot, k);
    }
    tracked_ = true;
    // The object itself follows, so that it is seen where it looks from.
    if (GameObject* f = Follow.Get(); f && HasFollow) self.SetPosition(position_);
}

VirtualCamera* CameraBrain::LiveCamera() const {
    Scene* s = Owner()->OwnerScene();
    if (!s) return nullptr;
    VirtualCamera* best = nullptr;
    // Stamps are unique, so the choice does not depend on the order of the list.
    for (const Ref<VirtualCamera>& r : VirtualCamera::Live()) {
        VirtualCamera* v = r.Get();
        if (!v || !v->IsActiveAndEnabled() || v->Owner()->OwnerScene() != s) continue;
        // Priorities 10, 10 and 5 with stamps 3, 5 and 9 choose the second camera.
        if (!best || v->Priority > best->Priority ||
            (v->Priority == best->Priority && v->ActivationStamp() > best->ActivationStamp()))
            best = v;
    }
    return best;
}

void CameraBrain::LateUpdate() {
    const float dt = Time::DeltaTime();
    Scene* s = Owner()->OwnerScene();
    if (!s) return;
    // A copy: the list must not change under the loop, whatever a moved object does.
    liveCopy_.assign(VirtualCamera::Live().begin(), VirtualCamera::Live().end());
    // Cameras that are not live are tracked too, so a switch finds them already in place.
    for (const Ref<VirtualCamera>& r : liveCopy_)
        if (VirtualCamera* v = r.Get(); v && v->IsActiveAndEnabled() && v->Owner()->OwnerScene() == s)
            v->Track(dt, false);
    VirtualCamera* live = LiveCamera();
    if (!live) return;
    auto* cam = Owner()->GetComponent<Camera>();
    // The blend starts from the pose shown now, even halfway through another blend, so the picture
    // does not jump. The first live camera gets no blend time and is taken at once.
    if (live != live_.Get()) {
        const bool first = !live_.WasSet();
        live_.Reset(live);
        fromPosition_ = Owner()->Position();
        fromRotation_ = Owner()->Rotation();
        fromFov_ = cam ? cam->FieldOfView : 50.0f;
        blendTime_ = 0.0f;
        blendDuration_ = first ? 0.0f : DefaultBlend;
    }
    blendTime_ += dt;
    const float t =
        blendDuration_ > 0.0f ? Evaluate(Ease::InOutSine, std::min(1.0f, blendTime_ / blendDuration_)) : 1.0f;
    // The start stays fixed while the target is read anew each frame, so a moving camera is met
    // exactly at t = 1. Halfway through a blend t is 0.5, and a field of view going from 50 to 60
    // is then 55.
    Owner()->SetPosition(glm::mix(fromPosition_, live->State(), t));
    Owner()->SetRotation(NlerpClamped(fromRotation_, live->Orientation(), t));
    if (cam) cam->FieldOfView = fromFov_ + (live->FieldOfView - fromFov_) * t;
}

} // namespace engine
