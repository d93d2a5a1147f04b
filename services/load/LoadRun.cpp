/*
 * Drives one load run from set-up to exit code. Pairs of players are dealt to fleets, and each
 * fleet gets its own io_context and its own thread. The calling thread waits for the rooms to
 * form, times the measuring window, lets late messages arrive, then stops the contexts and prints
 * the figures. The fleets are all given the same MeasureWindow, which the calling thread updates
 * while they run. Counters are merged only after the threads are joined, so no fleet is still
 * changing them.
 */
#include "services/load/LoadRun.h"

#include <sys/resource.h>

#include <asio/ip/address.hpp>
#include <asio/post.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "services/load/Fleet.h"
#include "services/load/MatchTimes.h"
#include "services/load/ProcessUsage.h"

namespace selvo::load {

namespace {

using Clock = std::chrono::steady_clock;

// How long the rooms get to form once the ramp is over.
constexpr auto kSetupGrace = std::chrono::seconds(60);
// After the window, messages sent inside it still arriving are counted.
constexpr auto kDrain = std::chrono::seconds(1);
constexpr auto kPoll = std::chrono::milliseconds(20);

// Two sockets a player in the service, one here: the default limit of 1024 is soon met.
void raiseFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  // A process may raise its soft limit as far as the hard one without privileges. If that fails,
  // the run goes on with the limit it had.
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Both players of a pair sign in together; the pairs are dealt to the threads in turn.
std::vector<std::vector<Fleet::Start>> plan(const LoadOptions& options) {
  std::vector<std::vector<Fleet::Start>> starts(static_cast<std::size_t>(options.threads));
  for (int pair = 0; pair < options.rooms; ++pair) {
    // With a ramp of 10 seconds and 4 rooms the pairs start at 0, 2.5, 5 and 7.5 seconds. The
    // product is a double, so the division keeps its fraction.
    const auto after = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options.rampSeconds * pair / options.rooms));
    // With 4 threads, pair 5 goes to thread 1 as players 10 and 11. The thread count must be at
    // least 1, since the modulo divides by it.
    auto& mine = starts[static_cast<std::size_t>(pair % options.threads)];
    mine.push_back({2 * pair, after});
    mine.push_back({2 * pair + 1, after});
  }
  return starts;
}

double millis(std::int64_t micros) { return static_cast<double>(micros) / 1000.0; }

// The services' CPU seconds or resident KiB summed over their nodes; none when any
// cannot be read.
template <typename Value, typename Read>
std::optional<Value> summed(const std::vector<pid_t>& pids, Read read) {
  // No processes gives no value rather than zero, so the figure is left out of the output instead
  // of printed as 0.
  if (pids.empty()) return std::nullopt;
  Value total{};
  for (pid_t pid : pids) {
    const std::optional<Value> one = read(pid);
    if (!one) return std::nullopt;
    total += *one;
  }
  return total;
}

}  // namespace

