#pragma once
// Internal: makes files just written survive the process. On the desktop a committed write is on
// disk already; in the browser the files live in memory and the page copies them to its
// persistent storage (IndexedDB) when asked, in the background.

namespace engine::detail {

/// Asks for the files written so far to be kept; returns at once.
void KeepWrittenFiles();

}  // namespace engine::detail
