#include "engine/services/SocialSdk.h"

#include "engine/Log.h"

namespace engine {
namespace {
bool initialized = false;
}

bool SocialSdk::IsInitialized() {
    Log::Info(std::string("[SocialSdk] IsInitialized: ") + (initialized ? "true" : "false"));
    return initialized;
}

void SocialSdk::Init(const std::function<void()>& onInitialized) {
    Log::Info("[SocialSdk] Init");
    initialized = true;
    if (onInitialized) onInitialized();
}

void SocialSdk::ActivateApp() {
    Log::Info("[SocialSdk] ActivateApp");
}

void SocialSdk::Reset() {
    initialized = false;
}

} // namespace engine
