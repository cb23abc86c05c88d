#pragma once

// OpenGL for the windowed backend: desktop OpenGL 3.3 core or OpenGL ES 3.0 through libepoxy, or the
// browser's WebGL2 through the OpenGL ES 3.0 headers, where libepoxy does not exist.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

// Desktop OpenGL rather than OpenGL ES.
inline bool IsDesktopGl() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

// The context's version times ten (33 for 3.3).
inline int GlVersion() {
#ifdef __EMSCRIPTEN__
    return 30; // WebGL2 is OpenGL ES 3.0
#else
    return epoxy_gl_version();
#endif
}

} // namespace engine::gl
