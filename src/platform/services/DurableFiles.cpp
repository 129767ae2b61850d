#include "platform/services/DurableFiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::detail {

void KeepWrittenFiles() {
#ifdef __EMSCRIPTEN__
  // The page's script (web/pre.js) coalesces these into one copy to IndexedDB at a time.
  EM_ASM({
    if (Module.ricochetKeepFiles) Module.ricochetKeepFiles();
  });
#endif
}

}  // namespace engine::detail
