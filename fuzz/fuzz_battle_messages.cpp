// The peer's room messages during a battle, one message a line, each delivered as the
// host delivers a room message ("onmessage") and acted on by the real application.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzBattle.h"
#include "fuzz/FuzzGame.h"

namespace {

std::string asRoomMessage(const std::string& body) {
  Json::Value event(Json::objectValue);
  event["command"] = "onmessage";
  event["ret_msg"] = body;
  return Json::FastWriter().write(event);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static selvo::fuzz::FuzzGame game(selvo::fuzz::openBattle);
  selvo::HeadlessHost* host = game.ready(selvo::fuzz::inGame);
  if (!host) return 0;
  selvo::fuzz::deliverLines(*host, data, size, asRoomMessage);
  return 0;
}
