#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace selvo::load {

// The room messages of a battle as the game writes them (styled JSON), each carrying the
// sender's monotonic send time in microseconds ("st") so the receiver can time the relay.
enum class TrafficKind { Position, Block, Ack, Ping, PingAck, Other };

std::string positionReport(int tick, std::int64_t stampMicros);
std::string blockReport(int tick, std::int64_t stampMicros);
std::string reportAck(std::int64_t stampMicros);
std::string ping(std::int64_t stampMicros);
std::string pingAck(std::int64_t stampMicros);

TrafficKind trafficKind(std::string_view text);
std::optional<std::int64_t> stampOf(std::string_view text);

}  // namespace selvo::load
