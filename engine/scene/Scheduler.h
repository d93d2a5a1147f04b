// Timers and per-frame updates, keyed per target.
// A timer fires at most once per frame and is handed the time since it last fired
// (on its first firing: the time since it was scheduled). Paused targets keep their
// timers but do not advance them.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

constexpr unsigned kRepeatForever = UINT_MAX - 1;

class Scheduler : public Ref {
 public:
  using Callback = std::function<void(float)>;

  Scheduler();
  ~Scheduler() override;

  // Advances every timer and runs the per-frame updates, then the main-thread queue.
  void update(float dt);

  // repeat = number of firings after the first (kRepeatForever: endless); delay before
  // the first firing. Scheduling an existing selector for the same target only updates
  // its interval, repeat and delay, and restarts it. A target that already has timers or
  // an update keeps its paused state; `paused` applies to a new target.
  void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                bool paused);
  void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
  void schedule(const Callback& callback, void* target, float interval, unsigned repeat,
                float delay, bool paused, const std::string& key);
  void unschedule(SEL_SCHEDULE selector, Ref* target);
  void unschedule(const std::string& key, void* target);
  bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
  bool isScheduled(const std::string& key, const void* target) const;

  // A per-frame update; lower priority runs first.
  void scheduleUpdate(const Callback& callback, void* target, int priority, bool paused);
  void unscheduleUpdate(void* target);

  void unscheduleAllForTarget(void* target);
  void unscheduleAll();

  void pauseTarget(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(void* target) const;

  // Runs fn on the main thread at the end of the next update. Safe from any thread.
  void performFunctionInMainThread(std::function<void()> fn);

 private:
  struct Timer;
  struct TargetEntry;
  struct UpdateEntry;

  TargetEntry& entryFor(void* target, bool paused);
  void addTimer(std::unique_ptr<Timer> timer, void* target, bool paused);
  Timer* findTimer(const void* target, SEL_SCHEDULE selector, const std::string& key) const;
  void removeTimer(Timer* timer);
  void runUpdates(float dt);
  void runTimers(float dt);
  void runMainThreadFunctions();
  // Frees what was unscheduled; deferred while updating so callbacks never see freed entries.
  void collectGarbage();

  std::unordered_map<void*, std::unique_ptr<TargetEntry>> targets_;
  std::vector<void*> targetOrder_;
  std::vector<std::unique_ptr<UpdateEntry>> updates_;
  bool updating_ = false;
  // Something was marked removed and waits for collectGarbage.
  bool hasGarbage_ = false;
  std::vector<Timer*> timerSnapshot_;
  std::vector<UpdateEntry*> updateSnapshot_;
  // Counts updates; what is scheduled during update n waits for update n + 1.
  uint64_t frame_ = 0;
  std::mutex functionsMutex_;
  std::vector<std::function<void()>> functions_;
};

}  // namespace engine
