/*
 * Sends a sign-in command to a desktop play-game host whose service address has no listener, then
 * reads what the host put in the bridge's static message queue. The answers don't come at once, so
 * the test polls the queue with a deadline before it compares them.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "apps/desktop/DesktopPlayGame.h"
#include "apps/playclient/PlayGameHost.h"
#include "battle/PlayGameBridge.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

// A loopback port nothing listens on: bound once by the system's choice, then let go.
int unusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, which lets the system choose one; getsockname then
  // reads the choice back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// The events the host handed the core, oldest first, waiting up to `seconds` for `count`.
std::vector<std::string> takeEvents(size_t count, int seconds) {
  auto& queue = selvo::PlayGameBridge::s_kvPlayGameMessageArr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // Running out of time is no failure here: the caller may get fewer events than it asked for and
  // has to check the size.
  while (queue.size() < count && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::vector<std::string> events;
  std::string text;
  while (queue.front(text)) {
    events.push_back(text);
    queue.removeAll(text);
  }
  return events;
}

TEST(DesktopPlayGameTest, ASignInThatFailsReachesThePlayerAsAnError) {
  TemporaryDirectory folder;
  // The queue is static and outlives a test, so events left by an earlier one would be counted
  // here.
  selvo::PlayGameBridge::s_kvPlayGameMessageArr.clear();
  const std::string service = "127.0.0.1:" + std::to_string(unusedPort());
  auto playGame = selvo::makeDesktopPlayGame(service, "Nobody", folder.path());
  ASSERT_TRUE(playGame);

  playGame->kvPlayGameMessage(R"({"command":"googlelogin"})");
  const std::vector<std::string> events = takeEvents(2, 10);
  playGame.reset();

  ASSERT_EQ(events.size(), 2u);
  // The failed sign-in is answered first, with ret_code 1; the error that follows has to name the
  // service address.
  EXPECT_EQ(events[0], R"({"command":"googlelogin","ret_code":"1"})");
  EXPECT_NE(events[1].find(R"("command":"onerror")"), std::string::npos) << events[1];
  EXPECT_NE(events[1].find(service), std::string::npos) << events[1];
}

}  // namespace
