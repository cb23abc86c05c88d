#include "level/LevelBehaviour.h"

namespace Kestrum {

void LevelBehaviour::Start() {
    Loaded.Raise();
}

void LevelBehaviour::Reflect(engine::TypeBuilder<LevelBehaviour>& t) {
    t.Field("Skybox", &LevelBehaviour::Skybox);
}

} // namespace Kestrum
