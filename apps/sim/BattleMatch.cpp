/*
 * Runs a two-process battle from start to report and turns the outcome into an exit code.
 * BattleRun spawns the sides, then repeats one cycle per frame: due room events go down each
 * living side's channel, one answer comes back, and the requests in the answers go to the room,
 * which queues events for later frames. Frame and report orders each get one answer, so a report
 * may be asked for only when no frame answer is outstanding. SideProcess keeps what must outlast a
 * dead side: its report, its failure flag and its data folder.
 */
#include "apps/sim/BattleMatch.h"

#include <signal.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "apps/sim/BattleChannel.h"
#include "apps/sim/BattleRoom.h"
#include "apps/sim/BattleSideProcess.h"
#include "apps/sim/SimReport.h"
#include "core/util/JsonAccess.h"

namespace selvo {

namespace {

constexpr int kSides = BattleRoom::kSides;
constexpr double kFramesPerSecond = 60;

// alive means orders can still be sent. failed marks a start or channel failure and decides the
// exit code, so a side killed by vanish is neither alive nor failed.
struct SideProcess {
  pid_t pid = -1;
  std::unique_ptr<BattleChannel> channel;
  std::string dataDir;
  bool alive = false;
  bool failed = false;
  int results = 0;
  bool pingQuestion = false;
  // The last report, for a side that is gone.
  Json::Value report;
};

// mkdtemp writes the unique name over the X's in place, so it gets a mutable, null-terminated copy
// of the pattern. An empty result means no folder was made.
std::string makeDataFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "selvo-battle-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return {};
  return buffer.data();
}

std::vector<std::string> sideArguments(int side, const BattleOptions& options,
                                       const std::string& self, const std::string& dataDir) {
  // With options.seed 7, side 0 gets seed 7 and side 1 gets 8.
  std::vector<std::string> args = {self,
                                   "--battle-side",
                                   std::to_string(side),
                                   "--seed",
                                   std::to_string(options.seed + static_cast<uint32_t>(side)),
                                   "--rematches",
                                   std::to_string(options.rematches),
                                   "--data-dir",
                                   dataDir};
  if (!options.assetsDir.empty()) args.insert(args.end(), {"--assets", options.assetsDir});
  if (!options.language.empty()) args.insert(args.end(), {"--lang", options.language});
  if (!options.country.empty()) args.insert(args.end(), {"--country", options.country});
  return args;
}

bool spawnSide(int side, const BattleOptions& options, const std::string& self,
               SideProcess& process) {
  process.dataDir = makeDataFolder();
  if (process.dataDir.empty()) return false;
  BattleSideStart start = startBattleSide(sideArguments(side, options, self, process.dataDir),
                                          /*quietOutput=*/false);
  process.pid = start.pid;
  process.channel = std::move(start.channel);
  process.alive = process.pid > 0;
  return process.alive;
}

bool flagOf(const Json::Value& object, const char* key) {
  const Json::Value& value = object[key];
  return value.isBool() && value.asBool();
}

// "shot.png" for side 1 gives "shot-1.png".
std::string sidePath(const std::string& path, int side) {
  // A dot counts as an extension only after the last slash: "out.d/shot" for side 1 becomes
  // "out.d/shot-1", not "out-1.d/shot".
  const std::string::size_type dot = path.rfind('.');
  const std::string::size_type slash = path.rfind('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string suffix = "-" + std::to_string(side);
  return hasExtension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

Json::Value askReport(SideProcess& process, const std::string& screenshot = std::string()) {
  Json::Value order(Json::objectValue);
  order["report"] = true;
  if (!screenshot.empty()) order["screenshot"] = screenshot;
  Json::Value answer;
  // A broken channel or an answer without a report object yields an error object instead, so
  // callers can store the result unchecked.
  if (!process.channel->send(order) || !process.channel->receive(answer) ||
      !answer.get("report", Json::Value()).isObject()) {
    Json::Value error(Json::objectValue);
    error["error"] = "the side's process did not answer";
    return error;
  }
  return answer.get("report", Json::Value());
}

// The channel is closed before waitpid, so a side blocked on reading sees the end of its input and
// can exit. waitpid also reaps the child. Setting pid to -1 makes a second call skip all of this,
// which the last loop of run relies on for sides already gone.
void endSide(SideProcess& process, bool kill) {
  if (process.pid > 0) {
    if (kill) {
      ::kill(process.pid, SIGKILL);
    } else {
      Json::Value order(Json::objectValue);
      order["quit"] = true;
      process.channel->send(order);
    }
    process.channel->close();
    int status = 0;
    waitpid(process.pid, &status, 0);
    process.pid = -1;
  }
  process.alive = false;
}

// One lockstep of the run: the room and both side processes.
class BattleRun {
 public:
  BattleRun(const BattleOptions& options, const std::string& self)
      : m_options(options), m_self(self), m_room(options.seed, options.faults) {}

  int run(std::ostream& out);

 private:
  bool step(long frame);
  void vanish(long frame);
  void fail(int side, long frame);
  bool finished() const;

  // Held by reference, so the caller's options must outlive the run.
  const BattleOptions& m_options;
  std::string m_self;
  BattleRoom m_room;
  SideProcess m_sides[kSides];
  // Side 0's counted results when side 1 vanished; -1 before.
  int m_resultsAtVanish = -1;
};

int BattleRun::run(std::ostream& out) {
  // A side killed on purpose must not take the parent with it on the next write.
  signal(SIGPIPE, SIG_IGN);
  for (int side = 0; side < kSides; ++side) {
    if (spawnSide(side, m_options, m_self, m_sides[side])) continue;
    m_sides[side].failed = true;
    m_sides[side].report["error"] = "the side's process could not be started";
  }
  const long lastFrame = std::lround(m_options.seconds * kFramesPerSecond);
  // Simulated time becomes whole frames: 12.5 seconds is frame 750. The -1 matches no frame,
  // because the loop counts from 1.
  const long vanishFrame =
      m_options.vanishAt >= 0 ? std::lround(m_options.vanishAt * kFramesPerSecond) : -1;
  for (long frame = 1; frame <= lastFrame; ++frame) {
    // The kill comes before this frame's orders, while no answer is outstanding, so vanish can
    // still fetch a report.
    if (frame == vanishFrame) vanish(frame);
    if (!step(frame) || finished()) break;
  }
  Json::Value report(Json::objectValue);
  Json::Value& sides = report["sides"] = Json::Value(Json::arrayValue);
  for (size_t side = 0; side < std::size(m_sides); ++side) {
    SideProcess& process = m_sides[side];
    const std::string shot = m_options.screenshot.empty()
                                 ? std::string()
                                 : sidePath(m_options.screenshot, static_cast<int>(side));
    // A side that is already gone keeps the report stored when it went.
    if (process.alive) process.report = askReport(process, shot);
    endSide(process, false);
    sides.append(process.report);
    std::error_code ignored;
    // The folder goes only after endSide has waited for the process that used it; the error_code
    // overload keeps a failed removal from throwing.
    if (!process.dataDir.empty()) std::filesystem::remove_all(process.dataDir, ignored);
  }
  if (m_options.report) out << writeSimReport(report);
  for (const SideProcess& process : m_sides)
    if (process.failed) return 1;
  return 0;
}

bool BattleRun::step(long frame) {
  for (int side = 0; side < kSides; ++side) {
    SideProcess& process = m_sides[side];
    if (!process.alive) continue;
    Json::Value order(Json::objectValue);
    Json::Value& events = order["events"] = Json::Value(Json::arrayValue);
    // An empty list is sent too, because the order itself makes the side run its frame.
    for (const std::string& event : m_room.takeDue(side, frame)) events.append(event);
    // fail clears alive, so the loop below does not wait for an answer from this side.
    if (!process.channel->send(order)) fail(side, frame);
  }
  // Both sides run their frame meanwhile; the answers are taken in side order.
  std::vector<std::string> requests[kSides];
  for (int side = 0; side < kSides; ++side) {
    SideProcess& process = m_sides[side];
    if (!process.alive) continue;
    Json::Value answer;
    if (!process.channel->receive(answer)) {
      fail(side, frame);
      continue;
    }
    const Json::Value list = answer.get("requests", Json::Value(Json::arrayValue));
    if (list.isArray())
      for (const Json::Value& request : list)
        if (request.isString()) requests[side].push_back(request.asString());
    process.results = json::getInt(answer, "results", 0);
    process.pingQuestion = flagOf(answer, "pingQuestion");
    // The application quit by itself: its last word is its report.
    if (flagOf(answer, "ended")) {
      // This frame's answer has been read, so the channel is free for a report order. The requests
      // copied above still reach the room after the process has ended, including a last
      // "leavematch".
      process.report = askReport(process);
      endSide(process, false);
    }
  }
  // The room is fed only after both answers are in, side 0 first, so its order of requests does
  // not depend on which process was faster.
  for (int side = 0; side < kSides; ++side)
    for (const std::string& request : requests[side]) m_room.request(side, request, frame);
  return m_sides[0].alive || m_sides[1].alive;
}

void BattleRun::vanish(long frame) {
  SideProcess& process = m_sides[1];
  if (!process.alive) return;
  // The report must be fetched before SIGKILL, which leaves the side no chance to answer.
  process.report = askReport(process);
  process.report["vanished"] = true;
  endSide(process, true);
  m_room.vanish(1, m_options.silentVanish, frame);
  m_resultsAtVanish = m_sides[0].results;
}

// Reached when a send or receive failed, so the side is killed without being asked for a report.
// The room is told silently: the other side gets no "oppout".
void BattleRun::fail(int side, long frame) {
  SideProcess& process = m_sides[side];
  process.failed = true;
  process.report = Json::Value(Json::objectValue);
  process.report["error"] = "the side's process ended early";
  endSide(process, true);
  m_room.vanish(side, true, frame);
}

// After a planned vanish only side 0 counts: a silent one ends the run at its ping question, any
// other at one more result, so at the third if two were counted before. Otherwise both sides must
// reach rematches + 1 results.
bool BattleRun::finished() const {
  if (m_resultsAtVanish >= 0) {
    const SideProcess& survivor = m_sides[0];
    return m_options.silentVanish ? survivor.pingQuestion : survivor.results > m_resultsAtVanish;
  }
  const int games = m_options.rematches + 1;
  return m_sides[0].results >= games && m_sides[1].results >= games;
}

}  // namespace

int runBattle(const BattleOptions& options, const std::string& selfPath, std::ostream& out) {
  BattleRun run(options, selfPath);
  return run.run(out);
}

}  // namespace selvo
