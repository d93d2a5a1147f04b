// selvo-sim: the game without a display. Runs simulated time on a fixed 1/60 s clock,
// plays scripted input, writes screenshots and a JSON report. With --battle it runs two
// such games against each other instead (apps/sim/BattleMatch.h). With --service it plays
// through a real play-game service, its clock paced to the wall clock.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "apps/playclient/ServiceAddress.h"
#include "apps/sim/AllStages.h"
#include "apps/sim/BattleMatch.h"
#include "apps/sim/BattleSide.h"
#include "apps/sim/Bot.h"
#include "apps/sim/HeadlessHost.h"
#include "apps/sim/PlayQuality.h"
#include "apps/sim/SimReport.h"
#include "apps/sim/SimScript.h"
#include "core/AppManager.h"
#include "core/launch/LaunchPaths.h"
#include "save/SaveData.h"

namespace {

struct SimArgs {
  selvo::HeadlessOptions host;
  double seconds = 0;
  std::string screenshot;
  std::string scriptFile;
  bool report = false;
  bool bot = false;
  bool allStages = false;
  // With --all-stages: the range.
  int firstStage = 1;
  int lastStage = 500;
  // The worker processes of --all-stages and --quality (0: one per available core).
  int jobs = 0;
  bool battle = false;
  selvo::BattleOptions match;
  // --play battle: the title, whose battle button the bot presses.
  bool playBattle = false;
  // Simulated seconds per wall second against a service.
  double pace = 1;
  // A side process of a battle (0 or 1); started by the battle itself.
  int battleSide = -1;
  // The play-quality run's sample and (in a process it started) the part to play.
  std::string quality;
  int qualityPart = -1;
};

// The most worker processes a run spreads over.
constexpr int kMaxJobs = 64;

// Each stage must be cleared within ten simulated minutes.
constexpr double kStageTimeLimit = 600;

void printUsage() {
  std::cerr << "usage: selvo-sim [--seconds S] [--screenshot PATH] [--script FILE] [--report]\n"
               "                 [--seed N] [--lang LANG] [--country CC] [--data-dir DIR]\n"
               "                 [--assets DIR] [--play stage:N|survival] [--debug-draw]\n"
               "                 [--bot] [--more-url URL]\n"
               "       selvo-sim --all-stages [--stages FIRST-LAST] [--jobs N] [--seed N]\n"
               "       selvo-sim --quality short|full [--jobs N] [--assets DIR]\n"
               "       selvo-sim --battle [--seconds S] [--seed N] [--loss P] [--delay MS]\n"
               "                 [--jitter MS] [--vanish SECONDS [--silent-vanish]]\n"
               "                 [--rematches N] [--report] [--screenshot PATH]\n"
               "       selvo-sim --service HOST:PORT[,HOST:PORT...] [--name NAME] [--pace X]\n"
               "                 [--play battle --bot] [--invite NAME] [--accept-invites]\n"
               "                 [any of the first form]\n";
}

bool parseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end != text.c_str() && !*end && out >= 0;
}

bool parseCount(const std::string& text, int& out) {
  char* end = nullptr;
  const long count = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end || count < 0 || count > 1000) return false;
  out = static_cast<int>(count);
  return true;
}

// "FIRST-LAST", stage numbers as the player sees them.
bool parseStageRange(const std::string& text, int& first, int& last) {
  const size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  int a = 0;
  int b = 0;
  if (!parseCount(text.substr(0, dash), a) || !parseCount(text.substr(dash + 1), b)) return false;
  if (a < 1 || b < a || b > 500) return false;
  first = a;
  last = b;
  return true;
}

