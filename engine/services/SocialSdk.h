#pragma once

#include <functional>

namespace engine {

// The platform's social SDK, answered locally: initialisation completes at once and calls back. Every
// call writes an information line to the log. Another backend (a test's double, whose initialisation
// completes later) may answer instead.
class SocialSdk {
public:
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual bool IsInitialized() = 0;
        virtual void Init(const std::function<void()>& onInitialized) = 0;
        virtual void ActivateApp() = 0;
    };

    static bool IsInitialized();
    static void Init(const std::function<void()>& onInitialized);
    static void ActivateApp();

    // Null: the local answer again. The backend must outlive its use.
    static void SetBackend(Backend* backend);
    // Back to the state of a fresh start (tests).
    static void Reset();
};

} // namespace engine
