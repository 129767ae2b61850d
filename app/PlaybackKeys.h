#pragma once
// The keys of a replay watched in the window: P pauses and resumes, N steps one frame while
// paused, D switches double speed. They are read from input of their own, so that the window's
// keys and pointer never reach the replayed game.

#include "platform/services/Input.h"

class PlaybackKeys {
 public:
  /// The input the window's events go to while a replay plays.
  engine::Input& Events() { return events_; }
  /// Samples the keys pressed since the last call and returns how many of the `due` steps of the
  /// frame loop the replay runs now (0 while paused).
  int Steps(int due);

 private:
  engine::Input events_;
  bool paused_ = false;
  bool fast_ = false;
};