bool parseArgs(int argc, char** argv, SimArgs& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--report") {
      args.report = true;
    } else if (arg == "--bot") {
      args.bot = true;
    } else if (arg == "--all-stages") {
      args.allStages = true;
    } else if (arg == "--jobs" && value(text)) {
      if (!parseCount(text, args.jobs) || args.jobs < 1 || args.jobs > kMaxJobs) return false;
    } else if (arg == "--stages" && value(text)) {
      if (!parseStageRange(text, args.firstStage, args.lastStage)) return false;
    } else if (arg == "--battle") {
      args.battle = true;
    } else if (arg == "--quality" && value(args.quality)) {
      if (selvo::qualitySample(args.quality).empty()) return false;
    } else if (arg == "--quality-part" && value(text)) {
      if (!parseCount(text, args.qualityPart)) return false;
    } else if (arg == "--silent-vanish") {
      args.match.silentVanish = true;
    } else if (arg == "--battle-side" && value(text)) {
      if (text != "0" && text != "1") return false;
      args.battleSide = text[0] - '0';
    } else if (arg == "--rematches" && value(text)) {
      if (!parseCount(text, args.match.rematches)) return false;
    } else if (arg == "--loss" && value(text)) {
      if (!parseNumber(text, args.match.faults.loss) || args.match.faults.loss > 1) return false;
    } else if (arg == "--delay" && value(text)) {
      if (!parseNumber(text, args.match.faults.delayMs)) return false;
    } else if (arg == "--jitter" && value(text)) {
      if (!parseNumber(text, args.match.faults.jitterMs)) return false;
    } else if (arg == "--vanish" && value(text)) {
      if (!parseNumber(text, args.match.vanishAt)) return false;
    } else if (arg == "--seconds" && value(text)) {
      if (!parseNumber(text, args.seconds)) return false;
    } else if (arg == "--seed" && value(text)) {
      char* end = nullptr;
      const unsigned long seed = std::strtoul(text.c_str(), &end, 10);
      if (end == text.c_str() || *end) return false;
      args.host.seed = static_cast<uint32_t>(seed);
    } else if (arg == "--play" && value(text)) {
      args.playBattle = text == "battle";
      if (!args.playBattle && !selvo::parsePlayTarget(text, args.host.play)) return false;
    } else if (arg == "--service" && value(args.host.service)) {
      selvo::playclient::ServiceAddress address;
      if (!selvo::playclient::parseServiceAddress(args.host.service, address)) return false;
    } else if (arg == "--invite" && value(args.host.inviteName)) {
      if (args.host.inviteName.empty()) return false;
    } else if (arg == "--accept-invites") {
      args.host.acceptInvitations = true;
    } else if (arg == "--name" && value(args.host.playerName)) {
      if (args.host.playerName.empty()) return false;
    } else if (arg == "--pace" && value(text)) {
      if (!parseNumber(text, args.pace) || args.pace <= 0) return false;
    } else if (arg == "--debug-draw") {
      args.host.debugDraw = true;
    } else if (arg == "--screenshot" && value(args.screenshot)) {
    } else if (arg == "--script" && value(args.scriptFile)) {
    } else if (arg == "--lang" && value(args.host.language)) {
    } else if (arg == "--country" && value(args.host.country)) {
    } else if (arg == "--data-dir" && value(args.host.dataDir)) {
    } else if (arg == "--assets" && value(args.host.assetsDir)) {
    } else if (arg == "--more-url" && value(args.host.moreUrl)) {
    } else {
      return false;
    }
  }
  // Once, before anything looks a file up through them.
  args.host.assetsDir = selvo::absolutePath(args.host.assetsDir);
  args.host.dataDir = selvo::absolutePath(args.host.dataDir);
  return !args.match.silentVanish || args.match.vanishAt >= 0;
}

// The battle's sides are this same program.
std::string selfPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

int runBattle(const SimArgs& args) {
  selvo::BattleOptions match = args.match;
  if (args.seconds > 0) match.seconds = args.seconds;
  match.seed = args.host.seed;
  match.report = args.report;
  match.screenshot = args.screenshot;
  match.assetsDir = args.host.assetsDir;
  match.language = args.host.language;
  match.country = args.host.country;
  const std::string self = selfPath();
  if (self.empty()) {
    std::cerr << "selvo-sim: cannot find its own program file\n";
    return 1;
  }
  return selvo::runBattle(match, self, std::cout);
}

