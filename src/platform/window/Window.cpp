#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/window/VideoSystem.h"

namespace engine {

namespace {

// A window needs somewhere to show. Checked before SDL starts, so that SDL does not probe (and
// complain about) every display system in turn.
std::string NoDisplayReason() {
#if defined(__linux__) && !defined(__ANDROID__)
  // Any one of the three variables is enough to let SDL try.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    return "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
#endif
  return {};
}

SDL_Window* Sdl(void* w) {
  return static_cast<SDL_Window*>(w);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  if (!options.offscreen) {
    error = NoDisplayReason();
    if (!error.empty()) return nullptr;
  }
  std::unique_ptr<Window> win(new Window());
  error = detail::StartVideo(options.offscreen);
  if (!error.empty()) return nullptr;
  win->videoStarted_ = true;
  win->driver_ = detail::VideoDriver();
  if (!options.offscreen && (win->driver_ == "offscreen" || win->driver_ == "dummy")) {
    error = "no display (only SDL's " + win->driver_ + " video driver is available)";
    return nullptr;
  }
  win->controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

  int w = std::max(options.width, 1), h = std::max(options.height, 1);
  SDL_Rect usable;
  if (detail::InPage()) {
    // The canvas fills the page; SDL keeps it at the page's size as that changes.
    detail::PageSize(w, h);
  } else if (!options.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
             usable.w > 0) {
    // Keep the portrait shape on small displays.
    float fit = std::min({1.f, 0.92f * static_cast<float>(usable.w) / static_cast<float>(w),
                          0.92f * static_cast<float>(usable.h) / static_cast<float>(h)});
    w = std::max(1, static_cast<int>(static_cast<float>(w) * fit));
    h = std::max(1, static_cast<int>(static_cast<float>(h) * fit));
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
  for (bool es : {false, true}) {
    detail::PrepareGLAttributes(es);
    SDL_Window* sw = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sw) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      continue;
    }
    // The page's canvas gets its drawn size before the context is made, which then allocates
    // its buffers once, not at the display's full pixel ratio first and again at the capped one.
    if (detail::InPage()) detail::FitPageCanvas(kMaxPagePixelRatio);
    void* ctx = detail::CreateGLContext(sw, error);
    if (!ctx) {
      SDL_DestroyWindow(sw);
      continue;
    }
    win->window_ = sw;
    win->context_ = ctx;
    break;
  }
  if (!win->window_) return nullptr;
  error.clear();
  win->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  win->RefreshSizes(nullptr);
  return win;
}

Window::~Window() {
  // The context goes before its window, and both go before video stops.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(Sdl(window_));
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (videoStarted_) detail::StopVideo();
}

void Window::RefreshSizes(Input* input) {
  // A phone's screen of three device pixels to the CSS pixel would cost over twice the fill of
  // two, for a picture that looks the same at arm's length.
  if (detail::InPage()) detail::FitPageCanvas(kMaxPagePixelRatio);
  int w = 0, h = 0;
  SDL_GetWindowSize(Sdl(window_), &w, &h);
  SDL_GL_GetDrawableSize(Sdl(window_), &pixelWidth_, &pixelHeight_);
  Input scratch;
  translator_.SetSizes(w, h, pixelWidth_, pixelHeight_, input ? *input : scratch);
}

bool Window::PumpEvents(Input& input) {
  // The first pump also hands the size to this engine's input.
  RefreshSizes(&input);
  interrupted_ = false;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    WindowEvent we;
    switch (ev.type) {
      case SDL_QUIT:
        we.kind = WindowEvent::kQuit;
        break;
      case SDL_KEYDOWN: {
        // Inside the switch, continue skips Apply and polls the next event; repeats end here so a
        // held key counts once.
        if (ev.key.repeat) continue;
        SDL_Keycode sym = ev.key.keysym.sym;
        if (sym == SDLK_ESCAPE) {
          we.kind = WindowEvent::kEscape;
        } else if ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9)) {
          // SDL names letter keys by their lowercase character, whatever the modifiers.
          we.kind = WindowEvent::kKey;
          we.key = static_cast<int>(sym);
        } else {
          continue;
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button != SDL_BUTTON_LEFT) continue;
        we.kind = ev.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::kMouseDown : WindowEvent::kMouseUp;
        we.x = static_cast<float>(ev.button.x);
        we.y = static_cast<float>(ev.button.y);
        we.fromTouch = ev.button.which == SDL_TOUCH_MOUSEID;
        break;
      case SDL_MOUSEMOTION:
        we.kind = WindowEvent::kMouseMove;
        we.x = static_cast<float>(ev.motion.x);
        we.y = static_cast<float>(ev.motion.y);
        we.fromTouch = ev.motion.which == SDL_TOUCH_MOUSEID;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        we.kind = ev.type == SDL_FINGERDOWN ? WindowEvent::kFingerDown
                  : ev.type == SDL_FINGERUP ? WindowEvent::kFingerUp
                                            : WindowEvent::kFingerMove;
        we.x = ev.tfinger.x;
        we.y = ev.tfinger.y;
        we.finger = static_cast<int64_t>(ev.tfinger.fingerId);
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // Applied at once, so pointer events later in the queue are scaled with the new size.
          RefreshSizes(&input);
          continue;
        }
        // Hidden and shown: a browser tab going to the background and back.
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            ev.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            ev.window.event == SDL_WINDOWEVENT_HIDDEN)
          we.kind = WindowEvent::kFocusLost;
        else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                 ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                 ev.window.event == SDL_WINDOWEVENT_SHOWN)
          we.kind = WindowEvent::kFocusGained;
        else
          continue;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        we.kind = WindowEvent::kFocusLost;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        we.kind = WindowEvent::kFocusGained;
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // SDL puts a device index in `which` when a controller is added, but an instance id when
        // it is removed.
        rumble_.Added(ev.cdevice.which);
        continue;
      case SDL_CONTROLLERDEVICEREMOVED:
        rumble_.Removed(ev.cdevice.which);
        continue;
      default:
        continue;
    }
    // Stays set for the rest of the pump even if focus comes back in it, so a brief loss is not
    // missed.
    if (we.kind == WindowEvent::kFocusLost) interrupted_ = true;
    translator_.Apply(we, input);
  }
  // The translator never resets its quit state, so once this returns false it keeps doing so.
  return !translator_.QuitRequested();
}

void Window::WaitForEvents(int milliseconds) {
  // A page must not block: the browser calls the next frame when there is one.
  if (detail::InPage()) return;
  // With a null event SDL leaves the event it woke for in the queue, for PumpEvents to read.
  SDL_WaitEventTimeout(nullptr, milliseconds);
}

void Window::Present() {
  SDL_GL_SwapWindow(Sdl(window_));
}

}  // namespace engine
