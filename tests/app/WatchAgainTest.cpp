// WATCH AGAIN on the success and failure screens, clicked through the headless runner's pointer
// script: the attempt plays again in place, the screen comes back, and its own button works.
// The watch leaves no mark on the game: from the watch on, the run is the run without the click,
// the publisher hears nothing twice, and the attempt's replay holds no watching.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/replay/ReplayShelf.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> With(const std::vector<std::string>& lines, const std::string& part,
                              bool keep) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if ((l.find(part) != std::string::npos) == keep) out.push_back(l);
  return out;
}

// The lines from the `n`th scene record (1 first) on.
std::vector<std::string> FromScene(const std::vector<std::string>& lines, int n) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("\"type\":\"scene\"") != std::string::npos && --n == 0)
      return {lines.begin() + static_cast<long>(i), lines.end()};
  return {};
}

bool StartsWith(const std::vector<std::string>& all, const std::vector<std::string>& head) {
  return head.size() <= all.size() && std::equal(head.begin(), head.end(), all.begin());
}

}  // namespace

TEST(WatchAgain, PlaysTheAttemptAgainAndTheScreensButtonStillWorks) {
  // With `key`: taps to start at 0.5 s, drags, then that developer key ends the level at 2 s.
  // Without: the bot plays, at a person's pace, and goes on in the level the button loads (its
  // draws of the aim error must be where they were before the watch). The screen's WATCH AGAIN
  // (below its button, at 540,444 on a 1080x1920 screen) is clicked at `watch`, the screen's own
  // button (540,710) at `button`; the run without the click lasts `frames`. Every run traces the
  // player's placement in every frame.
  struct Case {
    const char* screen;
    const char* play;  // the options that play the attempt
    const char* key;
    double watch, button;
    int frames;
    const char* next;  // the scene record the screen's button leads to
  } cases[] = {
      {"failure", "--dev", "l", 4, 6, 540, "\"type\":\"scene\",\"index\":1"},
      {"success", "--dev", "w", 5, 7, 540, "\"type\":\"scene\",\"index\":2"},
      {"success, the bot playing on", "--autoplay --human --seed 3", nullptr, 25, 27, 2100,
       "\"type\":\"scene\",\"index\":2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    testing_support::TempDir tmp;
    const std::string dir = tmp.Dir();
    auto script = [&](bool watch) {
      std::ostringstream s;
      if (c.key)
        s << "{\"t\":0.5,\"down\":[540,1000]}\n{\"t\":0.55,\"up\":true}\n"
          << "{\"t\":1,\"down\":[300,300]}\n{\"t\":1.2,\"move\":[500,300]}\n"
          << "{\"t\":1.4,\"move\":[700,300]}\n{\"t\":1.5,\"up\":true}\n"
          << "{\"t\":2,\"key\":\"" << c.key << "\"}\n";
      if (watch)
        s << "{\"t\":" << c.watch << ",\"down\":[540,444]}\n{\"t\":" << c.watch + 0.05
          << ",\"up\":true}\n";
      s << "{\"t\":" << c.button << ",\"down\":[540,710]}\n{\"t\":" << c.button + 0.05
        << ",\"up\":true}\n";
      const std::string path = dir + (watch ? "/watch.jsonl" : "/plain.jsonl");
      std::ofstream(path) << s.str();
      return path;
    };
    auto run = [&](const std::string& args) {
      return std::system((std::string(RICOCHET_BINARY) + " --headless --watch Player --scene 1 " +
                          c.play + " " + args + " 2>>" + dir + "/err")
                             .c_str());
    };
    // Without the click; with it, as long again as the watch takes and a second more.
    ASSERT_EQ(run("--frames " + std::to_string(c.frames) + " --input " + script(false) +
                  " --trace " + dir + "/plain.jsonl"),
              0);
    ASSERT_EQ(run("--frames " + std::to_string(c.frames + static_cast<int>(c.watch * 60) + 63) +
                  " --store " + dir + "/data/store.sqlite --input " + script(true) + " --trace " +
                  dir + "/watched.jsonl"),
              0)
        << testing_support::ReadFile(dir + "/err");
    const std::vector<std::string> plain = Lines(testing_support::ReadFile(dir + "/plain.jsonl"));
    const std::vector<std::string> watched =
        Lines(testing_support::ReadFile(dir + "/watched.jsonl"));

    // The attempt from its start again, then on from just before the click, as if never made;
    // the screen's button then leads where it leads without a watch.
    const std::vector<std::string> again = FromScene(watched, 2);
    ASSERT_FALSE(again.empty()) << "no watch began";
    EXPECT_EQ(With(watched, "\"type\":\"watch\"", true).size(), 1u);
    EXPECT_EQ(With(watched, "\"type\":\"watch_end\"", true).size(), 1u);
    EXPECT_TRUE(StartsWith(With(With(again, "\"type\":\"watch", false), "\"publisher\"", false),
                           With(plain, "\"publisher\"", false)))
        << "the watch and what follows it differ from the run without it";
    EXPECT_FALSE(FromScene(plain, 2).empty());
    EXPECT_NE(FromScene(watched, 3).at(0).find(c.next), std::string::npos);
    // The publisher heard of the level's start and end once.
    EXPECT_EQ(With(watched, "\"publisher\"", true), With(plain, "\"publisher\"", true));

    // The attempt's replay, kept beside the store, plays the attempt without the watch.
    const std::vector<std::string> kept = engine::ReplayShelf(dir + "/data/replays").Files();
    ASSERT_EQ(kept.size(), 2u);
    ASSERT_EQ(std::system((std::string(RICOCHET_BINARY) + " --headless --watch Player --replay " +
                           kept.front() + " --trace " + dir + "/replayed.jsonl")
                              .c_str()),
              0);
    const std::vector<std::string> replayed =
        Lines(testing_support::ReadFile(dir + "/replayed.jsonl"));
    EXPECT_GT(replayed.size(), 20u);
    EXPECT_TRUE(StartsWith(plain, replayed));
    // Its own scene, and the one its screen's button built in its last frame.
    const std::vector<std::string> scenes = With(replayed, "\"type\":\"scene\"", true);
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_NE(scenes[1].find(c.next), std::string::npos);
  }
}
