#pragma once
// Internal: the JSON value type behind level data (nlohmann-json). Only engine sources include it.

#include <nlohmann/json.hpp>

namespace engine::detail {

struct Json {
  const nlohmann::json& value;
};

/// A short description of a JSON value's kind for error messages: "a string", "an array", ...
std::string Describe(const nlohmann::json& v);

}  // namespace engine::detail
