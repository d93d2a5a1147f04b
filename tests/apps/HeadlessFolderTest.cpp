// The headless host's throwaway folder: made where it is asked (the all-stages run asks for
// memory), else in the system's temporary folder, removed when the host ends; and with no
// folder at all the game does not start, for it would write into the player's own folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "apps/sim/HeadlessHost.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

bool isUnder(const std::string& path, const fs::path& parent) {
  const fs::path relative = fs::path(path).lexically_relative(parent);
  return !relative.empty() && *relative.begin() != "..";
}

TEST(HeadlessFolderTest, TheFolderIsMadeWhereAskedElseInTheSystemsAndRemovedAtTheEnd) {
  const TemporaryDirectory asked;
  ASSERT_FALSE(asked.path().empty());
  const fs::path system = fs::temp_directory_path();
  struct Case {
    std::string parent;
    fs::path expected;
  };
  for (const Case& c : {Case{asked.path(), asked.path()}, Case{asked.path() + "missing", system},
                        Case{"", system}}) {
    std::string folder;
    {
      selvo::HeadlessOptions options;
      options.temporaryParent = c.parent;
      selvo::HeadlessHost host(options);
      ASSERT_TRUE(host.launch()) << c.parent;
      folder = host.dataDir();
      EXPECT_TRUE(isUnder(folder, c.expected)) << folder << " for " << c.parent;
      EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
    EXPECT_FALSE(fs::exists(folder)) << folder;
  }
}

TEST(HeadlessFolderTest, WithNoFolderToMakeTheGameDoesNotStart) {
  const TemporaryDirectory player;
  ASSERT_FALSE(player.path().empty());
  const ScopedVariable ownFolder("XDG_DATA_HOME", player.path());
  const ScopedVariable temporary("TMPDIR", player.path() + "missing");
  selvo::HeadlessOptions options;
  options.temporaryParent = player.path() + "missing-too";
  selvo::HeadlessHost host(options);
  EXPECT_FALSE(host.launch());
  EXPECT_TRUE(fs::is_empty(player.path()));
}

}  // namespace
