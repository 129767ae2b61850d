#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/replay/Replay.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// An attempt with every kind of input: whole, quarter and odd pixel positions, a pause longer
// than the inline frame count, keys, a tap within one frame, and a store to start from.
Replay Sample() {
  Replay r;
  r.version = "abc123";
  r.seed = 0xfeedface12345ull;
  r.dev = true;
  r.sceneIndex = 3;
  r.scenePath = "level03.json";
  r.files = {{"level03.json", 0x1122334455667788ull}, {"templates/ball.json", 42}};
  r.dt = 1.0 / 60.0;
  r.screenWidth = 1080;
  r.screenHeight = 1440;
  r.start.inFrame = true;
  r.start.frame = 1234;
  r.start.time = 20.566666666666;
  r.start.accumulator = 0.0133333;
  r.start.entitySerial = 987;
  r.start.deltaTime = 1.f / 60.f;
  r.start.randomDraws = 123456789;
  r.start.pointerPressed = true;
  r.start.pointerPosition = {540.5f, 12.f};
  r.start.store = {{"currentLevel", 3}, {"vibration", 1}, {"coins", -5}};
  r.frames = 5000;
  using K = ReplayInput;
  r.inputs = {
      {0, K::kDown, {540, 900}, 0},
      {1, K::kMove, {541.25f, 899.5f}, 0},
      {2, K::kMove, {0.1f, -3.3f}, 0},
      {2, K::kMove, {-20, 1900}, 0},
      {40, K::kUp, {}, 0},
      {41, K::kKey, {}, 'w'},
      {41, K::kKey, {}, 27},
      {1000, K::kDown, {1079.75f, 0}, 0},
      {1000, K::kUp, {}, 0},
      {4999, K::kMove, {12345.5f, 3.f}, 0},
  };
  return r;
}

TEST(ReplayFileTest, EveryFieldComesBackAsItWasWritten) {
  for (const Replay& r : {Sample(), Replay{}}) {
    Replay back;
    ASSERT_EQ(DecodeReplay(EncodeReplay(r), back), "");
    EXPECT_EQ(back, r);
  }
  testing_support::TempDir dir;
  const std::string path = (dir.Path() / "attempt.replay").string();
  ASSERT_EQ(WriteReplayFile(path, Sample()), "");
  Replay back;
  ASSERT_EQ(ReadReplayFile(path, back), "");
  EXPECT_EQ(back, Sample());
  EXPECT_FALSE(fs::exists(path + ".part"));
}

TEST(ReplayFileTest, ADragOfWholePixelsTakesAByteAFrame) {
  // A steady drag of small moves, one a frame.
  Replay r;
  for (uint32_t f = 0; f < 600; ++f)
    r.inputs.push_back({f, ReplayInput::kMove, {500.f + static_cast<float>(f % 7), 900.f}, 0});
  r.frames = 600;
  const size_t empty = EncodeReplay(Replay{}).size();
  // The first move is a long way from the origin; every later one a byte.
  EXPECT_LE(EncodeReplay(r).size() - empty, r.inputs.size() + 8);
}

// Every cut and every changed byte of a good file is refused with one line, never read as a
// different attempt.
TEST(ReplayFileTest, CutOrChangedFilesAreRefused) {
  const std::string good = EncodeReplay(Sample());
  for (size_t n = 0; n < good.size(); ++n) {
    Replay out;
    std::string error = DecodeReplay(good.substr(0, n), out);
    EXPECT_NE(error, "") << "cut at " << n;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  for (size_t i = 0; i < good.size(); ++i)
    for (uint8_t flip : {0x01, 0x80, 0xff}) {
      std::string bad = good;
      bad[i] = static_cast<char>(bad[i] ^ flip);
      Replay out;
      EXPECT_NE(DecodeReplay(bad, out), "") << "byte " << i << " ^ " << int(flip);
    }
}

TEST(ReplayFileTest, EachRefusalSaysWhy) {
  const std::string good = EncodeReplay(Sample());
  std::string otherFormat = good;
  otherFormat[4] = static_cast<char>(kReplayFormat + 1);
  Replay late = Sample();
  late.inputs.push_back({late.frames, ReplayInput::kUp, {}, 0});
  Replay noTime = Sample();
  noTime.dt = 0;
  Replay noScreen = Sample();
  noScreen.screenWidth = 0;
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "the file is empty"},
      {"text", "{\"t\":0.5,\"down\":[1,2]}\n", "not a replay file"},
      {"only the magic", good.substr(0, 4), "cut short"},
      {"cut in its inputs", good.substr(0, good.size() - 9), "cut short"},
      {"another format", otherFormat, "format version 2; this build reads version 1"},
      {"a changed byte", good.substr(0, 20) + char(good[20] ^ 4) + good.substr(21), "checksum"},
      {"bytes after its end", good + "xyz", "3 bytes after its end"},
      {"an input after the last frame", EncodeReplay(late), "after the last frame"},
      {"no frame time", EncodeReplay(noTime), "frame time"},
      {"no screen", EncodeReplay(noScreen), "screen size"},
      {"too large", std::string(kMaxReplayBytes + 1, 'R'), "too large"},
  };
  for (const Case& c : cases) {
    Replay out;
    std::string error = DecodeReplay(c.bytes, out);
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
  }
}

TEST(ReplayFileTest, FilesThatAreNoReplaysAreRefusedBeforeReading) {
  testing_support::TempDir dir;
  const fs::path huge = dir.Path() / "huge.replay";
  std::ofstream(huge).put('R');
  fs::resize_file(huge, 64ull << 30);  // sparse: nothing is written, and nothing may be read
  struct Case {
    std::string path;
    const char* says;
  } cases[] = {
      {huge.string(), "too large"},
      {(dir.Path() / "missing.replay").string(), "no such file"},
      {dir.Dir(), "not a regular file"},
      {dir.Write("empty.replay", ""), "the file is empty"},
      // Found by the fuzzer: a pointer change so large that adding it overflowed.
      {RICOCHET_FIXTURES_DIR "/replay/pointer_overflow.replay", "out of range"},
      // Also the fuzzer's: a huge pointer change whose partner is cut short.
      {RICOCHET_FIXTURES_DIR "/replay/pointer_cut_short.replay", "malformed"},
  };
  for (const Case& c : cases) {
    Replay out;
    std::string error = ReadReplayFile(c.path, out);
    EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
