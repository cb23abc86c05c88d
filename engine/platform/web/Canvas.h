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

// The canvas's WebGL context can be lost (the GPU process died, a phone reclaimed the tab's memory) and
// given back later, empty: every texture, buffer and program must then be made anew. The browser gives
// it back only to a page that asked for that, which this does.
void WatchContextLoss();
// True while the context is lost: nothing drawn then shows.
bool ContextLost();
// True once after the context came back.
bool TakeContextRestored();

} // namespace engine::web
