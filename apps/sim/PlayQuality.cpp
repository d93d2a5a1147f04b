#include "apps/sim/PlayQuality.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "apps/sim/Bot.h"
#include "battle/GameData.h"
#include "game/PlayScene.h"

extern char** environ;

namespace selvo {

namespace {

constexpr double kStageLimitSeconds = 600;
constexpr double kSurvivalSeconds = 1800;
constexpr double kShortSurvivalSeconds = 700;
// The bounds of the figures: no stretch without a useful hit over 10 s, no slide over
// 1 s, no overlap, no step off the speed bounds, no escape, and the last block at p90 and
// at worst within these.
constexpr double kLastBlockP90Bound = 8;
constexpr double kLastBlockMaxBound = 30;
constexpr double kSecondsPerHour = 3600;

std::string nameOf(const QualityRun& run) {
  char text[64];
  if (run.mode == GameData::kModeSurvival)
    std::snprintf(text, sizeof text, "survival seed %u", run.seed);
  else
    std::snprintf(text, sizeof text, "stage %d seed %u", run.stage, run.seed);
  return text;
}

std::string figureLine(int index, const PlayFigures& f) {
  std::ostringstream line;
  line << "run " << index << ' ' << f.seconds << ' ' << f.loopsOver10 << ' ' << f.loopsOver20 << ' '
       << f.longestStretch << ' ' << f.longestEndedAt << ' ' << f.lastSlideEndedAt << ' '
       << f.slidesOver1 << ' ' << f.overlaps << ' ' << f.underFloor << ' ' << f.overCap << ' '
       << f.escapes << ' ' << f.lastBlock << ' ' << (f.cleared ? 1 : 0) << '\n';
  return line.str();
}

bool parseFigureLine(const std::string& text, int* index, PlayFigures* f) {
  std::istringstream line(text);
  std::string word;
  int cleared = 0;
  line >> word >> *index >> f->seconds >> f->loopsOver10 >> f->loopsOver20 >> f->longestStretch >>
      f->longestEndedAt >> f->lastSlideEndedAt >> f->slidesOver1 >> f->overlaps >> f->underFloor >>
      f->overCap >> f->escapes >> f->lastBlock >> cleared;
  f->cleared = cleared != 0;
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

struct PartProcess {
  pid_t pid = -1;
  int out = -1;
};

PartProcess spawnPart(const HeadlessOptions& options, const std::string& sampleName, int part,
                      int jobs, const std::string& self) {
  PartProcess process;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return process;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<std::string> args = {
      self,     "--quality",          sampleName, "--quality-part", std::to_string(part),
      "--jobs", std::to_string(jobs), "--assets", options.assetsDir};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int error =
      posix_spawn(&process.pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (error != 0) {
    ::close(fds[0]);
    process.pid = -1;
    return process;
  }
  process.out = fds[0];
  return process;
}

double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size()))) - 1;
  return values[std::min(at, values.size() - 1)];
}

void printRun(const QualityRun& run, const PlayFigures& f, std::ostream& out) {
  char line[320];
  std::snprintf(line, sizeof line,
                "%s: %s %.1f s, longest stretch %.1f s (to %.1f s), last block %.1f s, "
                "loops >10 s %d, slides %d (last to %.1f s), overlaps %d, under floor %d, over cap "
                "%d, escapes %d\n",
                nameOf(run).c_str(),
                run.mode == GameData::kModeSurvival ? "played"
                : f.cleared                         ? "cleared in"
                                                    : "NOT CLEARED in",
                f.seconds, f.longestStretch, f.longestEndedAt, f.lastBlock, f.loopsOver10,
                f.slidesOver1, f.lastSlideEndedAt, f.overlaps, f.underFloor, f.overCap, f.escapes);
  out << line;
}

