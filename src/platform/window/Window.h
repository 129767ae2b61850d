#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 where only
// that is offered), feeding the mouse and touch into the engine's primary pointer and the
// window's pixel size into its screen size; letter and digit keys go to the engine's key presses.
// Escape or closing the window asks to quit; the window reports focus so that the caller can hold
// the game clock while it is in the background.
// Haptic presets rumble attached game controllers through `Rumble()`.
//
// Everything SDL stays inside. In a browser page the window is the page's canvas, sized to the
// page, and the device's vibration joins the rumble.

#include <memory>
#include <string>

#include "platform/services/Haptics.h"
#include "platform/services/Input.h"
#include "platform/window/ControllerRumble.h"
#include "platform/window/InputTranslator.h"

namespace engine {

/// How to open the window.
struct WindowOptions {
  std::string title = "Ricochet";  ///< shown in the title bar
  /// Size in screen points; a window that does not fit the display is scaled down to fit.
  int width = 540, height = 960;
  /// Covers the whole display at its own resolution.
  bool fullscreen = false;
  /// Wait for the display's refresh when presenting.
  bool vsync = true;
  /// Uses SDL's offscreen driver: a window that shows nowhere (tests). Normally a window without
  /// a display is refused.
  bool offscreen = false;
};

class Window {
 public:
  /// Opens the window and makes its GL context current. Returns nullptr and sets `error` (one
  /// line) when there is no display or no usable GL.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  /// Closes the window and its GL context (free GL objects before).
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Handles every pending event: pointer events are queued on `input` (they take effect at the
  /// engine's next frame), size changes set its screen size. Returns false once quitting was
  /// asked for.
  bool PumpEvents(Input& input);
  /// Sleeps until an event comes or `milliseconds` pass (used while the window is unfocused).
  void WaitForEvents(int milliseconds);
  /// False while another window has the focus or this one is minimised or hidden (a browser tab
  /// in the background).
  bool Focused() const { return translator_.Focused(); }
  /// The focus was lost during the last PumpEvents, even if it came back within it (a browser
  /// runs no frames while its tab is hidden, so both news arrive together).
  bool WasInterrupted() const { return interrupted_; }
  /// The drawable size in pixels (what the renderer draws and the pointer is measured in).
  int PixelWidth() const { return pixelWidth_; }
  int PixelHeight() const { return pixelHeight_; }
  /// True when presenting waits for the display's refresh.
  bool VsyncOn() const { return vsync_; }
  /// Shows the frame drawn since the last call.
  void Present();
  /// The haptics backend for Engine::GetHaptics().SetBackend.
  ControllerRumble& Rumble() { return rumble_; }
  /// The video driver in use ("x11", "wayland", "offscreen", ...).
  const std::string& Driver() const { return driver_; }

 private:
  Window() = default;
  void RefreshSizes(Input* input);

  // The page draws at most this many device pixels to the CSS pixel (measured in docs/web.md);
  // the page can set another cap in Module.ricochetMaxPixelRatio.
  static constexpr float kMaxPagePixelRatio = 2.f;

  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  bool videoStarted_ = false;
  bool controllersStarted_ = false;
  bool vsync_ = false;
  bool interrupted_ = false;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  std::string driver_;
  InputTranslator translator_;
  ControllerRumble rumble_;
};

}  // namespace engine
