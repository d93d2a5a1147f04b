#include "services/load/MatchTimes.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace selvo::load {

LatencyStats crossNodeMatchTimes(const std::vector<MatchRecord>& records) {
  // A room's id is its node's own, so the node's port is part of the key.
  std::map<std::pair<unsigned short, std::string>, std::vector<const MatchRecord*>> rooms;
  for (const MatchRecord& record : records)
    rooms[{record.roomPort, record.room}].push_back(&record);
  LatencyStats times;
  for (const auto& [key, players] : rooms) {
    if (players.size() != 2 || players[0]->signInNode == players[1]->signInNode) continue;
    const std::int64_t asked = std::max(players[0]->askedMicros, players[1]->askedMicros);
    const std::int64_t started = std::max(players[0]->startedMicros, players[1]->startedMicros);
    times.add(std::max<std::int64_t>(0, started - asked));
  }
  return times;
}

}  // namespace selvo::load
