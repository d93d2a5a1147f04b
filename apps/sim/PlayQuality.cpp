/*
 * Plays a fixed sample of games with the bot, gathers figures of play from each and holds their
 * sums against bounds. runQuality plays the runs in this process or shares them among child
 * processes of the same program; either way each run becomes one text line, which is parsed back,
 * printed and summed. Stage and survival runs need one host, while a battle adds a second process
 * for the other side, kept in step frame by frame through a BattleRoom. A run is known between
 * processes only by its index, so parent and parts must build the same sample in the same order.
 */
#include "apps/sim/PlayQuality.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <utility>

#include "apps/sim/BattleChannel.h"
#include "apps/sim/BattleRoom.h"
#include "apps/sim/BattleSideProcess.h"
#include "apps/sim/Bot.h"
#include "apps/sim/RoomPlatform.h"
#include "battle/GameData.h"
#include "game/PlayScene.h"
#include "host/RecordingPlatform.h"
#include "host/callbacks/HostCallbacks.h"

extern char** environ;

namespace selvo {

namespace {

// The limits are simulated seconds, counted from the host's frames; a run is stopped there even
// when its game is still going.
constexpr double kStageLimitSeconds = 600;
constexpr double kSurvivalSeconds = 1800;
constexpr double kShortSurvivalSeconds = 700;
// A battle's one game is decided well within this.
constexpr double kBattleLimitSeconds = 600;
constexpr double kFramesPerSecond = 60;
// The bounds of the figures: no stretch without a useful hit over 10 s, no slide over
// 1 s, no overlap, no step off the speed bounds, no escape, and the last block at p90 and
// at worst within these, in stages and, without the stage's anti-stall, in battles.
constexpr double kLastBlockP90Bound = 8;
constexpr double kLastBlockMaxBound = 30;
constexpr double kSecondsPerHour = 3600;
// The figures are summed by GameData mode: survival, stage and battle.
constexpr int kModes = 3;

std::string nameOf(const QualityRun& run) {
  char text[64];
  if (run.mode == GameData::kModeSurvival)
    std::snprintf(text, sizeof text, "survival seed %u", run.seed);
  else if (run.mode == GameData::kModeBattle)
    std::snprintf(text, sizeof text, "battle seed %u side %d", run.seed, run.side);
  else
    std::snprintf(text, sizeof text, "stage %d seed %u", run.stage, run.seed);
  return text;
}

std::string figureLine(int index, const PlayFigures& f) {
  std::ostringstream line;
  line << "run " << index << ' ' << f.seconds << ' ' << f.loopsOver10 << ' ' << f.loopsOver20 << ' '
       << f.longestStretch << ' ' << f.longestEndedAt << ' ' << f.lastSlideEndedAt << ' '
       << f.slidesOver1 << ' ' << f.overlaps << ' ' << f.underFloor << ' ' << f.overCap << ' '
       << f.escapes << ' ' << f.lastBlock << ' ' << (f.cleared ? 1 : 0) << ' '
       << (f.decided ? 1 : 0) << '\n';
  return line.str();
}

// Returns false for a line that is too short or does not start with "run", which lets the caller
// skip other output a part may print. The outputs may be partly filled by then, so they count only
// when the result is true.
bool parseFigureLine(const std::string& text, int* index, PlayFigures* f) {
  std::istringstream line(text);
  std::string word;
  int cleared = 0;
  int decided = 0;
  line >> word >> *index >> f->seconds >> f->loopsOver10 >> f->loopsOver20 >> f->longestStretch >>
      f->longestEndedAt >> f->lastSlideEndedAt >> f->slidesOver1 >> f->overlaps >> f->underFloor >>
      f->overCap >> f->escapes >> f->lastBlock >> cleared >> decided;
  f->cleared = cleared != 0;
  f->decided = decided != 0;
  return !line.fail() && word == "run";
}

// Reads every line a part process writes until it ends.
std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return text;
    }
  }
}

// A pid of -1 means the part did not start. Otherwise whoever holds this closes the read end and
// waits for the process.
struct PartProcess {
  pid_t pid = -1;
  int out = -1;
};

