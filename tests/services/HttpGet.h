// One HTTP GET on 127.0.0.1 for the tests of the service's pages: the status and the
// body, read until the server closes; every wait bounded.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace playd_test {

// A status of 0 means that no HTTP/1.0 status line was read, for instance because the connection
// failed.
struct HttpAnswer {
  int status = 0;
  std::string body;
};

inline HttpAnswer httpGet(unsigned short port, const std::string& target) {
  HttpAnswer answer;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return answer;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string response;
  const std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    // One deadline for the whole response: the time left is worked out again on each pass, so a
    // server sending a little at a time cannot stretch it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd waiting{fd, POLLIN, 0};
      // The time left is tested first because poll() takes a negative timeout as waiting without
      // end.
      if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[4096];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      // Zero is the server closing, the normal end of the answer; an error ends reading too and
      // keeps what has arrived.
      if (n <= 0) break;
      response.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  // The prefix is 9 characters long; for "HTTP/1.0 200 OK" atoi reads 200 and stops at the space.
  if (response.compare(0, 9, "HTTP/1.0 ") == 0) answer.status = std::atoi(response.c_str() + 9);
  const std::size_t bodyStart = response.find("\r\n\r\n");
  if (bodyStart != std::string::npos) answer.body = response.substr(bodyStart + 4);
  return answer;
}

}  // namespace playd_test
