// The player's credential file: one service reached through any of its addresses keeps
// one account, while another service's account stays apart.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "apps/playclient/CredentialFile.h"
#include "tests/services/PlaydProcess.h"

namespace {

using selvo::playclient::Credential;
using selvo::playclient::CredentialFile;

class CredentialFileTest : public ::testing::Test {
 protected:
  std::string path() const { return folder_.path() + "/playd-credentials.json"; }
  std::string account(const std::string& service) const {
    const std::optional<Credential> credential = CredentialFile(path()).read(service);
    return credential ? credential->account : "";
  }
  void writeRaw(const std::string& text) const { std::ofstream(path()) << text; }

  playd_test::TemporaryFolder folder_;
};

TEST_F(CredentialFileTest, AClusterKeepsOneAccountWhicheverAddressesReachIt) {
  ASSERT_TRUE(CredentialFile(path()).write("127.0.0.1:7000,127.0.0.1:7001", {"acc-1", "s-1"}));
  ASSERT_TRUE(CredentialFile(path()).write("127.0.0.1:9000", {"acc-2", "s-2"}));
  struct Case {
    const char* service;
    const char* account;
  };
  for (const Case& c : {
           Case{"127.0.0.1:7000,127.0.0.1:7001", "acc-1"},
           Case{"127.0.0.1:7001,127.0.0.1:7000", "acc-1"},
           Case{"127.0.0.1:7001", "acc-1"},
           // A node added to the list, first, and not known yet.
           Case{"127.0.0.1:7002,127.0.0.1:7000", "acc-1"},
           Case{"127.0.0.1:9000", "acc-2"},
           Case{"127.0.0.1:7002", ""},
           Case{"localhost:7000", ""},
       })
    EXPECT_EQ(account(c.service), c.account) << c.service;
  EXPECT_EQ(CredentialFile(path()).read("127.0.0.1:7000")->secret, "s-1");

  struct stat info {};
  ASSERT_EQ(::stat(path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CredentialFileTest, AFileOfOlderHostsKeyedByTheWholeListIsStillRead) {
  writeRaw(R"({"127.0.0.1:7000,127.0.0.1:7001":{"account":"old","credential":"s"}})");
  EXPECT_EQ(account("127.0.0.1:7000,127.0.0.1:7001"), "old");
  // Written again, the account is kept under each address from then on.
  ASSERT_TRUE(CredentialFile(path()).write("127.0.0.1:7000,127.0.0.1:7001", {"old", "s"}));
  EXPECT_EQ(account("127.0.0.1:7001"), "old");
}

TEST_F(CredentialFileTest, BrokenFilesAndEntriesReadAsNone) {
  for (const char* text : {
           "",
           "not json",
           "[1,2]",
           R"({"127.0.0.1:7000":"acc"})",
           R"({"127.0.0.1:7000":{"account":7,"credential":"s"}})",
           R"({"127.0.0.1:7000":{"account":"","credential":"s"}})",
       }) {
    writeRaw(text);
    EXPECT_EQ(account("127.0.0.1:7000"), "") << text;
  }
  // A broken entry of the first address does not hide a good one of the next.
  writeRaw(R"({"127.0.0.1:7000":{"account":7},"127.0.0.1:7001":{"account":"a","credential":"s"}})");
  EXPECT_EQ(account("127.0.0.1:7000,127.0.0.1:7001"), "a");
}

}  // namespace
