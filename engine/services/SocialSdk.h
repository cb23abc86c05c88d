#pragma once

#include <functional>

namespace engine {

// The platform's social SDK, answered locally: initialisation completes at once and calls back. Every
// call writes an information line to the log.
class SocialSdk {
public:
    static bool IsInitialized();
    static void Init(const std::function<void()>& onInitialized);
    static void ActivateApp();

    // Back to the state of a fresh start (tests).
    static void Reset();
};

} // namespace engine
