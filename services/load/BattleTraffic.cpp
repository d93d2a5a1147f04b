#include "services/load/BattleTraffic.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace selvo::load {

namespace {

// A position report the size the game's are once a ball glides: about 300 bytes.
constexpr const char* kPositionFormat =
    "{\n   \"blmv\" : 1,\n   \"blx\" : %d,\n   \"bly\" : %d,\n   \"brx\" : %d,\n"
    "   \"bry\" : 96,\n   \"command\" : \"msg_main_trunend\",\n   \"ki\" : 1,\n"
    "   \"st\" : %" PRId64
    ",\n   \"ti\" : %d,\n"
    "   \"trail\" : [ 320, 480, 322, 476, 324, 472, 326, 468, 328, 464, 330, 460, 332, 456 ]\n}\n";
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

bool hasCommand(const std::string& text, const char* command) {
  return text.find(std::string("\"command\" : \"") + command + "\"") != std::string::npos;
}

}  // namespace

std::string positionReport(int tick, std::int64_t stampMicros) {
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

TrafficKind trafficKind(const std::string& text) {
  if (hasCommand(text, "msg_main_trunend"))
    return text.find("\"ki\" : 0") != std::string::npos ? TrafficKind::Block
                                                        : TrafficKind::Position;
  if (hasCommand(text, "msg_main_trunend_Ack")) return TrafficKind::Ack;
  if (hasCommand(text, "ping")) return TrafficKind::Ping;
  if (hasCommand(text, "pingack")) return TrafficKind::PingAck;
  return TrafficKind::Other;
}

std::optional<std::int64_t> stampOf(const std::string& text) {
  const std::size_t at = text.find(kStampKey);
  if (at == std::string::npos) return std::nullopt;
  const char* digits = text.c_str() + at + std::char_traits<char>::length(kStampKey);
  char* end = nullptr;
  const long long value = std::strtoll(digits, &end, 10);
  if (end == digits) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

}  // namespace selvo::load
