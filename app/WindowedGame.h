#pragma once
// The game in a window, or in the page's canvas: the window, the renderer, the sound, the trace
// file, the developer's level reloader and, with --replay, the replay being watched.
//
// Everything the frame loop touches is a member of this object, which lives on the heap. In the
// browser the frame loop outlives the call that starts it: starting it unwinds the C++ stack
// to main's frame (see FrameLoop.h) and every animation frame's calls reuse what lies below, so a
// local of a function that main called, kept by the loop, would be overwritten.

#include <cstdint>
#include <memory>
#include <string>

#include "PlaybackKeys.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/RunOptions.h"
#include "platform/app/TraceOutput.h"
#include "platform/replay/Replay.h"

namespace engine {
class Engine;
class ReplayPlayback;
class Scene;
class SceneRenderer;
class SdlMixer;
class Window;
}  // namespace engine

namespace game {
class LevelReloader;
}

class WindowedGame {
 public:
  /// Opens the window for `run` and plays until it is closed; returns the exit status. In the
  /// browser it does not return once the game runs (the object then lives as long as the page).
  static int Run(engine::Engine& engine, const engine::RunOptions& run);
  ~WindowedGame();

 private:
  WindowedGame(engine::Engine& engine, const engine::RunOptions& run);
  // Everything up to the first scene; returns 0, or the exit status once its line is printed.
  int Open();
  void Attach();
  void OpenSound();
  engine::FrameResult Frame(int steps);
  void Render(engine::Scene& scene);

  engine::Engine& engine_;
  const engine::RunOptions run_;  // a copy, so that the loop needs nothing outside this object
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::SceneRenderer> renderer_;
  std::unique_ptr<engine::SdlMixer> mixer_;
  std::unique_ptr<game::LevelReloader> reloader_;
  engine::TraceOutput trace_;
  // --replay: the replay's input drives the game, the window's keys the playback.
  engine::Replay replay_;
  std::unique_ptr<engine::ReplayPlayback> playback_;
  PlaybackKeys keys_;
  uint64_t played_ = 0;  // frames of the replay run
  bool captured_ = false;
  // Of the steps one frame runs, only the last is drawn: the others would never be seen.
  bool draw_ = true;
  bool faulted_ = false;  // an internal error ended the game
  bool shown_ = false;    // a frame has been presented
  int started_ = 0;       // of the start-up pieces that wait for the first picture, those done
};
