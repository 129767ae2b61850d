#pragma once
// Numbers as text, the same with every C++ library: the trace must be byte-identical between the
// desktop and the browser builds, and their libraries disagree on (or lack) floating-point
// std::to_chars / std::from_chars.

#include <string>

namespace engine {

/// Appends the shortest decimal text that reads back as exactly `v`, laid out as std::to_chars
/// without a format writes it: plain ("0.25", "1200") or exponent form ("1e+20", "1.5e-07"),
/// whichever is shorter, plain on a tie; a whole number in plain form has all its exact digits
/// ("123456792" for the float nearest 123456789). `v` must be finite.
void AppendShortest(std::string& out, float v);
void AppendShortest(std::string& out, double v);

/// Reads a whole decimal number (an optional '-', digits with an optional point, an optional
/// exponent). Refuses what std::from_chars refuses: a leading '+' or space, hex, inf and nan, and
/// trailing characters. Returns false and leaves `out` alone on refusal.
bool ParseDecimal(const std::string& text, double& out);

}  // namespace engine
