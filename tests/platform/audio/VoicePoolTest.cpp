// Which voice a new sound takes: the voice limit, the copies limit and who gives way.

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/VoicePool.h"

namespace {

// One acquisition: the sound, which voices still sound before it, and the voice expected.
struct Step {
  int sound;
  // Bit v is set while voice v still sounds. The test passes this in by hand, so a step can end a
  // voice just by clearing its bit.
  uint32_t busy;
  // -1 when the sound is dropped and gets no voice.
  int voice;
};

// The steps of a case share one pool, so each expected voice depends on the acquisitions before
// it.
struct Case {
  const char* what;
  int voices, copies;
  std::vector<Step> steps;
};

class VoicePoolCases : public testing::TestWithParam<Case> {};

TEST_P(VoicePoolCases, GivesTheExpectedVoice) {
  const Case& c = GetParam();
  engine::VoicePool pool(c.voices, c.copies);
  for (size_t i = 0; i < c.steps.size(); ++i)
    EXPECT_EQ(pool.Acquire(c.steps[i].sound, c.steps[i].busy), c.steps[i].voice)
        << c.what << ", step " << i;
}

// The copies limit comes before the search for a voice: the fourth sound 5 gets -1 though voices 3
// to 7 are free. In the case of the latest start, voice 0 ends and is taken again in step 3, so in
// step 4 voice 1 is the oldest. Tests are named by index because the case texts have spaces, which
// gtest does not allow in a name.
INSTANTIATE_TEST_SUITE_P(
    Audio, VoicePoolCases,
    testing::Values(
        Case{"free voices are taken lowest first",
             4,
             3,
             {{0, 0b0000, 0}, {1, 0b0001, 1}, {2, 0b0011, 2}}},
        Case{"a voice that finished is taken again",
             4,
             3,
             {{0, 0b0000, 0}, {1, 0b0001, 1}, {2, 0b0010, 0}}},
        Case{"a copy past the limit is dropped while the others sound",
             8,
             3,
             {{5, 0b000, 0}, {5, 0b001, 1}, {5, 0b011, 2}, {5, 0b111, -1}, {6, 0b111, 3}}},
        Case{"a copy is allowed again when one of them ends",
             8,
             3,
             {{5, 0b000, 0}, {5, 0b001, 1}, {5, 0b011, 2}, {5, 0b110, 0}}},
        Case{"with every voice busy the oldest gives way",
             3,
             3,
             {{0, 0b000, 0},
              {1, 0b001, 1},
              {2, 0b011, 2},
              {3, 0b111, 0},
              {4, 0b111, 1},
              {5, 0b111, 2},
              {6, 0b111, 0}}},
        Case{"the oldest is counted from its latest start",
             3,
             3,
             {{0, 0b000, 0}, {1, 0b001, 1}, {2, 0b011, 2}, {3, 0b110, 0}, {4, 0b111, 1}}},
        Case{"a single copy per sound", 4, 1, {{1, 0b0000, 0}, {1, 0b0001, -1}, {1, 0b0000, 0}}},
        Case{"limits below one mean one", 0, 0, {{1, 0b0, 0}, {1, 0b1, -1}, {2, 0b1, 0}}}),
    [](const testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

TEST(VoicePool, ACrowdOfOneSoundKeepsToItsCopiesAndLeavesVoicesForTheRest) {
  engine::VoicePool pool(16, 3);
  uint32_t busy = 0;
  int taken = 0;
  // 300 balls hit a wall at once: nothing ends meanwhile.
  for (int ball = 0; ball < 300; ++ball) {
    int v = pool.Acquire(7, busy);
    // A dropped sound gives -1, and shifting by a negative count is undefined.
    if (v >= 0) {
      busy |= 1u << v;
      ++taken;
    }
  }
  EXPECT_EQ(taken, 3);
  // 16 voices less the 3 copies leave 13. The sounds 100 to 112 all differ, so the copies limit
  // does not touch them.
  for (int other = 0; other < 13; ++other) {
    int v = pool.Acquire(100 + other, busy);
    // Stops the test here, since the shifts below need a voice of 0 or more.
    ASSERT_GE(v, 0);
    EXPECT_FALSE((busy >> v) & 1u) << "a free voice was there";
    busy |= 1u << v;
  }
}

}  // namespace
