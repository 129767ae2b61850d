#pragma once
// Internal: vibrates the device itself where the platform offers it (a phone's browser, through
// the page's vibration interface); elsewhere nothing happens.

#include <cstdint>

namespace engine::detail {

/// Starts one vibration of `milliseconds`; returns at once.
void VibrateDevice(uint32_t milliseconds);

}  // namespace engine::detail
