// Numbers as text: the trace's numbers must be the same bytes under every C++ library.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "platform/services/NumberText.h"

namespace {

// AppendShortest adds to the string it is given, so starting from an empty one leaves just the
// text of v. The type of v matters: a float and a double of nearly the same value have different
// shortest digits.
template <typename F>
std::string Text(F v) {
  std::string s;
  engine::AppendShortest(s, v);
  return s;
}

// Copies the bits with memcpy, which reinterprets them without breaking the aliasing rules. Bits
// must be at least as wide as F, since sizeof v bytes are read from b.
template <typename F, typename Bits>
F FromBits(Bits b) {
  F v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

}  // namespace

TEST(NumberText, WritesTheLayoutOfTheStandardShortestForm) {
  struct Case {
    double value;
    bool asFloat;
    const char* text;
  };
  // Plain notation wins when it is no longer than the exponent form: 0.001 and 1e-03 tie at five
  // characters and stay plain, while 0.0001 loses to 1e-04. 123456789 has no exact float, so the
  // nearest one, 123456792, is written.
  const Case cases[] = {
      {0.25, true, "0.25"},
      {1200, true, "1200"},
      {1e20, true, "1e+20"},
      {1.5e-7, true, "1.5e-07"},
      {0.1, true, "0.1"},
      {1.0 / 3.0, true, "0.33333334"},
      {123456789, true, "123456792"},
      {-2.5, true, "-2.5"},
      {0.0001, false, "1e-04"},
      {0.001, false, "0.001"},
      {1e-5, false, "1e-05"},
      {0.1, false, "0.1"},
      {1.0 / 3.0, false, "0.3333333333333333"},
      {1e21, false, "1e+21"},
      {123456789012, false, "123456789012"},
      {100, false, "100"},
      {1e15, false, "1e+15"},
      {5e-324, false, "5e-324"},
      {-0.0, false, "-0"},
  };
  for (const Case& c : cases) {
    // The cast comes before the text is made, so a third gives the eight digits a float needs and
    // not the sixteen of the double.
    std::string got = c.asFloat ? Text(static_cast<float>(c.value)) : Text(c.value);
    EXPECT_EQ(got, c.text) << "value " << c.value << (c.asFloat ? " as float" : " as double");
  }
}

// Random bit patterns, plus every power of two, where the rounding interval is lopsided.
TEST(NumberText, ReadsBackExactlyForFloatsAndDoubles) {
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 20000; ++i) {
    float f = FromBits<float>(static_cast<uint32_t>(rng()));
    double d = FromBits<double>(rng());
    // NaN never compares equal to itself, so a read-back check only makes sense for finite values.
    if (std::isfinite(f)) {
      ASSERT_EQ(std::strtof(Text(f).c_str(), nullptr), f) << Text(f);
    }
    if (std::isfinite(d)) {
      ASSERT_EQ(std::strtod(Text(d).c_str(), nullptr), d) << Text(d);
    }
  }
  // 2^-149 is the smallest subnormal float and 2^127 the largest power of two a float holds.
  for (int e = -149; e <= 127; ++e) {
    float f = std::ldexp(1.f, e);
    ASSERT_EQ(std::strtof(Text(f).c_str(), nullptr), f) << Text(f);
  }
}

#if defined(__cpp_lib_to_chars)
// Where the library has floating-point std::to_chars, the text is exactly its shortest form.
TEST(NumberText, MatchesTheLibrarysToCharsWhereThereIsOne) {
  // std::to_chars writes no terminator, so r.ptr marks where the text ends. A failed ASSERT_EQ
  // leaves only this lambda, and the loops below go on.
  auto expect = [](auto v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    ASSERT_EQ(Text(v), std::string(buf, r.ptr));
  };
  std::mt19937_64 rng(777);
  for (int i = 0; i < 30000; ++i) {
    float f = FromBits<float>(static_cast<uint32_t>(rng()));
    double d = FromBits<double>(rng());
    if (std::isfinite(f)) expect(f);
    if (std::isfinite(d)) expect(d);
    // Values of the size a game writes: positions, times, speeds.
    expect(static_cast<float>(static_cast<int64_t>(rng() % 2000000) - 1000000) / 1000.f);
    expect(static_cast<double>(rng() % 100000000) / 60.0);
  }
  for (int e = -1074; e <= 1023; ++e) expect(std::ldexp(1.0, e));
  for (int e = -149; e <= 127; ++e) expect(std::ldexp(1.f, e));
  expect(std::numeric_limits<float>::max());
  expect(std::numeric_limits<double>::max());
  expect(std::numeric_limits<float>::denorm_min());
}
#endif

TEST(NumberText, ParsesWholeDecimalsOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // A point may lead or trail the digits, but a plus sign, spaces, hex, a bare exponent and the
  // names of non-finite values are refused. 1e999 is well formed yet too large for a double, so it
  // is refused too.
  const Case cases[] = {
      {"0.5", true, 0.5}, {"-2", true, -2},        {".25", true, 0.25}, {"1e3", true, 1000},
      {"3.", true, 3},    {"1.5E-2", true, 0.015}, {"", false, 0},      {"+1", false, 0},
      {" 1", false, 0},   {"1 ", false, 0},        {"0x10", false, 0},  {"inf", false, 0},
      {"nan", false, 0},  {"-inf", false, 0},      {"1e", false, 0},    {"1e999", false, 0},
      {"abc", false, 0},  {"-", false, 0},         {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    // A start value that no case expects, so a refusal that still wrote to v would show.
    double v = -12345;
    EXPECT_EQ(engine::ParseDecimal(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok)
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    else
      EXPECT_EQ(v, -12345) << "untouched on refusal: " << c.text;
  }
  double v = 0;
  // The length 3 keeps the NUL and the digit after it. The literal is split because \0 followed by
  // 2 would be read as one octal escape.
  EXPECT_FALSE(engine::ParseDecimal(std::string("1\0"
                                                "2",
                                                3),
                                    v))
      << "an embedded NUL";
}