// The summary; true when every bound is kept.
bool printSummary(const std::string& sampleName, const std::vector<QualityRun>& runs,
                  const std::vector<PlayFigures>& figures, const std::vector<bool>& done,
                  std::ostream& out) {
  PlayFigures total;
  double stageSeconds = 0;
  double survivalSeconds = 0;
  int stageRuns = 0;
  int notCleared = 0;
  int missing = 0;
  std::string longestWhere = "-";
  std::string lastWhere = "-";
  double lastMax = 0;
  std::vector<double> lastBlocks;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (!done[i]) {
      ++missing;
      continue;
    }
    const PlayFigures& f = figures[i];
    const bool stage = runs[i].mode != GameData::kModeSurvival;
    (stage ? stageSeconds : survivalSeconds) += f.seconds;
    if (stage) {
      ++stageRuns;
      if (!f.cleared) ++notCleared;
      if (f.lastBlock >= 0) {
        lastBlocks.push_back(f.lastBlock);
        if (f.lastBlock >= lastMax) {
          lastMax = f.lastBlock;
          lastWhere = nameOf(runs[i]);
        }
      }
    }
    total.loopsOver10 += f.loopsOver10;
    total.loopsOver20 += f.loopsOver20;
    total.slidesOver1 += f.slidesOver1;
    total.overlaps += f.overlaps;
    total.underFloor += f.underFloor;
    total.overCap += f.overCap;
    total.escapes += f.escapes;
    if (f.longestStretch >= total.longestStretch) {
      total.longestStretch = f.longestStretch;
      longestWhere = nameOf(runs[i]);
    }
  }
  const double hours = (stageSeconds + survivalSeconds) / kSecondsPerHour;
  auto perHour = [hours](int count) { return hours > 0 ? count / hours : 0.0; };
  const double p50 = quantile(lastBlocks, 0.5);
  const double p90 = quantile(lastBlocks, 0.9);
  char text[2048];
  std::snprintf(text, sizeof text,
                "quality sample %s: %d stage runs, %d survival runs, %.2f h of play (stage %.2f h, "
                "survival %.2f h)\n"
                "loops over 10 s: %d (%.2f an hour), over 20 s: %d (%.2f an hour)\n"
                "longest stretch without a useful hit: %.1f s (%s)\n"
                "wall slides over 1 s: %d (%.2f an hour)\n"
                "overlaps deeper than 1 point for more than two steps: %d (%.2f an hour)\n"
                "steps under the speed floor: %d (%.2f an hour), over the cap: %d (%.2f an hour)\n"
                "escapes: %d (%.2f an hour)\n"
                "last block: median %.1f s, p90 %.1f s, max %.1f s (%s), %zu stages\n"
                "stages not cleared: %d, runs missing: %d\n",
                sampleName.c_str(), stageRuns, static_cast<int>(runs.size()) - stageRuns - missing,
                hours, stageSeconds / kSecondsPerHour, survivalSeconds / kSecondsPerHour,
                total.loopsOver10, perHour(total.loopsOver10), total.loopsOver20,
                perHour(total.loopsOver20), total.longestStretch, longestWhere.c_str(),
                total.slidesOver1, perHour(total.slidesOver1), total.overlaps,
                perHour(total.overlaps), total.underFloor, perHour(total.underFloor), total.overCap,
                perHour(total.overCap), total.escapes, perHour(total.escapes), p50, p90, lastMax,
                lastWhere.c_str(), lastBlocks.size(), notCleared, missing);
  out << text;

  std::vector<std::string> broken;
  if (total.loopsOver10 > 0) broken.push_back("a loop over 10 s");
  if (total.slidesOver1 > 0) broken.push_back("a wall slide over 1 s");
  if (total.overlaps > 0) broken.push_back("a ball inside a block");
  if (total.underFloor > 0 || total.overCap > 0) broken.push_back("a step off the speed bounds");
  if (total.escapes > 0) broken.push_back("an escape");
  if (p90 > kLastBlockP90Bound) broken.push_back("the last block's p90 over 8 s");
  if (lastMax > kLastBlockMaxBound) broken.push_back("a last block over 30 s");
  if (notCleared > 0) broken.push_back("a stage not cleared");
  if (missing > 0) broken.push_back("runs missing");
  if (broken.empty()) {
    out << "bounds: kept\n";
    return true;
  }
  for (const std::string& what : broken) out << "bound broken: " << what << '\n';
  return false;
}

}  // namespace