// Battles decided so far, as the save record counts them.
int decidedBattles() {
  selvo::AppManager* manager = selvo::AppManager::sharedAppManager();
  if (!manager || !manager->saveData) return 0;
  return manager->saveData->getWin() + manager->saveData->getLose();
}

// Once the last game is decided, this much more play lets the result's messages and the
// cloud save reach the service before the program ends.
constexpr double kAfterLastResultSeconds = 3;

// Runs the bot until --seconds, or past its last result when it plays a battle, with the
// script's lines at their times; against a service each frame waits for its moment on
// the wall clock.
void runBot(selvo::HeadlessHost& host, const SimArgs& args, selvo::SimScriptPlayer& script) {
  selvo::BotPlan plan;
  plan.battle = args.playBattle;
  plan.rematches = args.match.rematches;
  selvo::Bot bot(host, plan);
  const bool paced = !args.host.service.empty();
  const auto start = std::chrono::steady_clock::now();
  const double startSeconds = host.seconds();
  int baseline = -1;
  double endAt = args.seconds;
  script.runDue(host);
  while (host.seconds() < endAt && !host.isEnded()) {
    bot.step();
    host.frames(1);
    script.runDue(host);
    if (args.playBattle) {
      // The count starts when the battle does, past the cloud save's merge at sign-in.
      if (baseline < 0 && selvo::runningPlayScene()) baseline = decidedBattles();
      if (baseline >= 0 && decidedBattles() - baseline > args.match.rematches)
        endAt = std::min(endAt, host.seconds() + kAfterLastResultSeconds);
    }
    if (paced) {
      const double wall = (host.seconds() - startSeconds) / args.pace;
      std::this_thread::sleep_until(start +
                                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(wall)));
    }
  }
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  SimArgs args;
  if (!parseArgs(argc, argv, args)) {
    printUsage();
    return 2;
  }
  selvo::SimScript script;
  if (!args.scriptFile.empty()) {
    std::string text;
    if (!readFile(args.scriptFile, text)) {
      std::cerr << "selvo-sim: cannot read " << args.scriptFile << "\n";
      return 2;
    }
    script = selvo::parseSimScript(text);
    for (const std::string& error : script.errors)
      std::cerr << args.scriptFile << ": " << error << "\n";
  }

  if (args.battleSide >= 0) {
    selvo::BotPlan plan;
    plan.rematches = args.match.rematches;
    return selvo::runBattleSide(args.battleSide, args.host, plan);
  }
  if (args.battle) return runBattle(args);
  const int jobs = args.jobs > 0 ? args.jobs : selvo::availableCores();
  if (!args.quality.empty()) {
    const std::vector<selvo::QualityRun> runs = selvo::qualitySample(args.quality);
    if (args.qualityPart >= 0) {
      selvo::playQualityPart(args.host, runs, args.qualityPart, jobs, std::cout);
      return 0;
    }
    return selvo::runQuality(args.host, args.quality, jobs, selfPath(), std::cout) ? 0 : 1;
  }
  if (args.allStages) {
    return selvo::playAllStages(args.host, args.firstStage, args.lastStage, kStageTimeLimit, jobs,
                                std::cout)
               ? 1
               : 0;
  }

  selvo::HeadlessHost host(args.host);
  if (!host.launch()) {
    std::cerr << "selvo-sim: the application did not start\n";
    return 1;
  }
  selvo::SimScriptPlayer player(script);
  if (args.bot) runBot(host, args, player);
  player.runRest(host);
  bool ok = player.ok();
  // The bot's run ends where it chose to: at its last result, or at --seconds.
  if (!args.bot && args.seconds > host.seconds())
    host.advance(static_cast<float>(args.seconds - host.seconds()));
  if (!args.screenshot.empty() && !host.screenshot(args.screenshot)) {
    std::cerr << "selvo-sim: cannot write " << args.screenshot << "\n";
    ok = false;
  }
  if (args.report) std::cout << selvo::makeSimReport(host);
  return ok ? 0 : 1;
}
