/*
 * Builds the battle messages the load clients send, and reads back the two things a receiver needs
 * from them, their kind and their stamp. The builders fill printf formats, while trafficKind and
 * stampOf search the finished text instead of parsing JSON. Both sides therefore depend on the
 * exact spelling and spacing of the formats, and a change to one needs the same change in the
 * other.
 */
#include "services/load/BattleTraffic.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace selvo::load {

namespace {

// A position report the size the game's are once a ball glides: about 300 bytes.
constexpr const char* kPositionFormat =
    "{\n   \"blmv\" : 1,\n   \"blx\" : %d,\n   \"bly\" : %d,\n   \"brx\" : %d,\n"
    "   \"bry\" : 96,\n   \"command\" : \"msg_main_trunend\",\n   \"ki\" : 1,\n"
    "   \"st\" : %" PRId64
    ",\n   \"ti\" : %d,\n"
    "   \"trail\" : [ 320, 480, 322, 476, 324, 472, 326, 468, 328, 464, 330, 460, 332, 456 ]\n}\n";
// The "ki" : 0 here is what tells a block report from a position report, since both carry the same
// command.
constexpr const char* kBlockFormat =
    "{\n   \"blx\" : %d,\n   \"bly\" : 512,\n   \"brx\" : 320,\n   \"bry\" : 96,\n"
    "   \"command\" : \"msg_main_trunend\",\n   \"hp\" : %d,\n   \"ki\" : 0,\n"
    "   \"st\" : %" PRId64 ",\n   \"ti\" : %d,\n   \"x\" : %d,\n   \"y\" : %d\n}\n";
constexpr const char* kStampOnlyFormat =
    "{\n   \"command\" : \"%s\",\n   \"st\" : %" PRId64 "\n}\n";
constexpr const char* kStampKey = "\"st\" : ";

template <typename... Values>
std::string formatted(const char* format, Values... values) {
  char text[512];
  const int n = std::snprintf(text, sizeof text, format, values...);
  return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

// Matches the whole command: the character after it must be the closing quote, so "ping" is not
// found in a "pingack" message. The size test comes first to keep that index inside rest.
bool hasCommand(std::string_view text, std::string_view command) {
  constexpr std::string_view kCommandKey = "\"command\" : \"";
  for (std::size_t at = text.find(kCommandKey); at != std::string_view::npos;
       at = text.find(kCommandKey, at + 1)) {
    const std::string_view rest = text.substr(at + kCommandKey.size());
    if (rest.size() > command.size() && rest.compare(0, command.size(), command) == 0 &&
        rest[command.size()] == '"')
      return true;
  }
  return false;
}

}  // namespace

std::string positionReport(int tick, std::int64_t stampMicros) {
  // The coordinates wrap with the tick and so stay in small ranges: tick 130 gives blx 322, bly
  // 478 and brx 310.
  return formatted(kPositionFormat, 320 + tick % 64, 480 - tick % 128, 300 + tick % 40, stampMicros,
                   tick);
}

std::string blockReport(int tick, std::int64_t stampMicros) {
  return formatted(kBlockFormat, 320 + tick % 64, tick % 3, stampMicros, tick, tick % 8, tick % 12);
}

std::string reportAck(std::int64_t stampMicros) {
  return formatted(kStampOnlyFormat, "msg_main_trunend_Ack", stampMicros);
}

std::string ping(std::int64_t stampMicros) {
  return formatted(kStampOnlyFormat, "ping", stampMicros);
}

std::string pingAck(std::int64_t stampMicros) {
  return formatted(kStampOnlyFormat, "pingack", stampMicros);
}

TrafficKind trafficKind(std::string_view text) {
  if (hasCommand(text, "msg_main_trunend"))
    return text.find("\"ki\" : 0") != std::string_view::npos ? TrafficKind::Block
                                                             : TrafficKind::Position;
  if (hasCommand(text, "msg_main_trunend_Ack")) return TrafficKind::Ack;
  if (hasCommand(text, "ping")) return TrafficKind::Ping;
  if (hasCommand(text, "pingack")) return TrafficKind::PingAck;
  return TrafficKind::Other;
}

// Reads the first stamp in place, with no need for a terminator: in "st" : 1500, the number ends
// at the comma and gives 1500. A missing key, no digits or a value beyond 64 bits gives nullopt.
std::optional<std::int64_t> stampOf(std::string_view text) {
  const std::size_t at = text.find(kStampKey);
  if (at == std::string_view::npos) return std::nullopt;
  std::int64_t value = 0;
  const char* digits = text.data() + at + std::char_traits<char>::length(kStampKey);
  const std::from_chars_result read = std::from_chars(digits, text.data() + text.size(), value);
  if (read.ec != std::errc() || read.ptr == digits) return std::nullopt;
  return value;
}

}  // namespace selvo::load