PartProcess spawnPart(const HeadlessOptions& options, const std::string& sampleName, int part,
                      int jobs, const std::string& self) {
  PartProcess process;
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the started program, except for the copy that the
  // dup2 action puts on its standard output, which does not carry the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return process;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  // The part rebuilds the sample from its name and picks its runs from the part number and job
  // count. Of the options only the assets folder is passed on, so another option meant to affect
  // the parts has to be added here.
  std::vector<std::string> args = {
      self,     "--quality",          sampleName, "--quality-part", std::to_string(part),
      "--jobs", std::to_string(jobs), "--assets", options.assetsDir};
  std::vector<char*> argv;
  // These pointers reach into the strings of args, which must not change until posix_spawn has
  // returned.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int error =
      posix_spawn(&process.pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  // The parent's copy of the write end is closed next, because readAll sees the end of the output
  // only when no process holds that end open.
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (error != 0) {
    ::close(fds[0]);
    // A failed spawn may leave the pid unspecified, so it is set back to the value that runQuality
    // skips.
    process.pid = -1;
    return process;
  }
  process.out = fds[0];
  return process;
}

// The other side of a watched battle: a side process of this same program, given its
// frames over its channel as the battle's parent gives them to both of its sides.
class Opponent {
 public:
  Opponent(const HeadlessOptions& options, int side, uint32_t seed) {
    // The link names the running program itself, so both sides come from the same build. When it
    // cannot be read, m_pid stays -1 and isAlive() is false from the start.
    std::error_code error;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error) return;
    // This process's output is its figure lines.
    BattleSideStart start = startBattleSide(
        {self, "--battle-side", std::to_string(side), "--seed", std::to_string(seed), "--assets",
         options.assetsDir, "--lang", options.language, "--country", options.country},
        /*quietOutput=*/true);
    m_pid = start.pid;
    m_channel = std::move(start.channel);
  }
  ~Opponent() {
    // A side that was never started has nothing to be told or waited for. Otherwise the quit order
    // and the closing of the channel come before waitpid, which blocks until the side has ended
    // and collects it.
    if (m_pid < 0) return;
    Json::Value order(Json::objectValue);
    order["quit"] = true;
    m_channel->send(order);
    m_channel->close();
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
  Opponent(const Opponent&) = delete;
  Opponent& operator=(const Opponent&) = delete;

  bool isAlive() const { return m_alive && m_pid > 0; }
  // The side runs its frame with these events meanwhile.
  void send(const std::vector<std::string>& events) {
    if (!isAlive()) return;
    Json::Value order(Json::objectValue);
    // An empty list is sent too, since the order itself is what lets the side run its frame.
    Json::Value& list = order["events"] = Json::Value(Json::arrayValue);
    for (const std::string& event : events) list.append(event);
    // A single failed write marks the side as gone for good; later calls of send and receive then
    // do nothing.
    m_alive = m_channel->send(order);
  }
  // The requests its core made in that frame; none once it is gone.
  std::vector<std::string> receive() {
    std::vector<std::string> requests;
    Json::Value answer;
    // The assignment inside the condition is meant: a failed read also marks the side as gone.
    if (!isAlive() || !(m_alive = m_channel->receive(answer))) return requests;
    const Json::Value list = answer.get("requests", Json::Value(Json::arrayValue));
    if (list.isArray())
      for (const Json::Value& request : list)
        if (request.isString()) requests.push_back(request.asString());
    // The last answer of a side that has ended still returns its requests, but isAlive() is false
    // from here on.
    const Json::Value ended = answer.get("ended", Json::Value(false));
    if (ended.isBool() && ended.asBool()) m_alive = false;
    return requests;
  }

 private:
  pid_t m_pid = -1;
  std::unique_ptr<BattleChannel> m_channel;
  bool m_alive = true;
};

// The result states count as well as the end itself, so the loop need not catch the exact frame in
// which the battle ends.
bool isDecided(int state) {
  return state == GAME_ST_BATTLE_END || state == GAME_ST_BATTLE_RESULT || state == GAME_ST_RESULT;
}

// One game of a battle, its watched side played by the bot in this process, in lockstep
// with the other side as selvo-sim --battle runs both: each frame the room's due events
// go to both sides, both run their frame, and their requests reach the room in side
// order. It ends once the watched side's game is decided.
PlayFigures playQualityBattle(const HeadlessOptions& options, const QualityRun& run) {
  const int mine = run.side == 1 ? 1 : 0;
  const int theirs = 1 - mine;
  QualityWatch watch;
  // An opponent that went away must not take this process with it on the next write.
  std::signal(SIGPIPE, SIG_IGN);
  // Each side's seed is the battle's seed plus its side number, whichever side is watched. Battle
  // seed 5 gives side 0 the seed 5 and side 1 the seed 6 in both of its runs.
  Opponent opponent(options, theirs, run.seed + static_cast<uint32_t>(theirs));
  HeadlessOptions sideOptions = options;
  sideOptions.seed = run.seed + static_cast<uint32_t>(mine);
  // The room option makes the host collect its play-game requests for the loop below. The play
  // target is cleared because the bot starts the battle from the title.
  sideOptions.room = true;
  sideOptions.play = {};
  HeadlessHost host(sideOptions);
  if (!opponent.isAlive() || !host.launch()) return watch.finish(0);
  BotPlan plan;
  plan.battle = true;
  Bot bot(host, plan);
  // With all settings zero the fault model loses nothing, and its delay comes out at the minimum
  // of one frame.
  BattleRoom room(run.seed, FaultSettings{});
  bool decided = false;
  // Counted in whole frames because the room works in frame numbers: 600 s at 60 frames a second
  // give 36000, starting at frame 1.
  const long lastFrame = std::lround(run.limitSeconds * kFramesPerSecond);
  for (long frame = 1; frame <= lastFrame && !decided && !host.isEnded(); ++frame) {
    // The other side gets its order first, so it can work on its frame while this process runs its
    // own; its answer is fetched only afterwards.
    opponent.send(room.takeDue(theirs, frame));
    for (const std::string& event : room.takeDue(mine, frame))
      host::NativeKvPlayGameMessageEnd(event);
    bot.step();
    host.frames(1);
    // A missing play scene is normal here, as the battle starts from the title; the loop simply
    // goes on.
    if (PlayScene* play = runningPlayScene()) {
      watch.observe(*play, host.seconds());
      decided = isDecided(play->getGameData()->gameState);
    }
    // Both sides' requests are gathered before any is handed over, so side 0 always comes first in
    // the room, whichever side plays in this process.
    std::vector<std::string> requests[BattleRoom::kSides];
    if (RoomPlatform* platform = host.room()) requests[mine] = platform->takeRequests();
    // Only the room's requests are of interest; the rest would pile up for the whole run.
    host.platform().clearCalls();
    requests[theirs] = opponent.receive();
    // The requests of this frame are dropped when the other side is gone. The outcome was read
    // above, so a game decided in this same frame still counts as decided.
    if (!opponent.isAlive()) break;
    for (int side = 0; side < BattleRoom::kSides; ++side)
      for (const std::string& request : requests[side]) room.request(side, request, frame);
  }
  PlayFigures figures = watch.finish(host.seconds());
  figures.decided = decided;
  return figures;
}

// Takes the value at rank ceil(q * n) of the sorted copy. With ten values, q = 0.9 gives rank 9,
// the second largest; with four, q = 0.5 gives rank 2, the lower of the middle two. No values give
// 0, which keeps every upper bound, and q has to be above 0.
double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size()))) - 1;
  return values[std::min(at, values.size() - 1)];
}

