// --exit-when-idle: a service started for a desktop window ends once nobody uses it.
#include <gtest/gtest.h>

#include <thread>

#include "services/protocol/Messages.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/TestClient.h"

namespace {

using namespace std::chrono_literals;

// True once nothing accepts connections on the port any more.
bool waitUntilRefused(unsigned short port, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // A new client for each try, disconnected at once so that the probe does not itself stay as a
    // user of the service.
    playd_test::TestClient probe;
    if (!probe.connect(port)) return true;
    probe.disconnect();
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

TEST(PlaydIdleExitTest, AConnectedClientKeepsTheServiceAndItsLeavingEndsIt) {
  playd_test::TemporaryFolder folder;
  playd_test::PlaydProcess server;
  ASSERT_TRUE(server.start(folder.path(), {"--exit-when-idle", "1"}));
  {
    playd_test::TestClient client;
    ASSERT_TRUE(client.connect(server.port()));
    ASSERT_TRUE(playd_test::registerPlayer(client, "Window"));
    // Longer than the idle limit of one second, so the answer below shows that a client which is
    // connected but silent still counts as use.
    std::this_thread::sleep_for(1500ms);
    const auto reply =
        client.call(selvo::protocol::makeRequest(selvo::protocol::op::kSaveGet, 0), 2000ms);
    ASSERT_TRUE(reply.has_value()) << "the service went while a client was connected";
  }
  // The client's life ended with the block above, so from there the idle second can run out; 10 s
  // leaves ample room for it.
  EXPECT_TRUE(waitUntilRefused(server.port(), 10000ms));
  // The process has ended by itself by now, and stop() reports its exit status.
  EXPECT_EQ(server.stop(), 0) << "the idle exit is a clean one";
}

}  // namespace
