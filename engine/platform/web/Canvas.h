#pragma once

namespace engine::web {

// Sizes the page's canvas to its size on the page times the display's pixel density, the density
// capped at `maxDensity`: a phone's full density (3 on many) would cost more than it shows.
// True when the size changed.
bool FitCanvasToPage(float maxDensity);

// The canvas's size in pixels (what WebGL draws into).
void CanvasSize(int& width, int& height);

// The display's pixels per CSS pixel.
float PageDensity();

// True when WebGL is drawn by a software rasteriser (the browser names the real renderer only through its
// debug extension), where multisampling costs more than the rest of the frame.
bool SoftwareRenderer();

} // namespace engine::web
