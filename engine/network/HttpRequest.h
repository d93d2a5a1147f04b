// One asynchronous GET for HttpClient: where to, how the caller recognises it (tag and
// a user-data pointer the client never touches) and what to run when it is done.
#pragma once

#include <functional>
#include <string>

#include "engine/network/HttpResponse.h"

namespace engine {

struct HttpRequest {
  using Completion = std::function<void(const HttpResponse&)>;

  std::string url;
  std::string tag;
  void* userData = nullptr;
  // Runs on the main thread, in the frame after the transfer ends.
  Completion onComplete;
};

}  // namespace engine