const char* outcomeOf(const QualityRun& run, const PlayFigures& f) {
  switch (run.mode) {
    case GameData::kModeSurvival: return "played";
    case GameData::kModeBattle:
      // An undecided battle is reported as such whatever its cleared flag says.
      return !f.decided ? "NOT DECIDED in" : f.cleared ? "cleared its blocks in" : "decided in";
    default: return f.cleared ? "cleared in" : "NOT CLEARED in";
  }
}

void printRun(const QualityRun& run, const PlayFigures& f, std::ostream& out) {
  char line[320];
  std::snprintf(line, sizeof line,
                "%s: %s %.1f s, longest stretch %.1f s (to %.1f s), last block %.1f s, "
                "loops >10 s %d, slides %d (last to %.1f s), overlaps %d, under floor %d, over cap "
                "%d, escapes %d\n",
                nameOf(run).c_str(), outcomeOf(run, f), f.seconds, f.longestStretch,
                f.longestEndedAt, f.lastBlock, f.loopsOver10, f.slidesOver1, f.lastSlideEndedAt,
                f.overlaps, f.underFloor, f.overCap, f.escapes);
  out << line;
}

// The last-block times of one mode's runs, and where the longest was.
struct LastBlocks {
  void add(const QualityRun& run, const PlayFigures& f) {
    // A negative time means that the run has no last-block time, so it is left out of the
    // quantiles instead of pulling them down.
    if (f.lastBlock < 0) return;
    times.push_back(f.lastBlock);
    // Of equal times the later run is the one named.
    if (f.lastBlock < max) return;
    max = f.lastBlock;
    where = nameOf(run);
  }
  std::vector<double> times;
  double max = 0;
  std::string where = "-";
};

