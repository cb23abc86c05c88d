#pragma once

#include "engine/Component.h"

#include <functional>

// Makes sure the social SDK is initialised and reports an app activation at start and at every resume.
class Fbinit : public engine::Component {
public:
    Fbinit();

    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    void Activate(const std::function<void()>& onInitialized);

    // Made once and reused for every initialisation.
    std::function<void()> _initCallback;
    std::function<void()> _resumeCallback;
};
