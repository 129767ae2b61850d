#pragma once
// Internal: the OpenGL entry points for the renderer. The desktop build loads them through
// libepoxy (OpenGL 3.3 core or OpenGL ES 3.0); the browser build draws with WebGL 2, which is
// OpenGL ES 3.0 with its functions linked in directly. Render sources include this header and
// never a GL header of their own.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

/// True for desktop OpenGL, false for OpenGL ES (and WebGL 2).
inline bool IsDesktop() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

/// The current context's version times ten (33 for 3.3, 30 for ES 3.0).
inline int Version() {
#ifdef __EMSCRIPTEN__
  return 30;
#else
  return epoxy_gl_version();
#endif
}

}  // namespace engine::gl
