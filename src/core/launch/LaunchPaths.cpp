#include "core/launch/LaunchPaths.h"

#include <filesystem>
#include <system_error>

namespace selvo {

std::string absolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // Without a working folder there is nothing better than the path as given.
  if (error) return path;
  return absolute.lexically_normal().string();
}

}  // namespace selvo
