/*
 * Keeps credentials in one JSON object whose keys are service addresses. Reading and writing both
 * split the service text with addressKeys, so they agree on the keys, and both load the whole file
 * afresh each time. A write changes the loaded object and puts a complete new file in place of the
 * old one.
 */
#include "apps/playclient/CredentialFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "apps/playclient/ServiceAddress.h"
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
  // A failed parse may have touched the value, so it is reset. A file that cannot be parsed thus
  // counts as empty, and the next write replaces it with the new entries alone.
  if (!proto::parseJsonObject(text.str(), all)) all = Json::Value(Json::objectValue);
  return all;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // One write may take fewer bytes than asked: if 60 of 100 go out, the next round starts at
    // byte 60 with 40 left.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Each address of the service on its own, in the list's order; text that is no list of
// addresses is its own one key.
std::vector<std::string> addressKeys(const std::string& service) {
  ServiceAddress address;
  if (!parseServiceAddress(service, address)) return {service};
  std::vector<std::string> keys;
  for (const ServiceEndpoint& endpoint : address.endpoints()) keys.push_back(endpoint.text());
  return keys;
}

std::optional<Credential> entryOf(const Json::Value& all, const std::string& key) {
  if (!all.isMember(key)) return std::nullopt;
  const Json::Value& entry = all[key];
  const auto account = proto::stringField(entry, "account");
  const auto secret = proto::stringField(entry, "credential");
  if (!account || !secret || account->empty() || secret->empty()) return std::nullopt;
  return Credential{*account, *secret};
}

}  // namespace

std::optional<Credential> CredentialFile::read(const std::string& service) const {
  const Json::Value all = readAll(m_path);
  for (const std::string& key : addressKeys(service))
    if (auto credential = entryOf(all, key)) return credential;
  return entryOf(all, service);
}

bool CredentialFile::write(const std::string& service, const Credential& credential) const {
  Json::Value all = readAll(m_path);
  Json::Value entry(Json::objectValue);
  entry["account"] = credential.account;
  entry["credential"] = credential.secret;
  // For "a:1,b:2" the same entry goes under "a:1" and under "b:2".
  for (const std::string& key : addressKeys(service)) all[key] = entry;
  const std::string temporary = m_path + ".new";
  ::unlink(temporary.c_str());
  // O_EXCL refuses an existing name, so a temporary left by an earlier run has to be unlinked
  // first.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The data is synced before the rename, so the final name does not come to stand for contents
  // not yet on disk.
  const bool written = writeAll(fd, proto::compactJson(all)) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), m_path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace selvo::playclient
