// Finding and reading resource files. Relative names are looked up in each search
// path in order (the resource root first, then the folders added at launch); the
// writable folder holds settings, saves and downloads.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

class FileUtils {
 public:
  static FileUtils* getInstance();
  static void destroyInstance();

  // Search paths are kept with a trailing "/". Relative paths are taken under the root.
  void setResourceRoot(const std::string& root);
  const std::string& getResourceRoot() const { return root_; }
  void setSearchPaths(const std::vector<std::string>& paths);
  // Appends (or puts right after the root); a path already present stays where it is.
  void addSearchPath(const std::string& path, bool front = false);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

  // The first existing "<search path><name>" in search-path order; an absolute path is
  // taken as it is. Empty when nothing exists.
  std::string fullPathForFilename(const std::string& filename) const;
  bool isFileExist(const std::string& filename) const;
  bool isAbsolutePath(const std::string& path) const;

  // Whole-file reads are for resources, settings and saves; anything larger is not one of
  // ours, and reading it whole would cost the game its memory and its start.
  static constexpr size_t kMaxReadBytes = 8 * 1024 * 1024;

  // Why a whole-file read gave what it gave; callers that must not replace a file they
  // could not read (settings, saves) tell kMissing from the others.
  enum class ReadStatus { kRead, kMissing, kNotAFile, kTooLarge, kUnreadable };
  // Reads the whole file into out (emptied unless kRead).
  ReadStatus readWholeFile(const std::string& filename, std::vector<unsigned char>& out) const;
  // The same for a full path, outside the search paths, with the caller's cap.
  static ReadStatus readPath(const std::string& fullPath, size_t limit,
                             std::vector<unsigned char>& out);

  // Whole-file reads; empty when the file cannot be read, is not a regular file or holds
  // more than kMaxReadBytes.
  std::string getStringFromFile(const std::string& filename) const;
  std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
  // An XML property list whose root is a dictionary; empty on any error.
  ValueMap getValueMapFromFile(const std::string& filename) const;
  ValueMap getValueMapFromData(const char* data, size_t size) const;
  // Writes atomically (temporary file, fsync, rename). False on any error, and then
  // the previous file is untouched.
  bool writeStringToFile(const std::string& content, const std::string& fullPath) const;
  bool writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const;
  // The temporary file a write of `fullPath` by this process goes through.
  static std::string temporaryPathFor(const std::string& fullPath);
  // Keeps a file that does not read beside itself as "<file>.damaged-YYYYMMDD-HHMMSS"
  // (with "-2", "-3", ... when that name is taken; an earlier copy is never replaced),
  // so the next write cannot destroy it. The copy's full path, or empty on failure.
  std::string keepAside(const std::string& fullPath) const;
  // Removes "<file>.tmp-<pid>" files in `folder` left by processes that no longer run
  // (a write cut short by a kill); another running process's file stays. Meant for the
  // start, before this process writes: its own pid's files count as stale too (a pid
  // reused from a killed process). How many were removed.
  int removeStaleTemporaryFiles(const std::string& folder) const;

  // With a trailing "/"; created on first use. Default $XDG_DATA_HOME/selvo
  // (or ~/.local/share/selvo).
  std::string getWritablePath() const;
  void setWritablePath(const std::string& path);
  bool createDirectory(const std::string& path) const;
  bool removeFile(const std::string& path) const;

 private:
  FileUtils();
  std::string resolveSearchPath(const std::string& path) const;
  void rebuildSearchPaths();

  std::string root_;
  // The paths as the caller gave them; searchPaths_ is rebuilt from them and the root.
  std::vector<std::string> addedPaths_;
  std::vector<std::string> searchPaths_;
  mutable std::unordered_map<std::string, std::string> foundPaths_;
  std::string writablePath_;
};

}  // namespace engine
