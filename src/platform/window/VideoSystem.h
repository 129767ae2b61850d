#pragma once
// Internal: starting SDL's video for a window or an offscreen GL context, and the GL context
// settings both use. Only window/ sources include it.

#include <string>

struct SDL_Window;

namespace engine::detail {

/// Starts SDL's video subsystem (counted; StopVideo undoes one start). `offscreen` asks for SDL's
/// offscreen driver (no display needed), unless SDL_VIDEODRIVER names another. Returns an error
/// line or "".
std::string StartVideo(bool offscreen);
void StopVideo();
/// The name of the running video driver ("x11", "wayland", "offscreen", ...).
std::string VideoDriver();
/// Makes a GL context for `window`: OpenGL 3.3 core, or OpenGL ES 3.0 where desktop GL is not
/// offered. Returns nullptr and sets `error` when neither can be had.
void* CreateGLContext(SDL_Window* window, std::string& error);
/// The window flags and GL attributes to set before creating a window for GL.
void PrepareGLAttributes(bool es);
/// True when the game runs in a browser page (its window is the page's canvas).
bool InPage();
/// The page's size in CSS pixels (its layout viewport); leaves w and h alone outside a page.
void PageSize(int& w, int& h);
/// In a page: keeps the canvas's drawing buffer at its CSS size times the device's pixel ratio,
/// but at most `maxPixelRatio`, or the page's `Module.ricochetMaxPixelRatio` where it sets one
/// (SDL sizes it at the full ratio when the page resizes). Does nothing outside a page.
void FitPageCanvas(float maxPixelRatio);

}  // namespace engine::detail
