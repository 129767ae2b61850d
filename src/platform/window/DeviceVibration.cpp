#include "platform/window/DeviceVibration.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::detail {

void VibrateDevice(uint32_t milliseconds) {
#ifdef __EMSCRIPTEN__
  // Browsers without the interface (desktop Safari, Firefox on desktop) simply have no vibrate.
  EM_ASM(
      {
        if (typeof navigator != = 'undefined' && navigator.vibrate) navigator.vibrate($0);
      },
      milliseconds);
#else
  (void)milliseconds;
#endif
}

}  // namespace engine::detail
