#pragma once

#include <vector>

#include "services/load/LatencyStats.h"
#include "services/load/LoadClient.h"

namespace selvo::load {

// The match times of the rooms whose two players signed in on different nodes, in
// microseconds: from the later of the two match requests to the later of the two room
// starts. Rooms seen by one player only are left out.
LatencyStats crossNodeMatchTimes(const std::vector<MatchRecord>& records);

}  // namespace selvo::load