// The summary; true when every bound is kept.
bool printSummary(const std::string& sampleName, const std::vector<QualityRun>& runs,
                  const std::vector<PlayFigures>& figures, const std::vector<bool>& done,
                  std::ostream& out) {
  PlayFigures total;
  double seconds[kModes] = {};
  int played[kModes] = {};
  int notCleared = 0;
  int notDecided = 0;
  int missing = 0;
  std::string longestWhere = "-";
  LastBlocks stageLast;
  LastBlocks battleLast;
  for (size_t i = 0; i < runs.size(); ++i) {
    // The mode indexes the arrays above, so it is kept within 0 to kModes - 1.
    const int mode = std::clamp(runs[i].mode, 0, kModes - 1);
    // A run without a line adds nothing to the sums, but its absence alone is enough to break the
    // bounds.
    if (!done[i]) {
      ++missing;
      continue;
    }
    const PlayFigures& f = figures[i];
    seconds[mode] += f.seconds;
    ++played[mode];
    if (mode == GameData::kModeStage) {
      if (!f.cleared) ++notCleared;
      stageLast.add(runs[i], f);
    } else if (mode == GameData::kModeBattle) {
      if (!f.decided) ++notDecided;
      battleLast.add(runs[i], f);
    }
    total.loopsOver10 += f.loopsOver10;
    total.loopsOver20 += f.loopsOver20;
    total.slidesOver1 += f.slidesOver1;
    total.overlaps += f.overlaps;
    total.underFloor += f.underFloor;
    total.overCap += f.overCap;
    total.escapes += f.escapes;
    // Equality also counts, so a name is set even when the longest stretch is 0, and the later run
    // wins a tie.
    if (f.longestStretch >= total.longestStretch) {
      total.longestStretch = f.longestStretch;
      longestWhere = nameOf(runs[i]);
    }
  }
  const int stage = GameData::kModeStage;
  const int survival = GameData::kModeSurvival;
  const int battle = GameData::kModeBattle;
  const double hours = (seconds[stage] + seconds[survival] + seconds[battle]) / kSecondsPerHour;
  // Three events in 1.5 h make 2.00 an hour; with no time played the rate is 0 instead of a
  // division by zero.
  auto perHour = [hours](int count) { return hours > 0 ? count / hours : 0.0; };
  const double p90 = quantile(stageLast.times, 0.9);
  const double battleP90 = quantile(battleLast.times, 0.9);
  char text[2048];
  std::snprintf(
      text, sizeof text,
      "quality sample %s: %d stage runs, %d survival runs, %d battle runs, %.2f h of play "
      "(stage %.2f h, survival %.2f h, battle %.2f h)\n"
      "loops over 10 s: %d (%.2f an hour), over 20 s: %d (%.2f an hour)\n"
      "longest stretch without a useful hit: %.1f s (%s)\n"
      "wall slides over 1 s: %d (%.2f an hour)\n"
      "overlaps deeper than 1 point for more than two steps: %d (%.2f an hour)\n"
      "steps under the speed floor: %d (%.2f an hour), over the cap: %d (%.2f an hour)\n"
      "escapes: %d (%.2f an hour)\n"
      "last block: median %.1f s, p90 %.1f s, max %.1f s (%s), %zu stages\n"
      "last block in battles: median %.1f s, p90 %.1f s, max %.1f s (%s), %zu sides that "
      "cleared theirs\n"
      "stages not cleared: %d, battles not decided: %d, runs missing: %d\n",
      sampleName.c_str(), played[stage], played[survival], played[battle], hours,
      seconds[stage] / kSecondsPerHour, seconds[survival] / kSecondsPerHour,
      seconds[battle] / kSecondsPerHour, total.loopsOver10, perHour(total.loopsOver10),
      total.loopsOver20, perHour(total.loopsOver20), total.longestStretch, longestWhere.c_str(),
      total.slidesOver1, perHour(total.slidesOver1), total.overlaps, perHour(total.overlaps),
      total.underFloor, perHour(total.underFloor), total.overCap, perHour(total.overCap),
      total.escapes, perHour(total.escapes), quantile(stageLast.times, 0.5), p90, stageLast.max,
      stageLast.where.c_str(), stageLast.times.size(), quantile(battleLast.times, 0.5), battleP90,
      battleLast.max, battleLast.where.c_str(), battleLast.times.size(), notCleared, notDecided,
      missing);
  out << text;

  // Every broken bound is collected so that one pass reports them all. The loops over 20 s and the
  // longest stretch are printed above but have no bound of their own.
  std::vector<std::string> broken;
  if (total.loopsOver10 > 0) broken.push_back("a loop over 10 s");
  if (total.slidesOver1 > 0) broken.push_back("a wall slide over 1 s");
  if (total.overlaps > 0) broken.push_back("a ball inside a block");
  if (total.underFloor > 0 || total.overCap > 0) broken.push_back("a step off the speed bounds");
  if (total.escapes > 0) broken.push_back("an escape");
  // The unrounded value is compared, so a p90 of 8.04 s breaks the bound although the summary
  // shows it as 8.0.
  if (p90 > kLastBlockP90Bound) broken.push_back("the last block's p90 over 8 s");
  if (stageLast.max > kLastBlockMaxBound) broken.push_back("a last block over 30 s");
  if (battleP90 > kLastBlockP90Bound) broken.push_back("the last block's p90 in battles over 8 s");
  if (battleLast.max > kLastBlockMaxBound) broken.push_back("a last block in a battle over 30 s");
  if (notCleared > 0) broken.push_back("a stage not cleared");
  if (notDecided > 0) broken.push_back("a battle not decided");
  if (missing > 0) broken.push_back("runs missing");
  if (broken.empty()) {
    out << "bounds: kept\n";
    return true;
  }
  for (const std::string& what : broken) out << "bound broken: " << what << '\n';
  return false;
}

