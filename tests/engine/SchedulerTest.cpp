/*
 * Steps a scheduler by hand at 60 frames a second and compares the frames in which its callbacks
 * ran with the expected ones. The frame counter goes up before each update, so the first frame is
 * 1 and a callback that reads the counter sees the frame it runs in. Within a frame, per-frame
 * updates run first by priority, then timers, then functions queued for the main thread. Targets
 * are plain addresses that the scheduler does not keep alive, so no update may run once a target
 * with live timers is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Scheduler.h"

namespace {

using engine::kRepeatForever;
using engine::Scheduler;

constexpr float kFrame = 1.0f / 60;

// One call of a timer: the frame it came in and the seconds it was handed.
struct Firing {
  int frame;
  float dt;
};

// A scheduler target that records when its member timers fire.
class Probe : public engine::Ref {
 public:
  // The frame counter is borrowed and must outlive the probe. Without a scheduler the destructor
  // removes nothing, and the test has to unschedule the probe itself.
  explicit Probe(const int* frame, Scheduler* scheduler = nullptr)
      : frame_(frame), scheduler_(scheduler) {}
  // Like a node, a probe that dies takes its timers with it.
  ~Probe() override {
    // Otherwise the scheduler would later call a member function on a destroyed object.
    if (scheduler_) scheduler_->unscheduleAllForTarget(this);
  }

  // Two separate member functions let one target hold two selector timers at once.
  void tick(float dt) { ticks.push_back({*frame_, dt}); }
  void other(float dt) { others.push_back({*frame_, dt}); }

  std::vector<Firing> ticks;
  std::vector<Firing> others;

 private:
  // A pointer rather than a copy, so that a firing records the count at that moment.
  const int* frame_;
  Scheduler* scheduler_;
};

class SchedulerTest : public ::testing::Test {
 protected:
  // Reference counted: the fixture holds the first reference and gives it up in TearDown.
  void SetUp() override { scheduler = new Scheduler(); }
  void TearDown() override { scheduler->release(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      scheduler->update(kFrame);
    }
  }

  // Leaves out the times, so frames can be compared exactly while seconds are compared with a
  // tolerance.
  static std::vector<int> framesOf(const std::vector<Firing>& firings) {
    std::vector<int> out;
    for (const Firing& f : firings) out.push_back(f.frame);
    return out;
  }

  Scheduler* scheduler = nullptr;
  int frame = 0;
};

struct TimerCase {
  const char* name;
  float interval;
  // Firings after the first one: 0 fires once, 2 fires three times.
  unsigned repeat;
  // Replaces the interval for the first firing when it is not zero.
  float delay;
  std::vector<int> frames;
  // Seconds handed to each firing, as a number of frames.
  std::vector<int> handedFrames;
};

// A timer fires once its time since the last firing reaches its interval (or, the first
// time, its delay), at most once a frame, and is handed that time; the count restarts.
TEST_F(SchedulerTest, TimersFireOnTheFixedClockAsExpected) {
  // For 0.02 s one frame (0.0167) is too short and two (0.0333) are enough, so it fires every
  // second frame. The surplus of 0.0133 is dropped; carrying it over would make the timer fire
  // again in frame 3. Three float steps of 1/60 may miss 0.05 by a rounding error, yet frame 3 is
  // required. With a delay of 0.05 and an interval of 0.02 the first firing is in frame 3 and the
  // next two follow at steps of two.
  const std::vector<TimerCase> cases = {
      {"every frame", 0, kRepeatForever, 0, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"interval one frame",
       kFrame,
       kRepeatForever,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8},
       {1, 1, 1, 1, 1, 1, 1, 1}},
      {"0.02 s", 0.02f, kRepeatForever, 0, {2, 4, 6, 8}, {2, 2, 2, 2}},
      {"0.05 s is exactly three frames", 0.05f, kRepeatForever, 0, {3, 6}, {3, 3}},
      {"one-shot after 0.01 s", 0, 0, 0.01f, {1}, {1}},
      {"one-shot after 0.1 s", 0, 0, 0.1f, {6}, {6}},
      {"two repeats every frame", 0, 2, 0, {1, 2, 3}, {1, 1, 1}},
      {"delay then interval", 0.02f, 2, 0.05f, {3, 5, 7}, {3, 2, 2}},
      {"interval longer than the run", 1.0f, kRepeatForever, 0, {}, {}},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The scheduler is shared by all cases, but each one counts its frames from 1.
    frame = 0;
    Probe probe(&frame);
    scheduler->schedule(schedule_selector(Probe::tick), &probe, c.interval, c.repeat, c.delay,
                        false);
    frames(8);
    EXPECT_EQ(framesOf(probe.ticks), c.frames);
    // Stops here on a mismatch, because the loop indexes both lists by the same number.
    ASSERT_EQ(probe.ticks.size(), c.handedFrames.size());
    for (size_t i = 0; i < probe.ticks.size(); ++i) {
      EXPECT_NEAR(probe.ticks[i].dt, c.handedFrames[i] * kFrame, 1e-5) << "firing " << i;
    }
    // A timer with a limited count removes itself after its last firing, which in these cases
    // comes within the 8 frames. An endless one stays, even if it has not fired yet.
    const bool forever = c.repeat == kRepeatForever;
    EXPECT_EQ(scheduler->isScheduled(schedule_selector(Probe::tick), &probe), forever);
    // The probe is about to go out of scope and has no scheduler of its own to unschedule it.
    scheduler->unscheduleAllForTarget(&probe);
  }
}

TEST_F(SchedulerTest, TimersDoNotRetainTheirTarget) {
  Probe probe(&frame);
  scheduler->schedule(schedule_selector(Probe::tick), &probe, 0, false);
  scheduler->scheduleUpdate([](float) {}, &probe, 0, false);
  // If timers held a reference, a target that cleans up in its destructor would never get there
  // while they ran.
  EXPECT_EQ(probe.getReferenceCount(), 1u);
  scheduler->unscheduleAllForTarget(&probe);
}

TEST_F(SchedulerTest, CallbackTimersAreKeyedByTargetAndKey) {
  int a = 0, b = 0, c = 0;
  int targetOne = 0, targetTwo = 0;
  // The same key under two targets, and two keys under one target, make three separate timers.
  scheduler->schedule([&](float) { ++a; }, &targetOne, 0, kRepeatForever, 0, false, "k");
  scheduler->schedule([&](float) { ++b; }, &targetOne, 0, kRepeatForever, 0, false, "other");
  scheduler->schedule([&](float) { ++c; }, &targetTwo, 0, kRepeatForever, 0, false, "k");
  frames(2);
  // Only this pair of key and target goes, so a stops at 2 while b and c reach 3.
  scheduler->unschedule("k", &targetOne);
  frames(1);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 3);
  EXPECT_FALSE(scheduler->isScheduled("k", &targetOne));
  EXPECT_TRUE(scheduler->isScheduled("other", &targetOne));
  EXPECT_TRUE(scheduler->isScheduled("k", &targetTwo));
}

TEST_F(SchedulerTest, SchedulingAgainRefreshesInsteadOfDuplicating) {
  Probe probe(&frame);
  scheduler->schedule(schedule_selector(Probe::tick), &probe, 0, false);
  // Same target and selector, so the existing timer gets the new interval. A second timer, or the
  // old interval, would show as firings in frames 1 and 2.
  scheduler->schedule(schedule_selector(Probe::tick), &probe, 0.05f, false);
  frames(6);
  EXPECT_EQ(framesOf(probe.ticks), (std::vector<int>{3, 6}));

  int first = 0, second = 0;
  int target = 0;
  scheduler->schedule([&](float) { ++first; }, &target, 0, kRepeatForever, 0, false, "k");
  // One repeat means two firings in all. The counters are added up because the point is the number
  // of firings, not which of the two callbacks makes them.
  scheduler->schedule([&](float) { ++second; }, &target, 0, 1, 0, false, "k");
  frames(4);
  EXPECT_EQ(first + second, 2) << "one timer, repeated once";
  EXPECT_FALSE(scheduler->isScheduled("k", &target));
  scheduler->unscheduleAllForTarget(&probe);
}

TEST_F(SchedulerTest, RefreshingRestartsTheCount) {
  Probe probe(&frame);
  // A one-shot due in frame 3. Scheduling it again after frame 2 starts the 0.05 s anew, so it
  // fires in frame 2 + 3 = 5.
  scheduler->schedule(schedule_selector(Probe::tick), &probe, 0, 0, 0.05f, false);
  frames(2);
  scheduler->schedule(schedule_selector(Probe::tick), &probe, 0, 0, 0.05f, false);
  frames(4);
  EXPECT_EQ(framesOf(probe.ticks), (std::vector<int>{5}));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
  std::vector<std::string> order;
  int a = 0, b = 0, c = 0, d = 0, t = 0;
  // Scheduled before the updates, yet it must run after them.
  scheduler->schedule([&](float) { order.push_back("timer"); }, &t, 0, kRepeatForever, 0, false,
                      "k");
  // Lower numbers run first, and equal ones in the order they were scheduled.
  scheduler->scheduleUpdate([&](float) { order.push_back("5"); }, &a, 5, false);
  scheduler->scheduleUpdate([&](float) { order.push_back("-1"); }, &b, -1, false);
  scheduler->scheduleUpdate([&](float) { order.push_back("0 first"); }, &c, 0, false);
  scheduler->scheduleUpdate([&](float) { order.push_back("0 second"); }, &d, 0, false);
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"-1", "0 first", "0 second", "5", "timer"}));

  order.clear();
  // A target has one update, so this replaces the one with priority 5: the new callback runs, and
  // at its new place in the order.
  scheduler->scheduleUpdate([&](float) { order.push_back("5 now -2"); }, &a, -2, false);
  scheduler->unscheduleUpdate(&c);
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"5 now -2", "-1", "0 second", "timer"}));
}

TEST_F(SchedulerTest, UpdatesAreHandedTheFrameTime) {
  std::vector<float> dts;
  int target = 0;
  scheduler->scheduleUpdate([&](float dt) { dts.push_back(dt); }, &target, 0, false);
  scheduler->scheduleUpdate([&](float dt) { dts.push_back(dt); }, &target, 0, false);
  frames(2);
  // Exact comparison works because the frame time is passed on as it came in. Two updates for the
  // target would give four entries.
  EXPECT_EQ(dts, (std::vector<float>{kFrame, kFrame})) << "a second scheduleUpdate adds none";
}

TEST_F(SchedulerTest, PausedTargetsNeitherRunNorAccumulate) {
  Probe probe(&frame);
  int updates = 0;
  scheduler->schedule(schedule_selector(Probe::tick), &probe, 0.05f, false);
  scheduler->scheduleUpdate([&](float) { ++updates; }, &probe, 0, false);
  // Two of the three frames needed for 0.05 s are counted before the pause.
  frames(2);
  scheduler->pauseTarget(&probe);
  EXPECT_TRUE(scheduler->isTargetPaused(&probe));
  frames(10);
  EXPECT_TRUE(probe.ticks.empty());
  EXPECT_EQ(updates, 2);
  scheduler->resumeTarget(&probe);
  // Frame 13 is the third counted one. The ten paused frames add nothing, so the timer fires now
  // and is handed three frames of time, not thirteen.
  frames(1);
  ASSERT_EQ(probe.ticks.size(), 1u);
  EXPECT_EQ(probe.ticks[0].frame, 13);
  EXPECT_NEAR(probe.ticks[0].dt, 3 * kFrame, 1e-5);
  EXPECT_EQ(updates, 3);
  scheduler->unscheduleAllForTarget(&probe);
}

TEST_F(SchedulerTest, AKnownTargetKeepsItsPausedState) {
  Probe probe(&frame);
  scheduler->schedule(schedule_selector(Probe::tick), &probe, 0, true);
  // The paused argument counts only for a target the scheduler does not know yet. This one is
  // already paused, so false does not start it.
  scheduler->schedule(schedule_selector(Probe::other), &probe, 0, false);
  frames(2);
  EXPECT_TRUE(scheduler->isTargetPaused(&probe));
  EXPECT_TRUE(probe.ticks.empty());
  EXPECT_TRUE(probe.others.empty());

  scheduler->resumeTarget(&probe);
  // The same rule the other way round: true does not pause a target that is running.
  scheduler->scheduleUpdate([](float) {}, &probe, 0, true);
  EXPECT_FALSE(scheduler->isTargetPaused(&probe));
  frames(1);
  EXPECT_EQ(probe.ticks.size(), 1u);

  // Once everything is unscheduled the target is new again.
  scheduler->unscheduleAllForTarget(&probe);
  scheduler->schedule(schedule_selector(Probe::tick), &probe, 0, true);
  EXPECT_TRUE(scheduler->isTargetPaused(&probe));
  scheduler->unscheduleAllForTarget(&probe);
  // A target with nothing scheduled has no paused state to report.
  EXPECT_FALSE(scheduler->isTargetPaused(&probe));
}

TEST_F(SchedulerTest, PausingUnknownTargetsChangesNothing) {
  int target = 0;
  // The pause is not remembered for later: a timer scheduled afterwards on this target runs at
  // once.
  scheduler->pauseTarget(&target);
  EXPECT_FALSE(scheduler->isTargetPaused(&target));
  int runs = 0;
  scheduler->schedule([&](float) { ++runs; }, &target, 0, kRepeatForever, 0, false, "k");
  frames(1);
  EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, BadArgumentsScheduleNothing) {
  Probe probe(&frame);
  int target = 0;
  // Each kind of call is tried with a missing callback and with a missing target.
  scheduler->schedule(nullptr, &probe, 0, false);
  scheduler->schedule(schedule_selector(Probe::tick), nullptr, 0, false);
  scheduler->schedule(Scheduler::Callback(), &target, 0, kRepeatForever, 0, false, "k");
  scheduler->schedule([](float) {}, nullptr, 0, kRepeatForever, 0, false, "k");
  scheduler->scheduleUpdate(Scheduler::Callback(), &target, 0, false);
  scheduler->scheduleUpdate([](float) {}, nullptr, 0, false);
  // Removing what was never scheduled is allowed and has no effect.
  scheduler->unschedule("missing", &target);
  scheduler->unschedule(schedule_selector(Probe::tick), &probe);
  scheduler->unscheduleUpdate(&target);
  scheduler->unscheduleAllForTarget(nullptr);
  scheduler->performFunctionInMainThread(nullptr);
  // Needed even though nothing should run: a stored empty callback would only be noticed when it
  // is called.
  frames(2);
  EXPECT_FALSE(scheduler->isScheduled("k", &target));
  EXPECT_FALSE(scheduler->isScheduled(schedule_selector(Probe::tick), &probe));
  EXPECT_FALSE(scheduler->isScheduled(nullptr, &probe));
  EXPECT_TRUE(probe.ticks.empty());
}

TEST_F(SchedulerTest, NegativeIntervalAndDelayCountAsZero) {
  Probe probe(&frame);
  // Interval and delay become 0, so it fires every frame from the first; one repeat then ends it
  // after frame 2.
  scheduler->schedule(schedule_selector(Probe::tick), &probe, -1, 1, -5, false);
  frames(3);
  EXPECT_EQ(framesOf(probe.ticks), (std::vector<int>{1, 2}));
}

TEST_F(SchedulerTest, ACallbackCanUnscheduleItself) {
  int runs = 0;
  int target = 0;
  scheduler->schedule(
      [&](float) {
        ++runs;
        // The timer being removed is the one now running, so the scheduler must cope with losing
        // it in the middle of its own call.
        scheduler->unschedule("self", &target);
      },
      &target, 0, kRepeatForever, 0, false, "self");
  frames(3);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(scheduler->isScheduled("self", &target));
}

TEST_F(SchedulerTest, TimersRemovedDuringTheFrameDoNotRunInIt) {
  std::vector<std::string> ran;
  int first = 0, second = 0;
  // Timers run in the order they were scheduled, so this one comes first and removes the other two
  // before their turn in the same frame.
  scheduler->schedule(
      [&](float) {
        ran.push_back("first");
        scheduler->unschedule("later", &first);
        scheduler->unscheduleAllForTarget(&second);
      },
      &first, 0, kRepeatForever, 0, false, "k");
  scheduler->schedule([&](float) { ran.push_back("later"); }, &first, 0, kRepeatForever, 0, false,
                      "later");
  scheduler->schedule([&](float) { ran.push_back("second"); }, &second, 0, kRepeatForever, 0, false,
                      "k");
  scheduler->scheduleUpdate([&](float) { ran.push_back("update"); }, &second, 10, false);
  frames(2);
  // In frame 1 the update of the second target has already run when the timers start; by frame 2
  // it has been removed too.
  EXPECT_EQ(ran, (std::vector<std::string>{"update", "first", "first"}));
}

TEST_F(SchedulerTest, AnUpdateCanUnscheduleItsWholeTarget) {
  std::vector<std::string> ran;
  int target = 0, bystander = 0;
  scheduler->scheduleUpdate(
      [&](float) {
        ran.push_back("update");
        // Takes away the timer below as well, before the timers of this frame have begun. The
        // other target is untouched although it uses the same key.
        scheduler->unscheduleAllForTarget(&target);
      },
      &target, 0, false);
  scheduler->schedule([&](float) { ran.push_back("timer"); }, &target, 0, kRepeatForever, 0, false,
                      "k");
  scheduler->schedule([&](float) { ran.push_back("bystander"); }, &bystander, 0, kRepeatForever, 0,
                      false, "k");
  frames(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"update", "bystander", "bystander"}));
}

TEST_F(SchedulerTest, TimersScheduledDuringTheFrameStartInTheNext) {
  std::vector<Firing> late;
  int target = 0;
  // A one-shot in frame 1 that adds another timer while the timers are being run.
  scheduler->schedule(
      [&](float) {
        scheduler->schedule(
            [&](float dt) {
              late.push_back({frame, dt});
            },
            &target, 0, kRepeatForever, 0, false, "late");
      },
      &target, 0, 0, 0, false, "spawner");
  scheduler->scheduleUpdate(
      [&](float) {
        // Updates come before timers, so this timer exists when those of frame 2 start. It still
        // has to wait for frame 3.
        if (frame == 2) {
          scheduler->schedule(
              [&](float dt) {
                // Multiplied by 100 to tell these entries from those of the other timer.
                late.push_back({frame * 100, dt});
              },
              &target, 0, 0, 0, false, "from update");
        }
      },
      &target, 0, false);
  frames(3);
  ASSERT_EQ(late.size(), 3u);
  // Added in frame 1 and first run in frame 2, handed one frame only: the frame in which it was
  // scheduled does not count.
  EXPECT_EQ(late[0].frame, 2);
  EXPECT_NEAR(late[0].dt, kFrame, 1e-6);
  EXPECT_EQ(late[1].frame, 3);
  EXPECT_EQ(late[2].frame, 300);
}

TEST_F(SchedulerTest, AOneShotCanScheduleItselfAgain) {
  std::vector<int> firedAt;
  int target = 0;
  // The function captures itself by reference, so it needs a named variable that stays alive for
  // as long as the timers run.
  std::function<void(float)> chain = [&](float) {
    firedAt.push_back(frame);
    // The key is that of the one-shot now finishing, and its removal must not take the new timer
    // along. 0.03 s needs two frames (0.0333), counted from the following frame, which gives 2, 4
    // and 6.
    if (firedAt.size() < 3) scheduler->schedule(chain, &target, 0, 0, 0.03f, false, "chain");
  };
  scheduler->schedule(chain, &target, 0, 0, 0.03f, false, "chain");
  frames(10);
  EXPECT_EQ(firedAt, (std::vector<int>{2, 4, 6}));
  EXPECT_FALSE(scheduler->isScheduled("chain", &target));
}

TEST_F(SchedulerTest, ATargetCanDeleteItselfFromItsTimer) {
  auto* doomed = new Probe(&frame, scheduler);
  int after = 0;
  int bystander = 0;
  scheduler->schedule(
      [&](float) {
        // Drops the only reference, so the probe is destroyed inside its own timer's callback, and
        // its destructor unschedules that timer too.
        doomed->release();
        doomed = nullptr;
      },
      doomed, 0, 0, 0, false, "die");
  // Comes after the deadly timer in the same frame, and must be skipped there because its object
  // no longer exists.
  scheduler->schedule(schedule_selector(Probe::tick), doomed, 0, false);
  scheduler->schedule([&](float) { ++after; }, &bystander, 0, kRepeatForever, 0, false, "k");
  frames(3);
  EXPECT_EQ(doomed, nullptr);
  // Losing two timers in the middle of the run must not make the scheduler skip the next one, not
  // even in frame 1.
  EXPECT_EQ(after, 3);
}

TEST_F(SchedulerTest, UnscheduleAllFromACallbackStopsEverything) {
  int runs = 0;
  int a = 0, b = 0;
  scheduler->schedule(
      [&](float) {
        ++runs;
        // The timer of b is next in line in this same frame and must not run any more.
        scheduler->unscheduleAll();
      },
      &a, 0, kRepeatForever, 0, false, "k");
  scheduler->schedule([&](float) { ++runs; }, &b, 0, kRepeatForever, 0, false, "k");
  scheduler->scheduleUpdate([&](float) { ++runs; }, &b, 0, false);
  frames(3);
  EXPECT_EQ(runs, 2) << "the update, then the first timer";
  EXPECT_FALSE(scheduler->isScheduled("k", &b));
}

TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunOnTheMainThreadInOrder) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<int> order;
  bool allOnMain = true;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) {
      // The index is copied because the function runs long after the loop has moved on. The worker
      // only queues, so the captured variables are not touched by two threads at once.
      scheduler->performFunctionInMainThread([&, i] {
        order.push_back(i);
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
      });
    }
  });
  // All 100 functions are queued by now. The list is still empty, so queuing did not run them on
  // the worker.
  worker.join();
  EXPECT_TRUE(order.empty());
  frames(1);
  // Has to hold before the loop reads 100 entries.
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(allOnMain);
}

TEST_F(SchedulerTest, FunctionsQueuedWhileDrainingRunNextFrame) {
  std::vector<int> ranAt;
  scheduler->performFunctionInMainThread([&] {
    ranAt.push_back(frame);
    // Queued while the queue is being worked off. It waits for the next frame, so a function that
    // keeps queuing itself cannot hold up a frame for ever.
    scheduler->performFunctionInMainThread([&] { ranAt.push_back(frame); });
  });
  frames(1);
  EXPECT_EQ(ranAt, (std::vector<int>{1}));
  frames(1);
  EXPECT_EQ(ranAt, (std::vector<int>{1, 2}));
}

TEST_F(SchedulerTest, FunctionsRunAfterTimers) {
  std::vector<std::string> order;
  int target = 0;
  // Queued before the timer is scheduled, so the result comes from the phases of a frame and not
  // from the order of these calls.
  scheduler->performFunctionInMainThread([&] { order.push_back("function"); });
  scheduler->schedule([&](float) { order.push_back("timer"); }, &target, 0, 0, 0, false, "k");
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"timer", "function"}));
}

}  // namespace
