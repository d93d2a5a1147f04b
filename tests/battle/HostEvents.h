// The play-game service as scenario tests play it against the real application: events
// handed in through the host callback (then frames until the 0.02 s drain has dispatched
// them), and the requests and room messages the game sent, read back from the recording
// platform.
#pragma once

#include <json/json.h>

#include <string>
#include <vector>

#include "core/util/JsonAccess.h"
#include "host/RecordingPlatform.h"
#include "host/callbacks/HostCallbacks.h"
#include "tests/support/TestApp.h"

namespace selvo::testing {

// Enough frames for one drain step.
constexpr int kDrainFrames = 2;

inline void hostEvent(TestApp& app, const Json::Value& event) {
  host::NativeKvPlayGameMessageEnd(Json::FastWriter().write(event));
  app.frames(kDrainFrames);
}

inline void hostEvent(TestApp& app, const std::string& command, const std::string& retMsg) {
  Json::Value event(Json::objectValue);
  event["command"] = command;
  event["ret_msg"] = retMsg;
  hostEvent(app, event);
}

// Room data ("onsetdata"); `data` carries "setdatacom".
inline void roomData(TestApp& app, const Json::Value& data) {
  hostEvent(app, "onsetdata", Json::StyledWriter().write(data));
}

// Room data that is nothing but its "setdatacom".
inline void roomEvent(TestApp& app, const std::string& setdatacom) {
  Json::Value data(Json::objectValue);
  data["setdatacom"] = setdatacom;
  roomData(app, data);
}

// A message of the opponent ("onmessage").
inline void peerMessage(TestApp& app, const Json::Value& message) {
  hostEvent(app, "onmessage", Json::StyledWriter().write(message));
}

inline std::string commandOf(const Json::Value& object) {
  return json::getString(object, "command").value_or("");
}

// Every play-game request sent, in order.
inline std::vector<Json::Value> requestsSent(TestApp& app) {
  std::vector<Json::Value> requests;
  for (const host::HostCall& call : app.host().platform().callsNamed("kvPlayGameMessage")) {
    Json::Value request;
    if (!call.args.empty() && json::parse(call.args[0], request)) requests.push_back(request);
  }
  return requests;
}

inline std::vector<std::string> commandsSent(TestApp& app) {
  std::vector<std::string> commands;
  for (const Json::Value& request : requestsSent(app)) commands.push_back(commandOf(request));
  return commands;
}

inline std::vector<Json::Value> requestsNamed(TestApp& app, const std::string& command) {
  std::vector<Json::Value> named;
  for (const Json::Value& request : requestsSent(app))
    if (commandOf(request) == command) named.push_back(request);
  return named;
}

// The room messages sent reliably ("sendmessage") with this command.
inline std::vector<Json::Value> reliableMessagesNamed(TestApp& app, const std::string& command) {
  std::vector<Json::Value> messages;
  for (const Json::Value& request : requestsNamed(app, "sendmessage")) {
    Json::Value message;
    if (json::parse(json::getString(request, "ret_msg").value_or(""), message) &&
        commandOf(message) == command)
      messages.push_back(message);
  }
  return messages;
}

}  // namespace selvo::testing