std::vector<QualityRun> qualitySample(const std::string& name) {
  std::vector<QualityRun> runs;
  if (name == "full") {
    for (int stage = 1; stage <= 496; stage += 5)
      for (uint32_t seed = 1; seed <= 10; ++seed)
        runs.push_back({GameData::kModeStage, stage, seed, kStageLimitSeconds});
    for (uint32_t seed = 1; seed <= 20; ++seed)
      runs.push_back({GameData::kModeSurvival, 0, seed, kSurvivalSeconds});
  } else if (name == "short") {
    // The stages and seeds known for faults of play, then a spread over the stages.
    const std::pair<int, uint32_t> known[] = {{361, 8}, {426, 6}, {466, 5}, {451, 6}, {101, 6}};
    for (const auto& [stage, seed] : known)
      runs.push_back({GameData::kModeStage, stage, seed, kStageLimitSeconds});
    for (int stage = 11; stage <= 491; stage += 20)
      runs.push_back(
          {GameData::kModeStage, stage, static_cast<uint32_t>(stage % 7 + 1), kStageLimitSeconds});
    runs.push_back({GameData::kModeSurvival, 0, 5, kShortSurvivalSeconds});
  }
  return runs;
}

PlayFigures playQualityRun(const HeadlessOptions& options, const QualityRun& run) {
  HeadlessOptions runOptions = options;
  runOptions.seed = run.seed;
  runOptions.play = {run.mode, run.mode == GameData::kModeSurvival ? 0 : run.stage - 1};
  HeadlessHost host(runOptions);
  QualityWatch watch;
  if (!host.launch()) return watch.finish(0);
  Bot bot(host);
  while (host.seconds() < run.limitSeconds && !host.isEnded()) {
    bot.step();
    host.frames(1);
    PlayScene* play = runningPlayScene();
    if (!play) break;
    watch.observe(*play, host.seconds());
    if (play->getGameData()->gameState == GAME_ST_RESULT) break;
  }
  return watch.finish(host.seconds());
}

void playQualityPart(const HeadlessOptions& options, const std::vector<QualityRun>& runs, int part,
                     int jobs, std::ostream& out) {
  for (size_t i = static_cast<size_t>(part); i < runs.size(); i += static_cast<size_t>(jobs))
    out << figureLine(static_cast<int>(i), playQualityRun(options, runs[i])) << std::flush;
}

bool runQuality(const HeadlessOptions& options, const std::string& sampleName, int jobs,
                const std::string& self, std::ostream& out) {
  const std::vector<QualityRun> runs = qualitySample(sampleName);
  std::vector<PlayFigures> figures(runs.size());
  std::vector<bool> done(runs.size(), false);
  std::string lines;
  if (jobs <= 1 || self.empty()) {
    std::ostringstream part;
    playQualityPart(options, runs, 0, 1, part);
    lines = part.str();
  } else {
    std::vector<PartProcess> parts;
    for (int part = 0; part < jobs; ++part)
      parts.push_back(spawnPart(options, sampleName, part, jobs, self));
    for (PartProcess& part : parts) {
      if (part.pid < 0) continue;
      lines += readAll(part.out);
      ::close(part.out);
      int status = 0;
      waitpid(part.pid, &status, 0);
    }
  }
  std::istringstream in(lines);
  std::string line;
  while (std::getline(in, line)) {
    int index = -1;
    PlayFigures f;
    if (!parseFigureLine(line, &index, &f) || index < 0 || index >= static_cast<int>(runs.size()))
      continue;
    figures[static_cast<size_t>(index)] = f;
    done[static_cast<size_t>(index)] = true;
  }
  for (size_t i = 0; i < runs.size(); ++i)
    if (done[i]) printRun(runs[i], figures[i], out);
  return printSummary(sampleName, runs, figures, done, out);
}

}  // namespace selvo
