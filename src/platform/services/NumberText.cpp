#include "platform/services/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

float ReadBack(const char* s, float) {
  return std::strtof(s, nullptr);
}
double ReadBack(const char* s, double) {
  return std::strtod(s, nullptr);
}

// A decimal significand and its power of ten: value = 0.d1d2d3... is not used; `digits` holds the
// significant digits and `exponent` the power of ten of the first one (d1.d2d3... x 10^exponent).
struct Decimal {
  char digits[24];
  int count = 0;
  int exponent = 0;
};

// Parses printf's "%.Ne" output (no sign) into digits and exponent.
Decimal FromExponentText(const char* s) {
  Decimal d;
  for (; *s && *s != 'e'; ++s)
    if (*s >= '0' && *s <= '9') d.digits[d.count++] = *s;
  if (*s == 'e') d.exponent = std::atoi(s + 1);
  return d;
}

// The decimal one unit up in the last digit (carrying, so 9.99 becomes 1.00 x 10 higher).
Decimal NextUp(Decimal d) {
  int i = d.count - 1;
  while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
  if (i >= 0) {
    ++d.digits[i];
  } else {
    std::memmove(d.digits + 1, d.digits, static_cast<size_t>(d.count));
    d.digits[0] = '1';
    ++d.exponent;  // the count stays: the last digit is now a trailing zero, trimmed below
  }
  return d;
}

template <typename F>
bool ReadsBackAs(const Decimal& d, F v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%c.%.*se%d", d.digits[0], d.count - 1, d.digits + 1, d.exponent);
  return ReadBack(buf, F{}) == v;
}

// The fewest significant digits that read back as `v` (positive, finite). printf rounds
// correctly, so the nearest N-digit decimal is tried first; next to a power of two the rounding
// interval is lopsided and the next N-digit decimal up may read back when the nearest does not.
template <typename F>
Decimal ShortestDigits(F v, int maxDigits) {
  Decimal d;
  for (int n = 1; n <= maxDigits; ++n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", n - 1, static_cast<double>(v));
    d = FromExponentText(buf);
    if (ReadsBackAs(d, v)) break;
    Decimal up = NextUp(d);
    if (ReadsBackAs(up, v)) {
      d = up;
      break;
    }
  }
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

// `v` is the value itself: a whole number is written with all its exact digits (as printf's "%.0f"
// does), not the shortest digits padded with zeros.
std::string Plain(const Decimal& d, double v) {
  std::string s;
  if (d.exponent < 0) {
    s = "0.";
    s.append(static_cast<size_t>(-d.exponent - 1), '0');
    s.append(d.digits, static_cast<size_t>(d.count));
  } else if (d.count <= d.exponent + 1) {
    char buf[400];
    int n = std::snprintf(buf, sizeof buf, "%.0f", v);
    s.append(buf, static_cast<size_t>(n));
  } else {
    s.append(d.digits, static_cast<size_t>(d.exponent + 1));
    s += '.';
    s.append(d.digits + d.exponent + 1, static_cast<size_t>(d.count - d.exponent - 1));
  }
  return s;
}

std::string WithExponent(const Decimal& d) {
  std::string s(1, d.digits[0]);
  if (d.count > 1) {
    s += '.';
    s.append(d.digits + 1, static_cast<size_t>(d.count - 1));
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return s + buf;
}

template <typename F>
void Append(std::string& out, F v, int maxDigits) {
  if (v == 0) {
    out += std::signbit(v) ? "-0" : "0";
    return;
  }
  if (v < 0) {
    out += '-';
    v = -v;
  }
  Decimal d = ShortestDigits(v, maxDigits);
  std::string plain = Plain(d, static_cast<double>(v)), exp = WithExponent(d);
  out += exp.size() < plain.size() ? exp : plain;
}

}  // namespace

void AppendShortest(std::string& out, float v) {
  Append(out, v, 9);
}

void AppendShortest(std::string& out, double v) {
  Append(out, v, 17);
}

bool ParseDecimal(const std::string& text, double& out) {
  const char* s = text.c_str();
  const char* p = s + (*s == '-');
  // strtod takes more than a decimal (spaces, '+', hex, inf, nan): only digits or a point may
  // start the number.
  if (!((*p >= '0' && *p <= '9') || *p == '.')) return false;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return false;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (end != s + text.size() || end == s || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace engine
