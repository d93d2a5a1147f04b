// selvo-sim --all-stages plays stages on worker processes: the lines and the summary must
// not depend on how many there are.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "tests/apps/SimProcess.h"

namespace {

constexpr auto kTimeout = std::chrono::seconds(60);

// selvo-sim's standard output, or "" when it failed to finish in time; the exit status in
// status (-1 when killed).
std::string runSim(std::vector<std::string> args, int& status) {
  selvo::testing::SimResult result = selvo::testing::runSim(std::move(args), kTimeout);
  status = result.exitCode;
  return result.output;
}

TEST(AllStagesTest, TheSummaryIsTheSameWhateverTheNumberOfWorkers) {
  int status = 0;
  const std::string one = runSim({"--all-stages", "--stages", "1-6", "--jobs", "1"}, status);
  EXPECT_EQ(status, 0);
  ASSERT_NE(one.find("summary: 6 of 6 stages cleared"), std::string::npos) << one;
  ASSERT_NE(one.find("stage 1 "), std::string::npos) << one;
  for (const char* jobs : {"3", "9"}) {
    EXPECT_EQ(runSim({"--all-stages", "--stages", "1-6", "--jobs", jobs}, status), one)
        << jobs << " workers";
    EXPECT_EQ(status, 0);
  }
}

TEST(AllStagesTest, RefusesBadRangesAndCounts) {
  for (std::vector<std::string> args : {std::vector<std::string>{"--stages", "0-3"},
                                        {"--stages", "5-2"},
                                        {"--stages", "1-501"},
                                        {"--stages", "7"},
                                        {"--jobs", "0"},
                                        {"--jobs", "x"}}) {
    args.insert(args.begin(), "--all-stages");
    int status = 0;
    runSim(args, status);
    EXPECT_EQ(status, 2) << args[1] << " " << args[2];
  }
}

}  // namespace
