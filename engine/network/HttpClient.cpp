/*
 * Hands requests from the main thread to a single worker, which drives libcurl's multi handle and
 * posts each outcome to the scheduler. send() queues a Transfer, the worker's loop starts it and
 * keeps it in running_, and finishTransfers() turns its result into a response. Failures on either
 * thread leave through the same post(), so callers get them the way they get successes. One mutex
 * covers the queue and the stop flag, another the scheduler pointer.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <system_error>
#include <utility>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {

HttpClient* gInstance = nullptr;
// Outlives the client, which can be destroyed and created again while libcurl's global setup is
// done once per process.
std::once_flag gCurlInit;

constexpr const char* kAllowedProtocols = "http,https";
constexpr const char* kUserAgent = "selvo";
// The longest the worker waits on sockets; send() and destroy wake it at once.
constexpr int kPollTimeoutMs = 1000;

HttpResponse responseTo(const HttpRequest& request) {
  HttpResponse response;
  response.url = request.url;
  response.tag = request.tag;
  response.userData = request.userData;
  return response;
}

}  // namespace

// Owns a request together with its easy handle and buffers. configure() gives libcurl raw pointers
// to this object and its error array, so it must stay at one address; passing it around by
// unique_ptr ensures that.
struct HttpClient::Transfer {
  HttpRequest request;
  CURL* easy = nullptr;
  std::vector<char> body;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  // Called by libcurl on the worker for each piece of the body. Returning fewer bytes than offered
  // makes libcurl abort the transfer, and the flag lets respond() name the size as the reason. A
  // body of exactly kMaxBodyBytes still passes.
  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > kMaxBodyBytes) {
      transfer->tooLarge = true;
      return 0;
    }
    transfer->body.insert(transfer->body.end(), data, data + bytes);
    return bytes;
  }

  bool configure() {
    easy = curl_easy_init();
    if (!easy) return false;
    // The chain stops at the first option libcurl refuses, so a request fails rather than running
    // without its protocol, size or time limits.
    return curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, kTotalTimeoutMs) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                            static_cast<curl_off_t>(kMaxBodyBytes)) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
  }

  HttpResponse respond(CURLcode result) {
    HttpResponse response = responseTo(request);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.responseCode);
    if (result != CURLE_OK) {
      if (tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        response.error = "response body too large";
      } else {
        // libcurl does not fill the buffer for every failure; the general text for the code stands
        // in when it is empty.
        response.error = error[0] ? error : curl_easy_strerror(result);
      }
      return response;
    }
    // To libcurl a 404 is a completed transfer, so the status decides here: 204 succeeds, while
    // 404 gets an error text but still delivers its body.
    response.succeeded = response.responseCode >= 200 && response.responseCode < 300;
    if (!response.succeeded)
      response.error = "HTTP status " + std::to_string(response.responseCode);
    response.body = std::move(body);
    return response;
  }
};

HttpClient* HttpClient::getInstance() {
  if (!gInstance) gInstance = new HttpClient();
  return gInstance;
}

void HttpClient::destroyInstance() {
  delete gInstance;
  gInstance = nullptr;
}

HttpClient::HttpClient() : alive_(std::make_shared<std::atomic<bool>>(true)) {
  std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
}

// The order matters. The worker is woken so the join need not sit out a poll, and only after the
// join may running_ be touched here. The easy handles are freed before the multi handle, and the
// scheduler is released last because the worker can post until it ends.
HttpClient::~HttpClient() {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    stopping_ = true;
  }
  if (multi_) curl_multi_wakeup(multi_);
  if (worker_.joinable()) worker_.join();
  *alive_ = false;
  queued_.clear();
  running_.clear();
  if (multi_) curl_multi_cleanup(multi_);
  safeRelease(scheduler_);
}

// Makes completions go to the director's current scheduler. The new one is retained before the
// worker can see it, and the old one is released outside the lock, since that may run its
// destructor.
void HttpClient::trackScheduler() {
  Scheduler* current = Director::getInstance()->getScheduler();
  // Only this thread changes scheduler_, so reading it here needs no lock.
  if (current == scheduler_) return;
  if (current) current->retain();
  Scheduler* previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(schedulerMutex_);
    previous = scheduler_;
    scheduler_ = current;
  }
  if (previous) previous->release();
}

void HttpClient::send(HttpRequest request) {
  trackScheduler();
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  if (!multi_) {
    fail(*transfer, "libcurl could not be set up");
    return;
  }
  // The worker starts with the first request; if that fails, the next send() tries again.
  if (!worker_.joinable()) {
    try {
      worker_ = std::thread(&HttpClient::run, this);
    } catch (const std::system_error&) {
      fail(*transfer, "cannot start the HTTP worker");
      return;
    }
  }
  bool accepted = false;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    accepted = queued_.size() < kMaxWaiting;
    // Moved from only when accepted, so the refusal below still has a transfer to report on.
    if (accepted) queued_.push_back(std::move(transfer));
  }
  if (!accepted) {
    fail(*transfer, "too many requests waiting");
    return;
  }
  curl_multi_wakeup(multi_);
}

void HttpClient::run() {
  while (true) {
    std::deque<std::unique_ptr<Transfer>> incoming;
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      if (stopping_) break;
      // Transfers taken in this round count too: with 3 running and 5 queued, one is taken. They
      // are started after the lock is released, so send() is not held up by libcurl.
      while (!queued_.empty() && running_.size() + incoming.size() < kMaxTransfers) {
        incoming.push_back(std::move(queued_.front()));
        queued_.pop_front();
      }
    }
    for (auto& transfer : incoming) start(std::move(transfer));
    int stillRunning = 0;
    curl_multi_perform(multi_, &stillRunning);
    // A transfer that ended makes room for a waiting one at once.
    if (finishTransfers() > 0) continue;
    // A wakeup sent just before this call is not lost: libcurl remembers it and the poll returns
    // at once.
    curl_multi_poll(multi_, nullptr, 0, kPollTimeoutMs, nullptr);
  }
  // An easy handle must leave the multi handle before it is cleaned up, which the destructor does
  // after the join.
  for (auto& entry : running_) curl_multi_remove_handle(multi_, entry.first);
}

void HttpClient::start(std::unique_ptr<Transfer> transfer) {
  if (!transfer->configure()) {
    fail(*transfer, "cannot set up the request");
    return;
  }
  if (curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
    fail(*transfer, "cannot start the request");
    return;
  }
  // Copied first because the move empties transfer; this handle is the key by which
  // finishTransfers() finds it again.
  CURL* easy = transfer->easy;
  running_.emplace(easy, std::move(transfer));
}

size_t HttpClient::finishTransfers() {
  size_t finished = 0;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    // Both values are copied out because removing the handle invalidates the message.
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    curl_multi_remove_handle(multi_, easy);
    const auto it = running_.find(easy);
    if (it == running_.end()) continue;
    Transfer& transfer = *it->second;
    post(transfer.respond(result), std::move(transfer.request.onComplete));
    running_.erase(it);
    ++finished;
  }
  return finished;
}

void HttpClient::fail(Transfer& transfer, const std::string& error) {
  HttpResponse response = responseTo(transfer.request);
  response.error = error;
  post(std::move(response), std::move(transfer.request.onComplete));
}

void HttpClient::post(HttpResponse response, HttpRequest::Completion completion) {
  if (!completion) return;
  // Held across the call, so trackScheduler() cannot swap out and release the scheduler in the
  // middle of it.
  std::lock_guard<std::mutex> lock(schedulerMutex_);
  if (!scheduler_) return;
  // The posted function shares ownership of the flag and can still read it after the client is
  // gone.
  auto alive = alive_;
  scheduler_->performFunctionInMainThread(
      [alive, response = std::move(response), completion = std::move(completion)] {
        if (*alive) completion(response);
      });
}

}  // namespace engine
