// A tiny HTTP server on 127.0.0.1 for tests: one thread answers each connection with
// the body set for the request's path (200), or 404 when none is set.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace selvo {

class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool ok() const { return m_port != 0; }
  std::string url(const std::string& path) const;
  void setBody(const std::string& path, std::string body);
  // Answers every path that has no body of its own and ends with `suffix`.
  void setFallback(const std::string& suffix, std::string body);
  // The request paths as they arrived, in order.
  std::vector<std::string> requests() const;

 private:
  void serve();
  std::string answerFor(const std::string& path);

  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  mutable std::mutex m_mutex;
  std::map<std::string, std::string> m_bodies;
  std::string m_fallbackSuffix;
  std::string m_fallbackBody;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};

}  // namespace selvo
