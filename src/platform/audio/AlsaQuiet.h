#pragma once
// Keeps ALSA's own error lines off stderr while it lives. SDL probes ALSA when it opens the audio
// device, and on a machine without one (CI, a container) ALSA prints eight lines of its
// configuration's errors before SDL reports the failure, which the game says in one line itself.
//
// ALSA is SDL's to load (at run time): this only borrows the loaded library to set its error
// handler, and restores the default one when it goes. Nothing happens where there is no ALSA.

namespace engine {

class AlsaQuiet {
 public:
  AlsaQuiet();
  ~AlsaQuiet();
  AlsaQuiet(const AlsaQuiet&) = delete;
  AlsaQuiet& operator=(const AlsaQuiet&) = delete;

 private:
  // Unused where there is no ALSA (the browser).
  [[maybe_unused]] void* library_ = nullptr;
  [[maybe_unused]] void* setHandler_ = nullptr;  // snd_lib_error_set_handler
};

}  // namespace engine