// Battles of seeds 1 to seeds, each watched from both sides.
void addBattles(std::vector<QualityRun>& runs, uint32_t seeds) {
  for (uint32_t seed = 1; seed <= seeds; ++seed)
    for (int side = 0; side < BattleRoom::kSides; ++side)
      runs.push_back({GameData::kModeBattle, 0, seed, kBattleLimitSeconds, side});
}

}  // namespace

// The order of the runs gives them their indices, on which the split into parts and the figure
// lines rest. An unknown name gives an empty sample.
std::vector<QualityRun> qualitySample(const std::string& name) {
  std::vector<QualityRun> runs;
  if (name == "full") {
    // Stages 1, 6, 11 up to 496 are 100 stages, which with ten seeds each make 1000 runs; the
    // survival games add 20 and the battles 50.
    for (int stage = 1; stage <= 496; stage += 5)
      for (uint32_t seed = 1; seed <= 10; ++seed)
        runs.push_back({GameData::kModeStage, stage, seed, kStageLimitSeconds});
    for (uint32_t seed = 1; seed <= 20; ++seed)
      runs.push_back({GameData::kModeSurvival, 0, seed, kSurvivalSeconds});
    addBattles(runs, 25);
  } else if (name == "short") {
    // The stages and seeds known for faults of play, then a spread over the stages.
    const std::pair<int, uint32_t> known[] = {{361, 8}, {426, 6}, {466, 5}, {451, 6}, {101, 6}};
    for (const auto& [stage, seed] : known)
      runs.push_back({GameData::kModeStage, stage, seed, kStageLimitSeconds});
    // Another 25 stages, each with one seed from 1 to 7 derived from its number: stage 11 gets 11
    // % 7 + 1 = 5, stage 31 gets 4. With the five known ones, one survival game and six battle
    // runs the short sample has 37.
    for (int stage = 11; stage <= 491; stage += 20)
      runs.push_back(
          {GameData::kModeStage, stage, static_cast<uint32_t>(stage % 7 + 1), kStageLimitSeconds});
    runs.push_back({GameData::kModeSurvival, 0, 5, kShortSurvivalSeconds});
    addBattles(runs, 3);
  }
  return runs;
}

