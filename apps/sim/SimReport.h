// The JSON report of a headless run: the running screen, the simulated time, the device
// values the run used, the game being played, the popups standing and the save record.
#pragma once

#include <json/json.h>

#include <string>

namespace selvo {

class GameData;
class HeadlessHost;
class PlayScene;

std::string makeSimReport(const HeadlessHost& host);
Json::Value simReportValue(const HeadlessHost& host);
// The report's text form: indented, six significant digits.
std::string writeSimReport(const Json::Value& report);
// "running", "cleared", "over", "won" or "lost".
const char* outcomeOf(const GameData& game);
// Whether a popup asks what to do about an opponent that stopped answering the pings.
bool isPingQuestionShown(const HeadlessHost& host);

}  // namespace selvo
