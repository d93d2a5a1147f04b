// Asynchronous HTTP(S) GETs. Transfers run with libcurl on one worker thread; each
// completion is posted to the director's scheduler and so runs on the main thread in
// the next frame. Only http and https are allowed, redirects are followed (at most 5),
// and bodies larger than kMaxBodyBytes fail. At most kMaxTransfers run at a time (each
// holds a socket and a body buffer); the others wait in order, and a request beyond
// kMaxWaiting waiting ones fails at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/network/HttpRequest.h"

namespace engine {

class Scheduler;

class HttpClient {
 public:
  static constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;
  static constexpr long kConnectTimeoutMs = 10000;
  static constexpr long kTotalTimeoutMs = 30000;
  static constexpr long kMaxRedirects = 5;
  static constexpr size_t kMaxTransfers = 4;
  static constexpr size_t kMaxWaiting = 256;

  static HttpClient* getInstance();
  // Stops the worker; transfers still running and completions not yet run are dropped.
  static void destroyInstance();

  // Call on the main thread. The completion always runs, unless the client is destroyed first.
  void send(HttpRequest request);

 private:
  struct Transfer;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void run();
  void start(std::unique_ptr<Transfer> transfer);
  // The number of transfers that ended.
  size_t finishTransfers();
  void fail(Transfer& transfer, const std::string& error);
  void post(HttpResponse response, HttpRequest::Completion completion);
  void trackScheduler();

  // libcurl's multi handle (CURLM), shared by every transfer.
  void* multi_ = nullptr;
  std::thread worker_;
  std::mutex queueMutex_;
  bool stopping_ = false;
  std::deque<std::unique_ptr<Transfer>> queued_;
  // Touched only by the worker while it runs, freed on the main thread after it stops.
  std::unordered_map<void*, std::unique_ptr<Transfer>> running_;
  // Guards scheduler_ against the worker; never held while user code runs.
  std::mutex schedulerMutex_;
  // Retained, so it stays valid for the worker even if the director lets it go.
  Scheduler* scheduler_ = nullptr;
  // Cleared on destroy so completions already posted do not run.
  std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace engine
