// The quoted includes of the repository's sources, each mapped to the file it names, and
// the folder graph they make: a folder points at every other folder it includes from, a
// subfolder counting as a folder of its own. Paths are relative to the repository root
// with "/" between parts ("src/core/util/kvutils.h").
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tree {

struct Include {
  std::string file;    // the including file
  int line = 0;        // 1-based
  std::string text;    // as written between the quotes
  std::string target;  // the file it names; empty when no such file exists
};

// Every quoted include of the .h and .cpp files under the given folders of `repository`, in
// file order. A name is looked up as the build looks it up: beside the including file,
// then under src/, then from the repository root.
std::vector<Include> readIncludes(const std::filesystem::path& repository,
                                  const std::vector<std::string>& folders);

// "src/core/util" for "src/core/util/kvutils.h".
std::string folderOf(const std::string& path);

// One edge of a cycle: folder `from` includes from folder `to`, `include` being one
// include that does it.
struct FolderEdge {
  std::string from;
  std::string to;
  Include include;
};

// A cycle among the folders whose files lie under one of the `within` prefixes ("src/"),
// edge after edge, the last leading back to the first; empty when there is none. Includes
// that leave those prefixes are not followed.
std::vector<FolderEdge> findFolderCycle(const std::vector<Include>& includes,
                                        const std::vector<std::string>& within);

// One line per edge, with the include that makes it: what a failing check prints.
std::string describeCycle(const std::vector<FolderEdge>& cycle);

}  // namespace tree
