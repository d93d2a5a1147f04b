// The sign-in workers: answers come back on the loop's thread, and past the queue's
// bound a job is turned away instead of waiting without end.
#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "services/playd/CredentialWorkers.h"

namespace {

using namespace std::chrono_literals;

TEST(CredentialWorkersTest, AnswersRunOnTheLoopAndAFullQueueTurnsJobsAway) {
  asio::io_context io;
  selvo::playd::CredentialWorkers workers(io, 1, 1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  std::atomic<int> answered{0};
  std::thread::id answeredOn;
  const auto answer = [&] {
    answeredOn = std::this_thread::get_id();
    ++answered;
  };

  // The one thread is kept busy and the one queue place taken: a third job is refused.
  ASSERT_TRUE(workers.submit(
      [&] {
        started.set_value();
        released.wait_for(5s);
      },
      answer));
  ASSERT_EQ(started.get_future().wait_for(5s), std::future_status::ready);
  ASSERT_TRUE(workers.submit([] {}, answer));
  EXPECT_FALSE(workers.submit([] {}, [] { ADD_FAILURE() << "a refused job answered"; }));
  release.set_value();

  asio::steady_timer deadline(io);
  deadline.expires_after(5s);
  deadline.async_wait([&](const asio::error_code&) { io.stop(); });
  while (answered < 2 && !io.stopped()) io.run_one_for(100ms);
  EXPECT_EQ(answered, 2);
  EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

}  // namespace
