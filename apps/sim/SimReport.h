// The JSON report of a headless run: the running screen, the simulated time and the
// device values the run used.
#pragma once

#include <string>

namespace selvo {

class GameData;
class HeadlessHost;
class PlayScene;

std::string makeSimReport(const HeadlessHost& host);
// "running", "cleared", "over", "won" or "lost".
const char* outcomeOf(const GameData& game);

}  // namespace selvo
