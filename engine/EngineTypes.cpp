/*
 * Enters the engine's enumerations and component classes into the registries under text names. The
 * names are plain strings, separate from the C++ identifiers, so renaming a class does not change
 * the name it is registered under. Cloner depends on these entries, as it creates each component
 * copy through its registered type.
 */
#include "engine/EngineTypes.h"

#include "engine/Reflection.h"
#include "engine/components/Cameras.h"
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/components/Rigidbody.h"
#include "engine/components/Ui.h"

namespace engine {

void RegisterEngineTypes() {
    // Each name carries an explicit number, so a change to the enumerators' values has to be
    // repeated here.
    EnumRegistry::Register<ImageFill>({{"Horizontal", 0}, {"Vertical", 1}, {"Radial", 2}});
    EnumRegistry::Register<TextAlign>({{"Left", 0}, {"Center", 1}, {"Right", 2}});

    // Collider goes in ahead of the three shapes that name it as their second template argument.
    TypeRegistry::Register<Collider>("Collider");
    TypeRegistry::Register<BoxCollider, Collider>("BoxCollider");
    TypeRegistry::Register<SphereCollider, Collider>("SphereCollider");
    TypeRegistry::Register<CapsuleCollider, Collider>("CapsuleCollider");
    TypeRegistry::Register<Rigidbody>("Rigidbody");
    TypeRegistry::Register<MeshRenderer>("MeshRenderer");
    TypeRegistry::Register<Animator>("Animator");
    TypeRegistry::Register<ParticleSystem>("ParticleSystem");
    TypeRegistry::Register<LineRenderer>("LineRenderer");
    TypeRegistry::Register<TextLabel>("TextLabel");
    TypeRegistry::Register<KeepVisible>("KeepVisible");
    TypeRegistry::Register<Camera>("Camera");
    TypeRegistry::Register<VirtualCamera>("VirtualCamera");
    TypeRegistry::Register<CameraBrain>("CameraBrain");
    TypeRegistry::Register<Canvas>("Canvas");
    TypeRegistry::Register<UiRect>("UiRect");
    TypeRegistry::Register<UiImage>("UiImage");
    TypeRegistry::Register<UiText>("UiText");
    TypeRegistry::Register<UiButton>("UiButton");
}

} // namespace engine
