// selvo-sim --all-stages plays stages on worker processes: the lines and the summary must
// not depend on how many there are.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "tests/apps/SimProcess.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

constexpr auto kTimeout = std::chrono::seconds(60);

// selvo-sim's standard output, or "" when it failed to finish in time; the exit status in
// status (-1 when killed).
std::string runSim(std::vector<std::string> args, int& status) {
  selvo::testing::SimResult result = selvo::testing::runSim(std::move(args), kTimeout);
  status = result.exitCode;
  return result.output;
}

// Nor on where the stages keep their files: each in a throwaway folder (in memory where
// there is one), or all in one folder on the disk.
TEST(AllStagesTest, TheSummaryIsTheSameWhateverTheWorkersAndTheFolder) {
  int status = 0;
  const std::string one = runSim({"--all-stages", "--stages", "1-6", "--jobs", "1"}, status);
  EXPECT_EQ(status, 0);
  ASSERT_NE(one.find("summary: 6 of 6 stages cleared"), std::string::npos) << one;
  ASSERT_NE(one.find("stage 1 "), std::string::npos) << one;
  const TemporaryDirectory disk;
  ASSERT_FALSE(disk.path().empty());
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"--jobs", "3"}, {"--jobs", "9"}, {"--data-dir", disk.path()}}) {
    std::vector<std::string> args = {"--all-stages", "--stages", "1-6"};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(runSim(args, status), one) << extra[0] << " " << extra[1];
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
