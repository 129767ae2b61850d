/*
 * Wraps the SDL and browser calls that a GL window needs. The caller starts video, sets the GL
 * attributes, creates the window and then its context, and stops video after both are gone. The
 * subsystem count and the attributes live in SDL, so nothing is stored here. Outside a browser
 * page the page functions change nothing.
 */
#include "platform/window/VideoSystem.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#elif defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine::detail {

namespace {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// RTLD_NOLOAD loads nothing new: it finds the library already mapped, and RTLD_NODELETE then marks
// it to stay. Returning 0 lets the walk go on to the next library.
int PinDriver(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}
#endif

// Mesa unloads its GL driver when the last context goes, while allocations the driver made once
// stay behind; leak checkers then report them against a vanished library. Keeping the driver
// loaded for the life of the process avoids that (and reloading it for the next context).
void KeepGLDriverLoaded() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  dl_iterate_phdr(PinDriver, nullptr);
#endif
}

}  // namespace

std::string StartVideo(bool offscreen) {
  // SDL picks its driver at the first video start, so the hint is pointless once video runs.
  if (offscreen && !std::getenv("SDL_VIDEODRIVER") && !SDL_WasInit(SDL_INIT_VIDEO))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return std::string("cannot start SDL video: ") + SDL_GetError();
  return {};
}

void StopVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string VideoDriver() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

void PrepareGLAttributes(bool es) {
  // Attributes outlast a window, so a second try with the other profile must not inherit the first
  // one's values.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

void* CreateGLContext(SDL_Window* window, std::string& error) {
  SDL_GLContext ctx = SDL_GL_CreateContext(window);
  if (!ctx) {
    error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, ctx);
  // The driver is mapped by now, so the walk over loaded libraries can find it.
  KeepGLDriverLoaded();
  return ctx;
}

bool InPage() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return false;
#endif
}

void PageSize(int& w, int& h) {
#ifdef __EMSCRIPTEN__
  w = EM_ASM_INT({ return window.innerWidth || 1; });
  h = EM_ASM_INT({ return window.innerHeight || 1; });
#else
  (void)w;
  (void)h;
#endif
}

void FitPageCanvas(float maxPixelRatio) {
#ifdef __EMSCRIPTEN__
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
    return;
  // The page's own cap, if it set one (0 when not).
  double cap = EM_ASM_DOUBLE({ return Module.ricochetMaxPixelRatio || 0; });
  // Written as a negation so that NaN falls back too, as do zero and negative caps.
  if (!(cap > 0)) cap = maxPixelRatio;
  // At 400 x 800 CSS pixels, a device ratio of 3 and a cap of 2 give 800 x 1600.
  double ratio = std::min(emscripten_get_device_pixel_ratio(), cap);
  int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  int now_w = 0, now_h = 0;
  emscripten_get_canvas_element_size("#canvas", &now_w, &now_h);
  // Setting a canvas size clears its buffer even when the size is unchanged, so equal sizes are
  // skipped.
  if (now_w != w || now_h != h) emscripten_set_canvas_element_size("#canvas", w, h);
#else
  (void)maxPixelRatio;
#endif
}

}  // namespace engine::detail
