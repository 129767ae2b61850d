#pragma once
// Internal: reading JSON text from level files and input scripts with the limits that keep bad
// data from crashing the game: a nesting limit checked before the parser recurses, positions in
// every error, and error texts that stay on one line.

#include <string>

#include "platform/data/Json.h"

namespace engine::detail {

/// Arrays and objects nest at most this deep in any file the game reads.
constexpr int kMaxJsonDepth = 64;

/// Parses `text` into `out`. On failure returns an error such as "malformed JSON at line 3,
/// column 7: ..." (without a file name) and leaves `out` null.
std::string ParseJson(const std::string& text, nlohmann::json& out);

/// `v` as compact JSON, cut to about `limit` characters, for error messages.
std::string Excerpt(const nlohmann::json& v, size_t limit = 40);

/// `text` with control characters written as escapes (\n, \t, \xNN), so that names taken from
/// data cannot split an error over several lines.
std::string OneLine(const std::string& text);

}  // namespace engine::detail
