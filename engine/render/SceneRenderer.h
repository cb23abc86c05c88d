#pragma once

#include "engine/render/RenderList.h"

namespace engine {

class Scene;

// What the scene shows this frame, for a backend to draw: the main camera's view, every renderer, line,
// particle and world label that is active, and the screen overlay in drawing order.
void BuildRenderList(Scene& scene, RenderList& out);

} // namespace engine
