#include "apps/sim/AllStages.h"

#include <linux/magic.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "apps/sim/Bot.h"
#include "battle/GameData.h"
#include "engine/render/TextureCache.h"
#include "game/PlayScene.h"

namespace selvo {

namespace {

static_assert(std::is_trivially_copyable_v<StageRun>, "sent through a pipe as bytes");

bool writeAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool readAll(int fd, void* data, size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Launches the game for each stage it is handed until it is handed 0 or the pipe closes.
[[noreturn]] void workerLoop(const HeadlessOptions& options, double limitSeconds, int tasks,
                             int results) {
  engine::TextureCache::getInstance()->setKeepDecodedFiles(true);
  int stage = 0;
  while (readAll(tasks, &stage, sizeof stage) && stage > 0) {
    const StageRun run = playStage(options, stage, limitSeconds);
    if (!writeAll(results, &run, sizeof run)) break;
  }
  // The parent owns standard output and the exit handlers; a worker leaves without them.
  _exit(0);
}

struct Worker {
  pid_t pid = -1;
  int tasks = -1;
  int results = -1;
  int stage = 0;  // the stage it plays now, 0 when idle
};

// others: the workers started before, whose pipe ends the new one must not hold open.
bool startWorker(const HeadlessOptions& options, double limitSeconds, Worker& worker,
                 const std::vector<Worker>& others) {
  int tasks[2];
  int results[2];
  if (pipe(tasks) != 0) return false;
  if (pipe(results) != 0) {
    close(tasks[0]);
    close(tasks[1]);
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(tasks[1]);
    close(results[0]);
    for (const Worker& other : others) {
      if (other.tasks >= 0) close(other.tasks);
      if (other.results >= 0) close(other.results);
    }
    workerLoop(options, limitSeconds, tasks[0], results[1]);
  }
  close(tasks[0]);
  close(results[1]);
  if (pid < 0) {
    close(tasks[1]);
    close(results[0]);
    return false;
  }
  worker = {pid, tasks[1], results[0], 0};
  return true;
}

void stopWorker(Worker& worker) {
  if (worker.tasks >= 0) close(worker.tasks);
  if (worker.results >= 0) close(worker.results);
  worker.tasks = worker.results = -1;
  if (worker.pid > 0) waitpid(worker.pid, nullptr, 0);
  worker.pid = -1;
}

void printRun(std::ostream& out, const StageRun& run) {
  char line[160];
  std::snprintf(line, sizeof line, "stage %d %s %.1f s score %d stars %d\n", run.stage,
                run.cleared ? "cleared" : "NOT-CLEARED", run.seconds, run.score, run.stars);
  out << line << std::flush;
}

// Runs stages first..last on the workers, printing each line once the stages before it
// are done; a stage whose worker died counts as not cleared.
std::vector<StageRun> playOnWorkers(const HeadlessOptions& options, int first, int last,
                                    double limitSeconds, int jobs, std::ostream& out) {
  std::vector<StageRun> runs(static_cast<size_t>(last - first + 1));
  for (int stage = first; stage <= last; ++stage) runs[stage - first].stage = stage;
  std::vector<bool> done(runs.size(), false);
  size_t printed = 0;
  std::vector<Worker> workers;
  int next = first;
  // The next stage, or 0, which tells the worker to leave.
  auto handOut = [&](Worker& w) {
    w.stage = next <= last ? next++ : 0;
    if (!writeAll(w.tasks, &w.stage, sizeof w.stage) || w.stage == 0) {
      w.stage = 0;
      stopWorker(w);
    }
  };
  auto finish = [&](int stage) {
    if (stage < first || stage > last) return;
    done[stage - first] = true;
    while (printed < runs.size() && done[printed]) printRun(out, runs[printed++]);
  };
  out.flush();
  std::fflush(nullptr);
  for (int i = 0; i < jobs; ++i) {
    Worker w;
    if (startWorker(options, limitSeconds, w, workers)) workers.push_back(w);
  }
  for (Worker& w : workers) handOut(w);

  while (true) {
    std::vector<pollfd> waiting;
    for (const Worker& w : workers)
      if (w.results >= 0) waiting.push_back({w.results, POLLIN, 0});
    if (waiting.empty()) break;
    if (poll(waiting.data(), waiting.size(), -1) < 0 && errno != EINTR) break;
    for (Worker& w : workers) {
      const auto ready = std::find_if(waiting.begin(), waiting.end(), [&](const pollfd& p) {
        return p.fd == w.results && p.revents != 0;
      });
      if (w.results < 0 || ready == waiting.end()) continue;
      StageRun run;
      if (!readAll(w.results, &run, sizeof run) || run.stage != w.stage) {
        finish(w.stage);
        w.stage = 0;
        stopWorker(w);
        continue;
      }
      runs[run.stage - first] = run;
      finish(run.stage);
      handOut(w);
    }
  }
  for (Worker& w : workers) stopWorker(w);
  // Stages never handed out (no worker could start) still get their line.
  for (int stage = first; stage <= last; ++stage)
    if (!done[stage - first]) finish(stage);
  return runs;
}

// Each stage's folder is thrown away when the stage ends, so its saves need not reach the
// disk: in memory the game's fsync at every save returns at once, where on a disk every
// launch waited for a dozen of them. Empty when there is no such folder to use.
std::string memoryBackedFolder() {
  constexpr const char* kSharedMemory = "/dev/shm";
  struct statfs fs {};
  if (statfs(kSharedMemory, &fs) != 0 || fs.f_type != TMPFS_MAGIC) return {};
  if (access(kSharedMemory, W_OK | X_OK) != 0) return {};
  return kSharedMemory;
}

std::vector<StageRun> playHere(const HeadlessOptions& options, int first, int last,
                               double limitSeconds, std::ostream& out) {
  engine::TextureCache::getInstance()->setKeepDecodedFiles(true);
  std::vector<StageRun> runs;
  for (int stage = first; stage <= last; ++stage) {
    runs.push_back(playStage(options, stage, limitSeconds));
    printRun(out, runs.back());
  }
  engine::TextureCache::getInstance()->setKeepDecodedFiles(false);
  engine::TextureCache::destroyInstance();
  return runs;
}

}  // namespace

int availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

StageRun playStage(const HeadlessOptions& options, int stage, double limitSeconds) {
  HeadlessOptions stageOptions = options;
  stageOptions.play = {GameData::kModeStage, stage - 1};
  HeadlessHost host(stageOptions);
  StageRun run;
  run.stage = stage;
  if (!host.launch()) return run;
  Bot bot(host);
  while (host.seconds() < limitSeconds && !host.isEnded()) {
    bot.step();
    host.frames(1);
    PlayScene* play = runningPlayScene();
    if (!play) break;
    const GameData& game = *play->getGameData();
    run.score = game.stageScore;
    run.stars = game.stars;
    if (game.win && game.gameState == GAME_ST_RESULT) {
      run.cleared = true;
      break;
    }
  }
  run.seconds = host.seconds();
  return run;
}

int playAllStages(const HeadlessOptions& given, int first, int last, double limitSeconds, int jobs,
                  std::ostream& out) {
  if (last < first) return 0;
  jobs = std::clamp(jobs, 1, last - first + 1);
  HeadlessOptions options = given;
  if (!options.dataDir.empty())
    jobs = 1;
  else if (options.temporaryParent.empty())
    options.temporaryParent = memoryBackedFolder();
  std::vector<StageRun> runs;
  if (jobs == 1) {
    runs = playHere(options, first, last, limitSeconds, out);
  } else {
    // A worker that dies must not take this process with it through a closed pipe.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    runs = playOnWorkers(options, first, last, limitSeconds, jobs, out);
    sigaction(SIGPIPE, &previous, nullptr);
  }
  int failed = 0;
  double total = 0;
  for (const StageRun& run : runs) {
    if (!run.cleared) ++failed;
    total += run.seconds;
  }
  char summary[160];
  std::snprintf(summary, sizeof summary, "summary: %d of %d stages cleared, %.0f simulated s\n",
                last - first + 1 - failed, last - first + 1, total);
  out << summary;
  return failed;
}

}  // namespace selvo
