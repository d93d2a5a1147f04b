#include "apps/playclient/CredentialFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "services/protocol/FrameReader.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"

namespace selvo::playclient {

namespace proto = selvo::protocol;

namespace {

Json::Value readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Json::Value all(Json::objectValue);
  if (!in) return all;
  std::ostringstream text;
  text << in.rdbuf();
  if (!proto::parseJsonObject(text.str(), all)) all = Json::Value(Json::objectValue);
  return all;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<Credential> CredentialFile::read(const std::string& service) const {
  const Json::Value all = readAll(m_path);
  const Json::Value& entry = all[service];
  const auto account = proto::stringField(entry, "account");
  const auto secret = proto::stringField(entry, "credential");
  if (!account || !secret || account->empty() || secret->empty()) return std::nullopt;
  return Credential{*account, *secret};
}

bool CredentialFile::write(const std::string& service, const Credential& credential) const {
  Json::Value all = readAll(m_path);
  Json::Value entry(Json::objectValue);
  entry["account"] = credential.account;
  entry["credential"] = credential.secret;
  all[service] = entry;
  const std::string temporary = m_path + ".new";
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = writeAll(fd, proto::compactJson(all)) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), m_path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace selvo::playclient
