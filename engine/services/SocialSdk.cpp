/*
 * Passes calls to the backend when one is set and otherwise answers from a local flag.
 */
#include "engine/services/SocialSdk.h"

#include "engine/Log.h"

namespace engine {
namespace {
bool initialized = false;
SocialSdk::Backend* backend = nullptr;
} // namespace

bool SocialSdk::IsInitialized() {
    const bool answer = backend ? backend->IsInitialized() : initialized;
    Log::Info(std::string("[SocialSdk] IsInitialized: ") + (answer ? "true" : "false"));
    return answer;
}

void SocialSdk::Init(const std::function<void()>& onInitialized) {
    Log::Info("[SocialSdk] Init");
    // The local flag stays as it was, so removing the backend later brings back the earlier local
    // answer.
    if (backend) {
        backend->Init(onInitialized);
        return;
    }
    initialized = true;
    // The flag is set first, so a callback that asks IsInitialized gets true.
    if (onInitialized) onInitialized();
}

void SocialSdk::ActivateApp() {
    Log::Info("[SocialSdk] ActivateApp");
    if (backend) backend->ActivateApp();
}

void SocialSdk::SetBackend(Backend* b) {
    backend = b;
}

void SocialSdk::Reset() {
    initialized = false;
    backend = nullptr;
}

} // namespace engine
