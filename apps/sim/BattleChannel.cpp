#include "apps/sim/BattleChannel.h"

#include <unistd.h>

#include <cerrno>

#include "core/util/JsonAccess.h"

namespace selvo {

namespace {

// A set-up message, every block of a layout in styled JSON, is a few kilobytes.
constexpr size_t kReadChunk = 65536;

}  // namespace

BattleChannel::BattleChannel(int readFd, int writeFd) : m_readFd(readFd), m_writeFd(writeFd) {}

BattleChannel::~BattleChannel() { close(); }

void BattleChannel::close() {
  if (m_readFd >= 0) ::close(m_readFd);
  if (m_writeFd >= 0) ::close(m_writeFd);
  m_readFd = m_writeFd = -1;
}

bool BattleChannel::send(const Json::Value& message) {
  if (m_writeFd < 0) return false;
  // The fast writer escapes line breaks inside texts, so one object is one line.
  const std::string line = Json::FastWriter().write(message);
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(m_writeFd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool BattleChannel::receive(Json::Value& message) {
  if (m_readFd < 0) return false;
  size_t end;
  while ((end = m_buffer.find('\n')) == std::string::npos) {
    char chunk[kReadChunk];
    const ssize_t n = ::read(m_readFd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    m_buffer.append(chunk, static_cast<size_t>(n));
  }
  const std::string line = m_buffer.substr(0, end);
  m_buffer.erase(0, end + 1);
  return json::parse(line, message) && message.isObject();
}

}  // namespace selvo
