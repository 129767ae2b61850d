/*
 * Opens a hidden SDL window and makes a GL context on it, trying desktop GL first and then GL ES.
 * Create returns with the context current; MakeCurrent is needed only after another context took
 * its place.
 */
#include "platform/window/OffscreenContext.h"

#include <SDL.h>

#include <algorithm>

#include "platform/window/VideoSystem.h"

namespace engine {

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error, int width,
                                                           int height) {
  std::unique_ptr<OffscreenContext> c(new OffscreenContext());
  error = detail::StartVideo(true);
  if (!error.empty()) return nullptr;
  // Set only after a successful start, so the destructor stops video just when this object started
  // it.
  c->videoStarted_ = true;
  for (bool es : {false, true}) {
    detail::PrepareGLAttributes(es);
    SDL_Window* w = SDL_CreateWindow("Ricochet offscreen", 0, 0, std::max(width, 1),
                                     std::max(height, 1), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
      error = std::string("cannot create an offscreen GL surface: ") + SDL_GetError();
      continue;
    }
    void* ctx = detail::CreateGLContext(w, error);
    if (!ctx) {
      SDL_DestroyWindow(w);
      continue;
    }
    c->window_ = w;
    c->context_ = ctx;
    // A failed desktop attempt may have left its message here.
    error.clear();
    return c;
  }
  error = "no offscreen OpenGL (" + detail::VideoDriver() + " video driver): " + error;
  return nullptr;
}

OffscreenContext::~OffscreenContext() {
  // The context goes before its window, and both before video stops. A failed Create leaves some
  // of these unset, hence the checks.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  if (videoStarted_) detail::StopVideo();
}

void OffscreenContext::MakeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

}  // namespace engine