PlayFigures playQualityRun(const HeadlessOptions& options, const QualityRun& run) {
  if (run.mode == GameData::kModeBattle) return playQualityBattle(options, run);
  HeadlessOptions runOptions = options;
  runOptions.seed = run.seed;
  // Stages are numbered from 1 in the sample and from 0 in the play target, so stage 361 opens
  // index 360.
  runOptions.play = {run.mode, run.mode == GameData::kModeSurvival ? 0 : run.stage - 1};
  HeadlessHost host(runOptions);
  QualityWatch watch;
  if (!host.launch()) return watch.finish(0);
  Bot bot(host);
  while (host.seconds() < run.limitSeconds && !host.isEnded()) {
    bot.step();
    host.frames(1);
    PlayScene* play = runningPlayScene();
    // Unlike a battle, this run opens its game at launch, so leaving the play scene ends it.
    if (!play) break;
    watch.observe(*play, host.seconds());
    // Checked after observe, so the frame that brings the result is still part of the figures.
    if (play->getGameData()->gameState == GAME_ST_RESULT) break;
  }
  return watch.finish(host.seconds());
}

void playQualityPart(const HeadlessOptions& options, const std::vector<QualityRun>& runs, int part,
                     int jobs, std::ostream& out) {
  // Each part takes every jobs-th run from its own number on: with four jobs, part 1 plays 1, 5, 9
  // and so on, and no run is played twice. part must lie in 0 to jobs - 1 and jobs be at least 1.
  // The flush after each line hands over finished runs even if the part ends early.
  for (size_t i = static_cast<size_t>(part); i < runs.size(); i += static_cast<size_t>(jobs))
    out << figureLine(static_cast<int>(i), playQualityRun(options, runs[i])) << std::flush;
}

bool runQuality(const HeadlessOptions& options, const std::string& sampleName, int jobs,
                const std::string& self, std::ostream& out) {
  const std::vector<QualityRun> runs = qualitySample(sampleName);
  std::vector<PlayFigures> figures(runs.size());
  std::vector<bool> done(runs.size(), false);
  std::string lines;
  // Without a path to this program no parts can be started, so the whole sample is played here as
  // part 0 of 1.
  if (jobs <= 1 || self.empty()) {
    std::ostringstream part;
    playQualityPart(options, runs, 0, 1, part);
    lines = part.str();
  } else {
    std::vector<PartProcess> parts;
    // All parts are started before the first is read, so they play side by side.
    for (int part = 0; part < jobs; ++part)
      parts.push_back(spawnPart(options, sampleName, part, jobs, self));
    for (PartProcess& part : parts) {
      if (part.pid < 0) continue;
      // The output is read to its end before waitpid; a part blocked on a full pipe would
      // otherwise never finish. Parts further down the list may block meanwhile, but they go on
      // when their turn comes.
      lines += readAll(part.out);
      ::close(part.out);
      int status = 0;
      // The exit status is not looked at: what counts is which lines arrived.
      waitpid(part.pid, &status, 0);
    }
  }
  std::istringstream in(lines);
  std::string line;
  while (std::getline(in, line)) {
    int index = -1;
    PlayFigures f;
    // The index comes from another process's text, so it is checked against the sample before it
    // is used.
    if (!parseFigureLine(line, &index, &f) || index < 0 || index >= static_cast<int>(runs.size()))
      continue;
    figures[static_cast<size_t>(index)] = f;
    done[static_cast<size_t>(index)] = true;
  }
  // Goes by index, so the runs are listed in sample order however the parts' lines were joined.
  for (size_t i = 0; i < runs.size(); ++i)
    if (done[i]) printRun(runs[i], figures[i], out);
  return printSummary(sampleName, runs, figures, done, out);
}

}  // namespace selvo
