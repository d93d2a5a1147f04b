/*
 * Maps the outcome of a size-limited FileUtils read to a StoredFile state, copying the bytes only
 * on success; in the other states `bytes` stays empty.
 */
#include "engine/platform/StoredFile.h"

#include <vector>

#include "engine/platform/FileUtils.h"

namespace engine {

StoredFile readStoredFile(const std::string& fullPath) {
  using Status = FileUtils::ReadStatus;
  std::vector<unsigned char> bytes;
  StoredFile file;
  switch (FileUtils::readPath(fullPath, StoredFile::kMaxBytes, bytes)) {
    case Status::kRead:
      file.state = StoredFile::State::Read;
      file.bytes.assign(bytes.begin(), bytes.end());
      break;
    case Status::kMissing: file.state = StoredFile::State::Missing; break;
    case Status::kTooLarge: file.state = StoredFile::State::TooLarge; break;
    // A folder and a failed read share one state: something is there, so it must not count as
    // Missing.
    case Status::kNotAFile:
    case Status::kUnreadable: file.state = StoredFile::State::Unreadable; break;
  }
  return file;
}

}  // namespace engine
