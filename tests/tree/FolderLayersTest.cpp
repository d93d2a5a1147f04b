// The folders of the game and its hosts stand in layers: no two include each other, even
// through others, and the engine and the game never reach up into the hosts or the tests.
// (The engine's own subfolders are left out of the cycle check: scene and action, event
// and platform need each other.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TemporaryDirectory.h"
#include "tests/tree/IncludeGraph.h"

namespace {

using tree::FolderEdge;
using tree::Include;

// The closing slash keeps a sibling such as "srcold/" from matching "src/". With "engine/" absent,
// edges into or out of the engine are left out of the cycle check.
const std::vector<std::string> kGameAndHosts = {"src/", "apps/"};

// Scans the source tree on the first call and keeps the list for the whole process, so the tests
// below share one read. The tests' own files are not scanned as includers.
const std::vector<Include>& repositoryIncludes() {
  static const std::vector<Include> includes =
      tree::readIncludes(SELVO_SOURCE_DIR, {"src", "apps", "engine"});
  return includes;
}

std::string where(const Include& include) {
  return include.file + ":" + std::to_string(include.line) + " includes \"" + include.text + "\"";
}

bool startsWith(const std::string& text, const std::string& prefix) {
  // A text shorter than the prefix compares unequal, so an empty target matches no folder.
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Guards the other checks against passing on nothing: with a wrong source path the list would be
// empty, and no cycle or forbidden include could turn up in it. Each root must give at least one
// include that was resolved to a file.
TEST(FolderLayersTest, ReadsTheGameTheHostsAndTheEngine) {
  for (const char* folder : {"src/", "apps/", "engine/"}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(std::any_of(repositoryIncludes().begin(), repositoryIncludes().end(),
                            [&](const Include& include) {
                              return startsWith(include.file, folder) && !include.target.empty();
                            }));
  }
}

// The cycle and layer checks pass over an include without a target, so an unresolved name could
// hide a link between folders. All such names are gathered first and reported in one failure.
TEST(FolderLayersTest, EveryQuotedIncludeNamesAFileOfTheRepository) {
  std::string unknown;
  for (const Include& include : repositoryIncludes())
    if (include.target.empty()) unknown += "  " + where(include) + "\n";
  EXPECT_TRUE(unknown.empty()) << "Includes that name no file, so no folder:\n" << unknown;
}

TEST(FolderLayersTest, TheFoldersOfTheGameAndTheHostsIncludeEachOtherInNoCycle) {
  const std::vector<FolderEdge> cycle = tree::findFolderCycle(repositoryIncludes(), kGameAndHosts);
  EXPECT_TRUE(cycle.empty()) << "These folders include each other in a cycle:\n"
                             << tree::describeCycle(cycle)
                             << "Move a file to the layer it belongs to, or open the higher "
                                "screen through the screen routes, so one of these goes.";
}

TEST(FolderLayersTest, NoLayerIncludesFromTheLayersAboveIt) {
  // Each pair is an including prefix and a prefix it must not reach. The game may include the
  // engine, and the hosts may include both, so those pairs are not listed.
  const std::vector<std::pair<std::string, std::string>> forbidden = {
      {"src/", "apps/"},     {"src/", "tests/"},  {"engine/", "apps/"},
      {"engine/", "tests/"}, {"engine/", "src/"},
  };
  std::string found;
  for (const Include& include : repositoryIncludes()) {
    for (const auto& [from, to] : forbidden) {
      if (startsWith(include.file, from) && startsWith(include.target, to))
        found += "  " + where(include) + "\n";
    }
  }
  EXPECT_TRUE(found.empty()) << "Includes from a layer above:\n" << found;
}

// One source file of a made-up repository: its path below the root and its full text.
struct File {
  std::string path;
  std::string text;
};

// Runs the real reader and search over files written to a temporary root. The folder is deleted on
// return, which is fine for the result because the edges hold strings and not open files. A root
// folder that a case leaves out, such as engine/, simply yields no sources.
std::vector<FolderEdge> cycleIn(const std::vector<File>& files) {
  TemporaryDirectory root;
  for (const File& file : files) root.write(file.path, file.text);
  return tree::findFolderCycle(tree::readIncludes(root.path(), {"src", "apps", "engine"}),
                               kGameAndHosts);
}

TEST(FolderLayersTest, NamesEachFolderOfACycleWithTheIncludeThatLinksIt) {
  const std::vector<FolderEdge> cycle = cycleIn({
      {"src/a/A.h", "#pragma once\n#include \"b/B.h\"\n"},
      {"src/b/B.h", "#pragma once\n"},
      {"src/b/B.cpp", "#include \"b/B.h\"\n\n  #  include \"c/C.h\"\n"},
      {"src/c/C.h", "#pragma once\n"},
      {"src/c/C.cpp", "#include \"a/A.h\"\n"},
  });
  ASSERT_EQ(cycle.size(), 3u) << tree::describeCycle(cycle);
  EXPECT_EQ(tree::describeCycle(cycle),
            "  src/a -> src/b: src/a/A.h:2 includes \"b/B.h\"\n"
            "  src/b -> src/c: src/b/B.cpp:3 includes \"c/C.h\"\n"
            "  src/c -> src/a: src/c/C.cpp:1 includes \"a/A.h\"\n");
}

TEST(FolderLayersTest, TellsACycleFromALayering) {
  // The name labels a failure through SCOPED_TRACE; the flag tells whether a cycle must be found.
  struct Case {
    const char* name;
    std::vector<File> files;
    bool cycle;
  };
  // Two cases hinge on how names resolve. "Near.h" must be taken from src/a, beside its includer;
  // taken from src/ it would link src/a to src and close a cycle. In the last case the commented
  // include does not start with "#" and Gone.h does not exist, so just the link from src/b to
  // src/a is left.
  const std::vector<Case> cases = {
      {"a subfolder below its folder",
       {{"src/core/App.cpp", "#include \"core/util/Text.h\"\n"},
        {"src/core/util/Text.h", "#pragma once\n"},
        {"src/core/util/Text.cpp", "#include \"core/util/Text.h\"\n"}},
       false},
      {"a subfolder that reaches back into its folder",
       {{"src/core/App.h", "#pragma once\n"},
        {"src/core/App.cpp", "#include \"core/util/Text.h\"\n"},
        {"src/core/util/Text.h", "#pragma once\n"},
        {"src/core/util/Text.cpp", "#include \"core/App.h\"\n"}},
       true},
      {"a name found beside the including file",
       {{"src/a/A.h", "#pragma once\n#include \"Near.h\"\n"},
        {"src/a/Near.h", "#pragma once\n"},
        {"src/Near.h", "#pragma once\n#include \"a/A.h\"\n"}},
       false},
      {"a host and the game",
       {{"apps/sim/Host.h", "#pragma once\n#include \"game/Play.h\"\n"},
        {"src/game/Play.h", "#pragma once\n#include \"apps/sim/Host.h\"\n"}},
       true},
      {"the engine's own folders, outside the check",
       {{"engine/scene/Node.h", "#pragma once\n#include \"engine/action/Action.h\"\n"},
        {"engine/action/Action.h", "#pragma once\n#include \"engine/scene/Node.h\"\n"}},
       false},
      {"includes in comments and of missing files",
       {{"src/a/A.h", "#pragma once\n// #include \"b/B.h\"\n#include \"b/Gone.h\"\n"},
        {"src/b/B.h", "#pragma once\n#include \"a/A.h\"\n"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<FolderEdge> cycle = cycleIn(c.files);
    EXPECT_EQ(!cycle.empty(), c.cycle) << tree::describeCycle(cycle);
  }
}

}  // namespace
