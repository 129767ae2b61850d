#include "platform/window/DeviceVibration.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
// Browsers without the interface have no navigator.vibrate. Before the page's first gesture (the
// bot playing on its own) the browser refuses it with a console error, so it is not asked.
// (No "!==" or "===" in these blocks: clang-format splits them, taking them for C++ tokens.)
EM_JS(void, ricochet_vibrate, (int milliseconds), {
  if (!globalThis.navigator || !navigator.vibrate) return;
  if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
  navigator.vibrate(milliseconds);
});
}  // namespace
#endif

namespace engine::detail {

void VibrateDevice(uint32_t milliseconds) {
#ifdef __EMSCRIPTEN__
  ricochet_vibrate(static_cast<int>(milliseconds));
#else
  (void)milliseconds;
#endif
}

}  // namespace engine::detail
