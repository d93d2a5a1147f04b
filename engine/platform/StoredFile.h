// Reads a file the game keeps for itself (settings, save) and says why it could not,
// so a file that is there but unreadable is never taken for a fresh installation.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct StoredFile {
  enum class State {
    Missing,     // nothing there: a fresh installation
    Read,        // the bytes are in `bytes`
    Unreadable,  // something is there (a file we may not read, a folder, a failing disk)
    TooLarge,    // bigger than any file of ours can be: damaged
  };
  // Far beyond any settings store or save file the game writes.
  static constexpr size_t kMaxBytes = 16u << 20;

  State state = State::Missing;
  std::string bytes;
};

StoredFile readStoredFile(const std::string& fullPath);

}  // namespace engine
