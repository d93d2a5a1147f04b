// The outcome of one HttpRequest, handed to its completion on the main thread.
// succeeded means the transfer finished with a 2xx status; otherwise error says why.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
  // Copied from the request so a shared handler can tell its requests apart.
  std::string url;
  std::string tag;
  void* userData = nullptr;

  bool succeeded = false;
  // The last HTTP status after redirects; 0 when no response arrived.
  long responseCode = 0;
  std::vector<char> body;
  std::string error;
};

}  // namespace engine