int runLoad(const LoadOptions& options, std::FILE* out) {
  raiseFileLimit();
  std::vector<asio::ip::tcp::endpoint> nodes;
  for (unsigned short port : options.ports)
    nodes.emplace_back(asio::ip::make_address_v4("127.0.0.1"), port);

  // Declaration order matters: locals are destroyed in reverse, so the fleets go before the
  // contexts and the window they were built with.
  MeasureWindow window;
  std::vector<std::unique_ptr<asio::io_context>> contexts;
  std::vector<std::unique_ptr<Fleet>> fleets;
  for (auto& starts : plan(options)) {
    contexts.push_back(std::make_unique<asio::io_context>(1));
    fleets.push_back(std::make_unique<Fleet>(*contexts.back(), nodes, window, std::move(starts)));
  }
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < fleets.size(); ++i) {
    // The start is posted before the thread exists because run() returns at once when its context
    // has no work. It also makes the fleet start on its own thread.
    asio::post(*contexts[i], [fleet = fleets[i].get()] { fleet->start(); });
    threads.emplace_back([context = contexts[i].get()] { context->run(); });
  }
  auto playersInRoom = [&fleets] {
    int total = 0;
    for (const auto& fleet : fleets) total += fleet->inRoom();
    return total;
  };

  const auto setupDeadline = Clock::now() +
                             std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(options.rampSeconds)) +
                             kSetupGrace;
  // The wait ends early once every player is in a room. With a 10 second ramp it gives up after 70
  // seconds, and the window is then measured with the rooms there are.
  while (playersInRoom() < 2 * options.rooms && Clock::now() < setupDeadline)
    std::this_thread::sleep_for(kPoll);
  const int roomsFormed = playersInRoom() / 2;

  // The two CPU readings are taken just outside the window, so their difference covers all of it.
  const std::optional<double> cpuBefore = summed<double>(options.servicePids, processCpuSeconds);
  const auto windowStart = Clock::now();
  window.start = monotonicMicros();
  std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
  window.end = monotonicMicros();
  // The length is measured, not taken from the options, because a sleep may overrun; the rates
  // below are divided by it.
  const double windowSeconds = std::chrono::duration<double>(Clock::now() - windowStart).count();
  const std::optional<double> cpuAfter = summed<double>(options.servicePids, processCpuSeconds);
  const int roomsHeld = playersInRoom() / 2;
  window.sending = false;
  std::this_thread::sleep_for(kDrain);
  const std::optional<long> rss = summed<long>(options.servicePids, processRssKib);

  // Stopping makes run() return even with operations still pending; without it the joins could
  // wait on open connections.
  for (auto& context : contexts) context->stop();
  for (auto& thread : threads) thread.join();
  TrafficCounters total;
  for (const auto& fleet : fleets) total.merge(fleet->counters());
  // Both counts are made signed before subtracting, so 100 sent and 103 received gives -3, not a
  // huge unsigned number.
  const long long lost = static_cast<long long>(total.unreliableSent) -
                         static_cast<long long>(total.unreliableReceived);

  const LatencyStats matchTimes = crossNodeMatchTimes(total.matches);

  std::fprintf(out, "nodes %zu\n", nodes.size());
  std::fprintf(out, "rooms %d\n", roomsFormed);
  std::fprintf(out, "rooms_held %d\n", roomsHeld);
  std::fprintf(out, "seconds %.1f\n", windowSeconds);
  std::fprintf(out, "messages_per_second %.0f\n",
               static_cast<double>(total.received) / windowSeconds);
  std::fprintf(out, "latency_p50_ms %.3f\n", millis(total.latency.percentile(50)));
  std::fprintf(out, "latency_p99_ms %.3f\n", millis(total.latency.percentile(99)));
  std::fprintf(out, "latency_max_ms %.3f\n", millis(total.latency.max()));
  std::fprintf(out, "unreliable_sent %llu\n",
               static_cast<unsigned long long>(total.unreliableSent));
  std::fprintf(out, "messages_lost %lld\n", lost);
  std::fprintf(out, "cross_node_matches %zu\n", matchTimes.count());
  std::fprintf(out, "cross_node_match_p50_ms %.3f\n", millis(matchTimes.percentile(50)));
  std::fprintf(out, "cross_node_match_p99_ms %.3f\n", millis(matchTimes.percentile(99)));
  std::fprintf(out, "client_failures %llu\n", static_cast<unsigned long long>(total.failures));
  for (const auto& [why, count] : total.failureReasons)
    std::fprintf(out, "client_failure %s %llu\n", why.c_str(),
                 static_cast<unsigned long long>(count));
  std::fprintf(out, "sign_in_retries %llu\n", static_cast<unsigned long long>(total.signInRetries));
  // 100 percent is one core kept busy: 3 CPU seconds over a 2 second window prints 150.0.
  if (cpuBefore && cpuAfter)
    std::fprintf(out, "service_cpu_percent %.1f\n",
                 100.0 * (*cpuAfter - *cpuBefore) / windowSeconds);
  if (rss) std::fprintf(out, "service_rss_kib %ld\n", *rss);
  std::fflush(out);
  // Success also needs no client failures and at least one message received. Lost messages and
  // high latency do not change the exit code.
  const bool complete = roomsFormed == options.rooms && roomsHeld == options.rooms &&
                        total.failures == 0 && total.received > 0;
  return complete ? 0 : 1;
}

}  // namespace selvo::load
