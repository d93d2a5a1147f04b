/*
 * Checks the file's permission bits, then reads key=value lines into the settings, requiring a
 * token or a user.
 */
#include "services/playd/cluster/NatsCredentials.h"

#include <sys/stat.h>

#include <fstream>

namespace selvo::playd {

namespace {
constexpr std::size_t kMaxLineBytes = 4096;
}  // namespace

bool readNatsCredentials(const std::string& path, NatsSettings& settings, std::string& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = "cannot read " + path;
    return false;
  }
  // Any group or other bit refuses the file, not just read: 0610 fails, 0400 passes.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    error = path + " may be read by others: make it mode 0600";
    return false;
  }
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    // An overlong line ends the reading but keeps the settings taken so far.
    if (line.size() > kMaxLineBytes) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // Splits at the first equals sign, so a value may contain more: key=a=b gives a=b.
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "token")
      settings.token = value;
    else if (key == "user")
      settings.user = value;
    else if (key == "password")
      settings.password = value;
  }
  if (settings.token.empty() && settings.user.empty()) {
    error = path + " holds neither token= nor user=";
    return false;
  }
  return true;
}

}  // namespace selvo::playd
