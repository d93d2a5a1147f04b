// Abuse at the socket level against the real service while a room plays on: thousands of
// connections that break off, and a reader that stops reading. The service must stay up,
// its memory and descriptors bounded, and the room's messages must all arrive in order.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "services/protocol/Limits.h"
#include "services/protocol/Messages.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/ProcessMemory.h"
#include "tests/services/TestClient.h"

namespace playd_test {
namespace {

namespace proto = selvo::protocol;

constexpr int kFloodConnections = 10000;
constexpr int kFloodBatch = 250;
// What allocator noise and the kernel's accounting may move RSS by; a leak of a few
// hundred bytes a connection over the flood is well past it.
constexpr long kRssSlackKib = 8 * 1024;
// The backlog a stalled reader may cost: its queue caps plus allocator noise.
constexpr long kStalledReaderSlackKib = 16 * 1024;

// How a flood connection behaves before it is dropped.
enum class Abuse { Silent, HalfFrame, OversizedHeader, Reset, Kinds };

std::string lengthHeader(std::uint32_t length) {
  std::string header;
  for (int shift = 24; shift >= 0; shift -= 8)
    header.push_back(static_cast<char>((length >> shift) & 0xff));
  return header;
}

int openLoopback(unsigned short port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Opens a batch of connections at once, lets each misbehave its way, then drops them all.
// The number that could be opened.
int floodBatch(unsigned short port, int firstIndex, int count) {
  static const std::string halfFrame = lengthHeader(100) + "{\"op\":\"sig";
  static const std::string oversized = lengthHeader(proto::kDefaultFrameCap + 1);
  std::vector<int> fds;
  for (int i = 0; i < count; ++i) {
    const int fd = openLoopback(port);
    if (fd < 0) continue;
    fds.push_back(fd);
    switch (static_cast<Abuse>((firstIndex + i) % static_cast<int>(Abuse::Kinds))) {
      case Abuse::HalfFrame: ::send(fd, halfFrame.data(), halfFrame.size(), MSG_NOSIGNAL); break;
      case Abuse::OversizedHeader:
        ::send(fd, oversized.data(), oversized.size(), MSG_NOSIGNAL);
        break;
      case Abuse::Reset: {
        const linger abort{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        break;
      }
      default: break;
    }
  }
  for (const int fd : fds) ::close(fd);
  return static_cast<int>(fds.size());
}

Json::Value roomMessage(const std::string& text, bool reliable) {
  Json::Value request(Json::objectValue);
  request["op"] = proto::op::kSend;
  request["text"] = text;
  request["reliable"] = reliable;
  return request;
}

// The room messages that reach the client within the wait, in arrival order.
std::vector<std::string> textsReceived(TestClient& client, std::size_t expected) {
  std::vector<std::string> texts;
  while (texts.size() < expected) {
    const auto event = client.nextEvent(5s);
    if (!event) break;
    if ((*event)["ev"].asString() == proto::ev::kMessage)
      texts.push_back((*event)["text"].asString());
  }
  return texts;
}

// True once the service holds no more descriptors than it did at the baseline.
bool descriptorsSettle(pid_t pid, long baseline) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (openDescriptors(pid) <= baseline) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

class ConnectionFloodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    ASSERT_TRUE(playd_.start(folder_.path())) << "selvo-playd did not start";
  }
  void TearDown() override { EXPECT_EQ(playd_.stop(), 0); }

  // Two players signed in and matched into one room.
  void openRoom(TestClient& first, TestClient& second, const std::string& names) {
    for (TestClient* client : {&first, &second}) {
      ASSERT_TRUE(client->connect(playd_.port()));
      const auto reply = registerPlayer(*client, names + (client == &first ? "-a" : "-b"));
      ASSERT_TRUE(reply && (*reply)["ok"].asBool());
    }
    ASSERT_TRUE(matchInRoom(first, second));
  }

  // One reliable message each way, and that both arrive.
  void exchange(TestClient& first, TestClient& second, const std::string& tag) {
    ASSERT_TRUE(first.sendJson(roomMessage("to b " + tag, true)));
    ASSERT_TRUE(second.sendJson(roomMessage("to a " + tag, true)));
    EXPECT_EQ(textsReceived(second, 1), std::vector<std::string>{"to b " + tag});
    EXPECT_EQ(textsReceived(first, 1), std::vector<std::string>{"to a " + tag});
  }

  TemporaryFolder folder_;
  PlaydProcess playd_;
};

TEST_F(ConnectionFloodTest, TenThousandDroppedConnectionsLeaveTheRoomAndTheMemoryAlone) {
  TestClient alice;
  TestClient bob;
  ASSERT_NO_FATAL_FAILURE(openRoom(alice, bob, "flood"));
  const long descriptorsBefore = openDescriptors(playd_.pid());
  ASSERT_GT(descriptorsBefore, 0);
  // One batch first, so what the allocator keeps for a batch is in the baseline.
  ASSERT_EQ(floodBatch(playd_.port(), 0, kFloodBatch), kFloodBatch);
  ASSERT_NO_FATAL_FAILURE(exchange(alice, bob, "warm-up"));
  ASSERT_TRUE(descriptorsSettle(playd_.pid(), descriptorsBefore));
  const long rssBefore = residentKib(playd_.pid());
  ASSERT_GT(rssBefore, 0);

  // Room messages are written before each batch and read after it, so they cross the
  // service while it accepts and drops the batch.
  std::vector<std::string> sentToBob;
  std::vector<std::string> sentToAlice;
  int opened = 0;
  for (int first = 0; first < kFloodConnections; first += kFloodBatch) {
    const std::string tag = std::to_string(first / kFloodBatch);
    for (int i = 0; i < 4; ++i) {
      sentToBob.push_back("to bob " + tag + "." + std::to_string(i));
      sentToAlice.push_back("to alice " + tag + "." + std::to_string(i));
      ASSERT_TRUE(alice.sendJson(roomMessage(sentToBob.back(), true)));
      ASSERT_TRUE(bob.sendJson(roomMessage(sentToAlice.back(), true)));
    }
    opened += floodBatch(playd_.port(), first, kFloodBatch);
  }
  EXPECT_EQ(opened, kFloodConnections);
  EXPECT_EQ(textsReceived(bob, sentToBob.size()), sentToBob);
  EXPECT_EQ(textsReceived(alice, sentToAlice.size()), sentToAlice);

  EXPECT_TRUE(descriptorsSettle(playd_.pid(), descriptorsBefore))
      << "the service still holds " << openDescriptors(playd_.pid()) << " descriptors, "
      << descriptorsBefore << " before the flood";
  const long rssAfter = residentKib(playd_.pid());
  const long rssPeak = peakResidentKib(playd_.pid());
  std::cout << "RSS before " << rssBefore << " KiB, after " << kFloodConnections << " connections "
            << rssAfter << " KiB, peak " << rssPeak << " KiB\n";
  EXPECT_LE(rssAfter, rssBefore + kRssSlackKib);
  EXPECT_LE(rssPeak, rssBefore + kRssSlackKib);
  ASSERT_NO_FATAL_FAILURE(exchange(alice, bob, "after"));
  TestClient late;
  ASSERT_TRUE(late.connect(playd_.port()));
  const auto signedIn = registerPlayer(late, "late");
  EXPECT_TRUE(signedIn && (*signedIn)["ok"].asBool());
}

TEST_F(ConnectionFloodTest, AReaderThatStopsReadingCostsBoundedMemoryAndOtherRoomsGoOn) {
  TestClient flooder;
  TestClient sleeper;
  TestClient carol;
  TestClient dave;
  ASSERT_NO_FATAL_FAILURE(openRoom(flooder, sleeper, "stall"));
  ASSERT_NO_FATAL_FAILURE(openRoom(carol, dave, "calm"));
  ASSERT_NO_FATAL_FAILURE(exchange(carol, dave, "before"));
  const long rssBefore = residentKib(playd_.pid());
  ASSERT_GT(rssBefore, 0);
  const std::string text(proto::kRoomMessageCap, 'x');

  // Unreliable floods are dropped for the sleeper, not queued and not held against it.
  constexpr int kUnreliable = 2000;
  for (int i = 0; i < kUnreliable; ++i) {
    const auto reply = flooder.call(roomMessage(text, false));
    ASSERT_TRUE(reply && (*reply)["ok"].asBool()) << "unreliable message " << i;
    if (i % 250 == 0) {
      ASSERT_NO_FATAL_FAILURE(exchange(carol, dave, "u" + std::to_string(i)));
    }
  }
  const long rssUnreliable = residentKib(playd_.pid());
  EXPECT_LE(rssUnreliable, rssBefore + kStalledReaderSlackKib);

  // Reliable ones fill the sleeper's queue until it is cut off and its room ends.
  constexpr int kReliable = 4000;
  int sent = 0;
  for (; sent < kReliable; ++sent) {
    const auto reply = flooder.call(roomMessage(text, true));
    ASSERT_TRUE(reply.has_value()) << "reliable message " << sent;
    if (!(*reply)["ok"].asBool()) break;
    if (sent % 250 == 0) {
      ASSERT_NO_FATAL_FAILURE(exchange(carol, dave, "r" + std::to_string(sent)));
    }
  }
  EXPECT_LT(sent, kReliable) << "the stalled reader was never cut off";
  const long rssReliable = residentKib(playd_.pid());
  const long rssPeak = peakResidentKib(playd_.pid());
  std::cout << "RSS before " << rssBefore << " KiB, after the unreliable flood " << rssUnreliable
            << " KiB, after the reliable one " << rssReliable << " KiB, peak " << rssPeak
            << " KiB\n";
  EXPECT_LE(rssReliable, rssBefore + kStalledReaderSlackKib);
  // The backlogs are capped, so even while they grew the service stayed small.
  EXPECT_LE(rssPeak, rssBefore + kStalledReaderSlackKib);
  ASSERT_NO_FATAL_FAILURE(exchange(carol, dave, "after"));
}

}  // namespace
}  // namespace playd_test
