// Jobs run in child processes of their own, a few at a time, and hand back their texts in order;
// a job that dies takes only its own text with it, and what a job changes stays in its process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/app/ProcessPool.h"

namespace {
int shared = 0;  // each child has its own copy
}  // namespace

TEST(ProcessPool, TextsComeBackInTheOrderOfTheJobs) {
  for (int jobs : {1, 3, 0}) {
    const std::vector<std::string> texts = engine::RunInChildProcesses(17, jobs, [](size_t i) {
      shared += static_cast<int>(i) + 1;
      return std::to_string(i * i) + " saw " + std::to_string(shared);
    });
    ASSERT_EQ(texts.size(), 17u);
    for (size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(texts[i], std::to_string(i * i) + " saw " + std::to_string(i + 1)) << jobs;
  }
  EXPECT_EQ(shared, 0);
}

TEST(ProcessPool, AJobThatDiesGivesAnEmptyTextAndTheOthersTheirs) {
  const std::vector<std::string> texts = engine::RunInChildProcesses(4, 2, [](size_t i) {
    if (i == 1) std::abort();
    if (i == 2) std::exit(3);  // an exit that is not a clean one counts as dying too
    return std::string("done ") + std::to_string(i);
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"done 0", "", "", "done 3"}));
}
