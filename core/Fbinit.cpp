/*
 * Activate reports at once if the SDK is already initialised; otherwise it starts initialisation
 * and hands over a callback that makes the same report.
 */
#include "core/Fbinit.h"

#include "engine/services/SocialSdk.h"

Fbinit::Fbinit()
    : _initCallback([] { engine::SocialSdk::ActivateApp(); }),
      _resumeCallback([] { engine::SocialSdk::ActivateApp(); }) {}

void Fbinit::Awake() {
    Activate(_initCallback);
}

void Fbinit::OnApplicationPause(bool paused) {
    // Going into the pause reports nothing; only the return does.
    if (!paused) Activate(_resumeCallback);
}

void Fbinit::Activate(const std::function<void()>& onInitialized) {
    if (engine::SocialSdk::IsInitialized())
        engine::SocialSdk::ActivateApp();
    else
        engine::SocialSdk::Init(onInitialized);
}
