#pragma once

namespace engine::web {

// Sizes the page's canvas to its size on the page times the display's pixel density, the density
// capped at `maxDensity`: a phone's full density (3 on many) would cost more than it shows.
// True when the size changed.
bool FitCanvasToPage(float maxDensity);

// The canvas's size in pixels (what WebGL draws into).
void CanvasSize(int& width, int& height);

} // namespace engine::web
