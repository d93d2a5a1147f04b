/*
 * Serves prepared HTTP answers on a loopback port from a thread of its own. The constructor opens
 * the port and starts serve(), which takes one connection at a time, reads the request head, notes
 * the path and sends the matching body or a 404. Tests may change the answers and read the noted
 * paths meanwhile, so m_mutex guards the bodies, the fallback and the request list.
 */
#include "tests/screens/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace selvo {

namespace {

// Reads up to the end of the request head and returns the path of its first line.
std::string requestPath(int client) {
  std::string head;
  char buffer[1024];
  while (head.find("\r\n\r\n") == std::string::npos) {
    pollfd ready{client, POLLIN, 0};
    // A client silent for five seconds is given up, as it would otherwise block the only serving
    // thread.
    if (poll(&ready, 1, 5000) <= 0) break;
    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, n);
  }
  // In "GET /a.png HTTP/1.1" the spaces are at 3 and 10, so six characters from 4 on are the path.
  const size_t start = head.find(' ');
  const size_t end = head.find(' ', start + 1);
  if (start == std::string::npos || end == std::string::npos) return "";
  return head.substr(start + 1, end - start - 1);
}

void sendAll(int client, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL turns a closed connection into an error return; without it SIGPIPE could end
    // the whole test process. A send may also take only part of the data, hence the loop.
    const ssize_t n = send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += n;
  }
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
  m_listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  // The port stays 0, so the system picks a free one and getsockname() tells which.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(m_listener, 16) != 0 ||
      getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return;
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  m_stop = true;
  // serve() notices the flag within its 20 ms wait. The listener is closed only after the join, so
  // the thread does not use a closed descriptor.
  if (m_thread.joinable()) m_thread.join();
  if (m_listener >= 0) close(m_listener);
}

std::string LocalHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LocalHttpServer::setBody(const std::string& path, std::string body) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bodies[path] = std::move(body);
}

void LocalHttpServer::setFallback(const std::string& suffix, std::string body) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_fallbackSuffix = suffix;
  m_fallbackBody = std::move(body);
}

std::vector<std::string> LocalHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

std::string LocalHttpServer::answerFor(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_requests.push_back(path);
  auto found = m_bodies.find(path);
  // An empty suffix switches the fallback off, and the size check keeps the subtraction from
  // wrapping. For "/img/a.png" and ".png" the comparison starts at 10 - 4 = 6.
  const bool fallback = !m_fallbackSuffix.empty() && path.size() >= m_fallbackSuffix.size() &&
                        path.compare(path.size() - m_fallbackSuffix.size(), m_fallbackSuffix.size(),
                                     m_fallbackSuffix) == 0;
  if (found == m_bodies.end() && !fallback)
    return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  const std::string& body = found != m_bodies.end() ? found->second : m_fallbackBody;
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

void LocalHttpServer::serve() {
  while (!m_stop) {
    pollfd ready{m_listener, POLLIN, 0};
    if (poll(&ready, 1, 20) <= 0) continue;
    const int client = accept(m_listener, nullptr, nullptr);
    if (client < 0) continue;
    sendAll(client, answerFor(requestPath(client)));
    close(client);
  }
}

}  // namespace selvo
