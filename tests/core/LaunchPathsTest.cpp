/*
 * Checks that absolutePath puts relative folders under the working folder and tidies dots and
 * doubled slashes, while an empty path stays empty.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core/launch/LaunchPaths.h"

namespace {

// Empty when getcwd fails, which the test rules out before building expectations on it.
std::string workingFolder() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

TEST(LaunchPathsTest, FoldersBecomeAbsoluteAgainstTheWorkingFolder) {
  const std::string cwd = workingFolder();
  ASSERT_FALSE(cwd.empty());
  struct Case {
    std::string given;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"data", cwd + "/data"},
      {"rel/path/", cwd + "/rel/path/"},
      {"./a/../b", cwd + "/b"},
      {"/abs/./x//y", "/abs/x/y"},
      {"/", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(selvo::absolutePath(c.given), c.expected);
  }
}

}  // namespace
