// The command line: which listeners are allowed, and the settings that take seconds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/playd/Options.h"
#include "tests/services/PlaydOptionsParse.h"

namespace {

using playd_test::parsePlaydOptions;

TEST(PlaydOptionsTest, APlainListenerOffLoopbackIsRefusedAndTlsAllowsIt) {
  const struct {
    std::vector<std::string> args;
    bool accepted;
  } cases[] = {
      {{"--listen", "127.0.0.1:0", "--data", "d"}, true},
      {{"--listen", "[::1]:0", "--data", "d"}, true},
      {{"--listen", "0.0.0.0:7000", "--data", "d"}, false},
      {{"--listen", "192.0.2.1:7000", "--data", "d"}, false},
      {{"--listen", "0.0.0.0:7000", "--data", "d", "--tls-cert", "c", "--tls-key", "k"}, true},
      {{"--tls-cert", "c", "--listen", "0.0.0.0:7000", "--tls-key", "k", "--data", "d"}, true},
      {{"--listen", "0.0.0.0:7000", "--data", "d", "--tls-cert", "c"}, false},
      {{"--listen", "127.0.0.1:0", "--data", "d", "--tls-key", "k"}, false},
      {{"--listen", "127.0.0.1:0", "--data", "d", "--bot-after", "0"}, false},
      {{"--listen", "127.0.0.1:0", "--data", "d", "--exit-when-idle", "x"}, false},
      {{"--listen", "127.0.0.1:0", "--data", "d", "--pages-port", "70000"}, false},
  };
  for (const auto& testCase : cases) {
    selvo::playd::Options options;
    std::string joined;
    for (const std::string& arg : testCase.args) joined += arg + " ";
    EXPECT_EQ(parsePlaydOptions(testCase.args, options), testCase.accepted) << joined;
  }
}

TEST(PlaydOptionsTest, TheNewSettingsAreRead) {
  selvo::playd::Options options;
  ASSERT_TRUE(parsePlaydOptions(
      {"--listen", "127.0.0.1:0", "--data", "d", "--bot-after", "5", "--bot-program", "/x/sim",
       "--exit-when-idle", "30", "--invite-seconds", "45", "--pages-port", "8123"},
      options));
  EXPECT_EQ(options.botAfter, std::chrono::seconds(5));
  EXPECT_EQ(options.botProgram, "/x/sim");
  EXPECT_EQ(options.exitWhenIdle, std::chrono::seconds(30));
  EXPECT_EQ(options.invitationLifetime, std::chrono::seconds(45));
  EXPECT_EQ(options.pagesPort, 8123);
}

}  // namespace
