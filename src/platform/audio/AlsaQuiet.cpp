#include "platform/audio/AlsaQuiet.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {
// ALSA's snd_lib_error_handler_t; a null handler restores ALSA's own.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                              const char* format, ...);
using SetHandler = int (*)(ErrorHandler);

void Silent(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

AlsaQuiet::AlsaQuiet() {
  // The soname SDL loads, so that this is the same library.
  library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!library_) return;
  setHandler_ = dlsym(library_, "snd_lib_error_set_handler");
  if (setHandler_) reinterpret_cast<SetHandler>(setHandler_)(&Silent);
}

AlsaQuiet::~AlsaQuiet() {
  if (setHandler_) reinterpret_cast<SetHandler>(setHandler_)(nullptr);
  if (library_) dlclose(library_);
}
#else
AlsaQuiet::AlsaQuiet() = default;
AlsaQuiet::~AlsaQuiet() = default;
#endif

}  // namespace engine
