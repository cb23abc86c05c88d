#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Material.h"
#include "engine/Reflection.h"

namespace Kestrum {

// The root component of a level template. The game manager copies it into the scene and waits for
// Loaded, raised on the copy's first frame once the level is ready to play.
class LevelBehaviour : public engine::Component {
public:
    engine::Event<> Loaded;
    // The sky of this level; an empty material keeps the scene's sky.
    engine::Material Skybox;

    void Start() override;

    static void Reflect(engine::TypeBuilder<LevelBehaviour>& t);
};

} // namespace Kestrum
