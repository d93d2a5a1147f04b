// A scratch folder for one fuzzing process, in memory when the machine has /dev/shm (the
// targets write a file per input), removed with everything in it when the process ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace selvo::fuzz {

class FuzzFolder {
 public:
  FuzzFolder() {
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/selvo-fuzz-XXXXXX";
    if (mkdtemp(pattern.data())) m_path = pattern + "/";
  }
  ~FuzzFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  // With a trailing "/"; empty when no folder could be made.
  const std::string& path() const { return m_path; }

  // Writes bytes to name inside the folder (sub-folders are made); false on failure.
  bool write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    if (m_path.empty()) return false;
    const std::filesystem::path file = m_path + name;
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
  }

 private:
  std::string m_path;
};

}  // namespace selvo::fuzz
