/*
 * Runs callbacks once per update in a fixed order: per-frame updates by priority, then timers
 * target by target, then functions queued from other threads. Each target has one entry that holds
 * its paused flag, owns its timers and points to its update, which updates_ owns. Unscheduling
 * only marks things removed; collectGarbage frees them, at once outside an update and otherwise at
 * its end, so the raw pointers in the snapshots stay valid while callbacks change the schedule.
 * Apart from the function queue, which has a mutex, the state is unlocked and belongs to the
 * thread that calls update.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Frame times summed up to a threshold must not miss it by rounding: three frames of
// 1/60 s reach 0.05 s.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

struct Scheduler::Timer {
  TargetEntry* entry = nullptr;
  Ref* ref = nullptr;
  SEL_SCHEDULE selector = nullptr;
  std::string key;
  Callback callback;
  float interval = 0;
  unsigned repeat = 0;
  float delay = 0;
  double elapsed = 0;
  unsigned fired = 0;
  bool removed = false;
  // The frame in which the timer was scheduled, or 0 if that was outside an update. Frames are
  // numbered from 1 while running, so 0 never holds a timer back.
  uint64_t startFrame = 0;

  void restart(float newInterval, unsigned newRepeat, float newDelay, uint64_t frame) {
    interval = std::max(0.0f, newInterval);
    repeat = newRepeat;
    delay = std::max(0.0f, newDelay);
    elapsed = 0;
    fired = 0;
    startFrame = frame;
  }

  // The delay replaces the first interval and is not added to it: delay 2, interval 0.5 and repeat
  // 2 fire at about 2, 2.5 and 3 seconds.
  float threshold() const { return fired == 0 && delay > 0 ? delay : interval; }
  // Checked after fired is incremented, so repeat 0 ends the timer at its first firing.
  bool isLastFiring() const { return repeat != kRepeatForever && fired > repeat; }
};

struct Scheduler::UpdateEntry {
  TargetEntry* entry = nullptr;
  int priority = 0;
  Callback callback;
  bool removed = false;
  uint64_t startFrame = 0;
};

struct Scheduler::TargetEntry {
  bool paused = false;
  std::vector<std::unique_ptr<Timer>> timers;
  // Not owned; it must be cleared or replaced whenever the update it points to is marked removed,
  // or it would dangle after collection.
  UpdateEntry* update = nullptr;

  bool hasLiveTimers() const {
    return std::any_of(timers.begin(), timers.end(),
                       [](const std::unique_ptr<Timer>& t) { return !t->removed; });
  }
  // Ignores timers that are marked but not yet freed, so a target unscheduled during an update
  // already counts as empty.
  bool isEmpty() const { return !update && !hasLiveTimers(); }
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::update(float dt) {
  // A callback that calls update again is ignored; a nested run would refill the snapshots being
  // walked.
  if (updating_) return;
  // A broken clock must not poison every timer.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  updating_ = true;
  // Advanced before any callback runs, so that whatever they schedule is stamped with this frame
  // and skipped until the next.
  ++frame_;
  runUpdates(dt);
  runTimers(dt);
  runMainThreadFunctions();
  // Cleared before collecting, so that a destructor which unschedules something gets it freed at
  // once instead of only marked.
  updating_ = false;
  collectGarbage();
}

void Scheduler::runUpdates(float dt) {
  // A snapshot, since callbacks may schedule and unschedule; the buffer is kept between
  // frames so a frame allocates nothing.
  std::vector<UpdateEntry*>& snapshot = updateSnapshot_;
  snapshot.clear();
  for (const auto& u : updates_) snapshot.push_back(u.get());
  for (UpdateEntry* u : snapshot) {
    // Tested just before each call, so an update removed or paused by an earlier callback in this
    // frame no longer runs.
    if (u->removed || u->startFrame == frame_ || u->entry->paused) continue;
    u->callback(dt);
  }
}

void Scheduler::runTimers(float dt) {
  std::vector<Timer*>& snapshot = timerSnapshot_;
  snapshot.clear();
  // Targets are walked in the order they were first scheduled, which the unordered map could not
  // provide.
  for (void* target : targetOrder_) {
    auto it = targets_.find(target);
    if (it == targets_.end()) continue;
    for (const auto& t : it->second->timers) snapshot.push_back(t.get());
  }
  for (Timer* t : snapshot) {
    if (t->removed || t->startFrame == frame_ || t->entry->paused) continue;
    t->elapsed += dt;
    if (t->elapsed + kTimeTolerance < t->threshold()) continue;
    const float handed = static_cast<float>(t->elapsed);
    // Time past the threshold is handed over but not carried forward. With interval 0.1 and frames
    // of 0.06, the timer fires every second frame with 0.12, not at an average of 0.1.
    t->elapsed = 0;
    ++t->fired;
    // Settled before the call: the callback may unschedule or reschedule this very timer.
    if (t->isLastFiring()) {
      t->removed = true;
      hasGarbage_ = true;
    }
    if (t->selector) {
      (t->ref->*(t->selector))(handed);
    } else {
      t->callback(handed);
    }
  }
}

void Scheduler::runMainThreadFunctions() {
  std::vector<std::function<void()>> pending;
  {
    std::lock_guard<std::mutex> lock(functionsMutex_);
    // The queue is taken under the lock but run outside it, so a function may queue another
    // without deadlock; that one waits for the next update.
    pending.swap(functions_);
  }
  for (auto& fn : pending) fn();
}

// Finds or creates the target's entry. The paused argument counts only for a new or empty entry;
// otherwise the current state stays.
Scheduler::TargetEntry& Scheduler::entryFor(void* target, bool paused) {
  auto it = targets_.find(target);
  if (it == targets_.end()) {
    auto entry = std::make_unique<TargetEntry>();
    entry->paused = paused;
    it = targets_.emplace(target, std::move(entry)).first;
    targetOrder_.push_back(target);
  } else if (it->second->isEmpty()) {
    // Everything of the target was unscheduled: it is new again.
    it->second->paused = paused;
  }
  return *it->second;
}

void Scheduler::addTimer(std::unique_ptr<Timer> timer, void* target, bool paused) {
  TargetEntry& entry = entryFor(target, paused);
  timer->entry = &entry;
  entry.timers.push_back(std::move(timer));
}

Scheduler::Timer* Scheduler::findTimer(const void* target, SEL_SCHEDULE selector,
                                       const std::string& key) const {
  auto it = targets_.find(const_cast<void*>(target));
  if (it == targets_.end()) return nullptr;
  for (const auto& t : it->second->timers) {
    if (t->removed) continue;
    // A selector timer also has an empty key, so the key search must exclude it to keep it apart
    // from a callback scheduled with an empty key.
    if (selector ? t->selector == selector : (!t->selector && t->key == key)) return t.get();
  }
  return nullptr;
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                         float delay, bool paused) {
  if (!selector || !target) return;
  const uint64_t startFrame = updating_ ? frame_ : 0;
  // A timer on its last firing is already marked removed and is not found here, so rescheduling
  // from its own callback creates a fresh one.
  if (Timer* existing = findTimer(target, selector, std::string())) {
    existing->restart(interval, repeat, delay, startFrame);
    return;
  }
  auto timer = std::make_unique<Timer>();
  timer->ref = target;
  timer->selector = selector;
  timer->restart(interval, repeat, delay, startFrame);
  addTimer(std::move(timer), target, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
  schedule(selector, target, interval, kRepeatForever, 0, paused);
}

void Scheduler::schedule(const Callback& callback, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
  if (!callback || !target) return;
  const uint64_t startFrame = updating_ ? frame_ : 0;
  // The existing timer keeps its old callback; only its timing restarts.
  if (Timer* existing = findTimer(target, nullptr, key)) {
    existing->restart(interval, repeat, delay, startFrame);
    return;
  }
  auto timer = std::make_unique<Timer>();
  timer->key = key;
  timer->callback = callback;
  timer->restart(interval, repeat, delay, startFrame);
  addTimer(std::move(timer), target, paused);
}

void Scheduler::removeTimer(Timer* timer) {
  if (!timer) return;
  timer->removed = true;
  hasGarbage_ = true;
  // During an update the timer may be the one whose callback is running, so freeing it here would
  // destroy that callback under itself.
  if (!updating_) collectGarbage();
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
  if (!selector || !target) return;
  removeTimer(findTimer(target, selector, std::string()));
}

void Scheduler::unschedule(const std::string& key, void* target) {
  if (!target) return;
  removeTimer(findTimer(target, nullptr, key));
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
  return selector && target && findTimer(target, selector, std::string());
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  return target && findTimer(target, nullptr, key);
}

void Scheduler::scheduleUpdate(const Callback& callback, void* target, int priority, bool paused) {
  if (!callback || !target) return;
  TargetEntry& entry = entryFor(target, paused);
  if (entry.update) {
    // The same priority leaves the current update in place, and the callback passed in is not
    // used.
    if (entry.update->priority == priority) return;
    entry.update->removed = true;
    hasGarbage_ = true;
  }
  auto u = std::make_unique<UpdateEntry>();
  u->entry = &entry;
  u->priority = priority;
  u->callback = callback;
  u->startFrame = updating_ ? frame_ : 0;
  entry.update = u.get();
  // upper_bound places the new update after those of equal priority, so they run in the order they
  // were scheduled.
  auto pos = std::upper_bound(
      updates_.begin(), updates_.end(), priority,
      [](int p, const std::unique_ptr<UpdateEntry>& other) { return p < other->priority; });
  updates_.insert(pos, std::move(u));
  if (!updating_) collectGarbage();
}

void Scheduler::unscheduleUpdate(void* target) {
  auto it = targets_.find(target);
  if (it == targets_.end() || !it->second->update) return;
  it->second->update->removed = true;
  hasGarbage_ = true;
  it->second->update = nullptr;
  if (!updating_) collectGarbage();
}

void Scheduler::unscheduleAllForTarget(void* target) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  TargetEntry& entry = *it->second;
  for (auto& t : entry.timers) t->removed = true;
  if (entry.update) entry.update->removed = true;
  // The entry itself stays in the map until collection, because timers and updates in a running
  // snapshot still read its paused flag.
  hasGarbage_ = true;
  entry.update = nullptr;
  if (!updating_) collectGarbage();
}

void Scheduler::unscheduleAll() {
  for (auto& [target, entry] : targets_) {
    for (auto& t : entry->timers) t->removed = true;
    if (entry->update) entry->update->removed = true;
    hasGarbage_ = true;
    entry->update = nullptr;
  }
  if (!updating_) collectGarbage();
}

// Has no effect on a target without an entry, so pausing before the first schedule call is not
// remembered.
void Scheduler::pauseTarget(void* target) {
  auto it = targets_.find(target);
  if (it != targets_.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(void* target) {
  auto it = targets_.find(target);
  if (it != targets_.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
  auto it = targets_.find(target);
  return it != targets_.end() && it->second->paused;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(functionsMutex_);
  functions_.push_back(std::move(fn));
}

void Scheduler::collectGarbage() {
  // Most frames remove nothing; the walk below is for the frames that do.
  if (!hasGarbage_) return;
  // Cleared first, so that removals made by the destructors at the end of this function raise it
  // again and are collected in turn.
  hasGarbage_ = false;
  // Callbacks are destroyed only after the containers are consistent again: a captured
  // object's destructor may call back into the scheduler.
  std::vector<std::unique_ptr<Timer>> deadTimers;
  std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
  std::vector<std::unique_ptr<TargetEntry>> deadEntries;

  for (auto& u : updates_) {
    if (u->removed) deadUpdates.push_back(std::move(u));
  }
  // The moved-out pointers are null now; erasing them keeps the priority order of the rest.
  updates_.erase(std::remove(updates_.begin(), updates_.end(), nullptr), updates_.end());

  for (auto& [target, entry] : targets_) {
    auto& timers = entry->timers;
    for (auto& t : timers) {
      if (t->removed) deadTimers.push_back(std::move(t));
    }
    timers.erase(std::remove(timers.begin(), timers.end(), nullptr), timers.end());
  }

  std::vector<void*> liveOrder;
  // Relies on targetOrder_ and targets_ holding the same targets, hence no check of the lookup.
  // Both are changed together in entryFor and here.
  for (void* target : targetOrder_) {
    auto it = targets_.find(target);
    if (!it->second->timers.empty() || it->second->update) {
      liveOrder.push_back(target);
      continue;
    }
    deadEntries.push_back(std::move(it->second));
    targets_.erase(it);
  }
  targetOrder_.swap(liveOrder);
}

}  // namespace engine
