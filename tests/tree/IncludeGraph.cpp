/*
 * Turns source text into a list of resolved includes, folds that list into a graph of folders and
 * searches the graph for a cycle. readIncludes does the disk work; findFolderCycle and
 * describeCycle need nothing but the list and edges handed to them. Sources are sorted and the
 * graph is kept in ordered maps, so an unchanged tree gives the same cycle and the same text on
 * each run.
 */
#include "tests/tree/IncludeGraph.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace tree {

namespace fs = std::filesystem;

namespace {

bool isSource(const fs::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".h" || extension == ".cpp";
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The name between the quotes of `#include "name"`; nothing for any other line.
std::optional<std::string> quotedInclude(const std::string& line) {
  static const std::string kDirective = "include";
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return std::nullopt;
  // Blanks may stand on both sides of the "#", as the preprocessor allows.
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, kDirective.size(), kDirective) != 0)
    return std::nullopt;
  // Whatever follows the word must be a quote, which drops <...> names and words such as
  // include_next.
  at = line.find_first_not_of(" \t", at + kDirective.size());
  if (at == std::string::npos || line[at] != '"') return std::nullopt;
  const size_t end = line.find('"', at + 1);
  if (end == std::string::npos) return std::nullopt;
  // For `#include "b/B.h"` the quotes are at 9 and 15, giving the 5 characters from 10 on.
  return line.substr(at + 1, end - at - 1);
}

// Works on the text of the path alone. Normalising turns src/a/../b/B.h into src/b/B.h, so one
// folder does not appear under two names in the graph.
std::string relativeTo(const fs::path& root, const fs::path& path) {
  return path.lexically_normal().lexically_relative(root).generic_string();
}

std::string resolve(const fs::path& root, const fs::path& includer, const std::string& text) {
  // The first base that has the file wins, so this order decides which of two files with the same
  // name is meant.
  for (const fs::path& base : {includer.parent_path(), root / "src", root}) {
    std::error_code error;
    const fs::path candidate = base / text;
    if (fs::is_regular_file(candidate, error)) return relativeTo(root, candidate);
  }
  return {};
}

std::vector<fs::path> sourcesUnder(const fs::path& folder) {
  std::vector<fs::path> sources;
  std::error_code error;
  // The error_code overloads make a missing folder an empty list instead of an exception.
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error) && isSource(it->path())) sources.push_back(it->path());
  }
  // Directory order is unspecified. Sorting fixes which include comes first and so which one
  // represents an edge.
  std::sort(sources.begin(), sources.end());
  return sources;
}

bool isWithin(const std::string& path, const std::vector<std::string>& prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [&](const std::string& prefix) { return startsWith(path, prefix); });
}

using FolderGraph = std::map<std::string, std::map<std::string, Include>>;

// Maps an including folder to the folders it reaches, each with one include as evidence.
FolderGraph folderGraph(const std::vector<Include>& includes,
                        const std::vector<std::string>& within) {
  FolderGraph graph;
  for (const Include& include : includes) {
    if (include.target.empty() || !isWithin(include.file, within) ||
        !isWithin(include.target, within))
      continue;
    const std::string from = folderOf(include.file);
    const std::string to = folderOf(include.target);
    // Includes inside one folder make no edge, and emplace keeps the first include found for a
    // pair of folders.
    if (from != to) graph[from].emplace(to, include);
  }
  return graph;
}

// Depth first; a folder met again while it is still on the path closes a cycle.
class CycleSearch {
 public:
  explicit CycleSearch(const FolderGraph& graph) : m_graph(graph) {}

  std::vector<FolderEdge> run() {
    // Tries each folder as a start, since the graph may fall into separate parts. A visit that
    // finds nothing pops all it pushed, so the path is empty again for the next start.
    for (const auto& [folder, edges] : m_graph) {
      if (m_state[folder] == State::kUnseen && visit(folder)) break;
    }
    return m_cycle;
  }

 private:
  // kUnseen must stay first: m_state[folder] creates missing entries with the value zero.
  enum class State { kUnseen, kOnPath, kDone };

  bool visit(const std::string& folder) {
    m_state[folder] = State::kOnPath;
    // A folder that is included but includes no other has no entry here and is done at once.
    const auto found = m_graph.find(folder);
    if (found != m_graph.end()) {
      for (const auto& [to, include] : found->second) {
        // Pushed before the test, so the edge that closes the cycle is part of the path when it is
        // cut.
        m_path.push_back({folder, to, include});
        if (m_state[to] == State::kOnPath) {
          closeCycleAt(to);
          return true;
        }
        // A folder marked kDone led to no cycle and is not walked again.
        if (m_state[to] == State::kUnseen && visit(to)) return true;
        m_path.pop_back();
      }
    }
    m_state[folder] = State::kDone;
    return false;
  }

  // Cuts off the way into the cycle: with the path p -> q, q -> r, r -> q and folder q, the edge p
  // -> q is dropped and the other two remain.
  void closeCycleAt(const std::string& folder) {
    auto first = std::find_if(m_path.begin(), m_path.end(),
                              [&](const FolderEdge& edge) { return edge.from == folder; });
    m_cycle.assign(first, m_path.end());
  }

  // Held by reference, so the graph must outlive the search. In findFolderCycle the temporary
  // lasts until run() has returned.
  const FolderGraph& m_graph;
  std::map<std::string, State> m_state;
  std::vector<FolderEdge> m_path;
  std::vector<FolderEdge> m_cycle;
};

}  // namespace

std::vector<Include> readIncludes(const fs::path& repository,
                                  const std::vector<std::string>& folders) {
  fs::path root = repository.lexically_normal();
  // Removes a trailing slash, so "/tmp/x/" and "/tmp/x" give the same root.
  if (!root.has_filename()) root = root.parent_path();
  std::vector<Include> includes;
  for (const std::string& folder : folders) {
    for (const fs::path& source : sourcesUnder(root / folder)) {
      std::ifstream in(source);
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::optional<std::string> text = quotedInclude(line);
        if (!text) continue;
        includes.push_back({relativeTo(root, source), number, *text, resolve(root, source, *text)});
      }
    }
  }
  return includes;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // A file directly in the root has the empty string as its folder.
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<FolderEdge> findFolderCycle(const std::vector<Include>& includes,
                                        const std::vector<std::string>& within) {
  return CycleSearch(folderGraph(includes, within)).run();
}

std::string describeCycle(const std::vector<FolderEdge>& cycle) {
  std::ostringstream out;
  for (const FolderEdge& edge : cycle) {
    out << "  " << edge.from << " -> " << edge.to << ": " << edge.include.file << ":"
        << edge.include.line << " includes \"" << edge.include.text << "\"\n";
  }
  return out.str();
}

}  // namespace tree
