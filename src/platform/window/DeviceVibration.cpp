#include "platform/window/DeviceVibration.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::detail {

void VibrateDevice(uint32_t milliseconds) {
#ifdef __EMSCRIPTEN__
  // Browsers without the interface have no navigator.vibrate. (No "!==" or "===" in EM_ASM:
  // clang-format splits them, taking them for C++ tokens.)
  EM_ASM(
      {
        if (globalThis.navigator && navigator.vibrate) navigator.vibrate($0);
      },
      milliseconds);
#else
  (void)milliseconds;
#endif
}

}  // namespace engine::detail
