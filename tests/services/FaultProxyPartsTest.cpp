/*
 * Checks the proxy's parts on their own, with no process or socket: a byte stream is cut into
 * frames, a frame's JSON body decides whether it may be lost, a delay line gives each frame a due
 * time or drops it, and the command line becomes faults for each direction. Frames are built with
 * encodeFrameBody, so the splitter has to agree with the services on the framing. Arrival times
 * are handed to the delay line and its random choices follow from a seed, so no test has to sleep.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/protocol/FrameWriter.h"
#include "services/proxy/DelayLine.h"
#include "services/proxy/FrameKind.h"
#include "services/proxy/FrameSplitter.h"
#include "services/proxy/ProxyOptions.h"

namespace {

using selvo::proxy::DelayLine;
using selvo::proxy::DirectionFaults;
using namespace std::chrono_literals;

TEST(FrameSplitterTest, WholeFramesFromPiecesOfAnySize) {
  const std::string a = selvo::protocol::encodeFrameBody("{\"op\":\"send\"}");
  const std::string b = selvo::protocol::encodeFrameBody("{}");
  const std::string stream = a + b;
  // The stream is 17 + 6 = 23 bytes, each frame being a 4-byte length and its body. Pieces of 1
  // and 3 bytes split even the length. With pieces of 5, the fourth holds the last 2 bytes of the
  // first frame and the first 3 of the second. The last size delivers everything at once.
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{5}, stream.size()}) {
    selvo::proxy::FrameSplitter splitter(1024);
    std::vector<std::string> frames;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      splitter.feed(stream.data() + at, std::min(piece, stream.size() - at));
      // Drained until next() says no, because one piece can complete more than one frame.
      for (std::string frame; splitter.next(frame);) frames.push_back(frame);
    }
    ASSERT_EQ(frames.size(), 2u) << "pieces of " << piece;
    // A frame comes out with its length header still on, byte for byte as it went in; frameBody
    // takes the header off.
    EXPECT_EQ(frames[0], a);
    EXPECT_EQ(frames[1], b);
    EXPECT_EQ(selvo::proxy::frameBody(frames[1]), "{}");
  }
}

TEST(FrameSplitterTest, OversizedLengthBreaksAndKeepsTheRest) {
  // The cap is 8 bytes and the body below has 18, so the length alone condemns the frame.
  selvo::proxy::FrameSplitter splitter(8);
  const std::string big = selvo::protocol::encodeFrameBody("{\"far\":\"too long\"}");
  splitter.feed(big.data(), big.size());
  std::string frame;
  EXPECT_FALSE(splitter.next(frame));
  EXPECT_TRUE(splitter.broken());
  // The rest includes the header that was already looked at, so no byte of the stream is lost when
  // splitting ends.
  EXPECT_EQ(splitter.takeRest(), big);
}

TEST(FrameKindTest, OnlyUnreliableRoomMessagesCount) {
  // Only a JSON false counts as unreliable: a missing field or the string "false" does not. The
  // kind of frame matters too, so a match request with reliable false is not counted, and text
  // that is not JSON, or empty, gives false both ways.
  const struct {
    const char* body;
    bool up;
    bool down;
  } cases[] = {
      {R"({"op":"send","id":3,"reliable":false,"text":"x"})", true, false},
      {R"({"op":"send","id":3,"reliable":true,"text":"x"})", false, false},
      {R"({"op":"send","id":3,"text":"x"})", false, false},
      {R"({"op":"send","reliable":"false","text":"x"})", false, false},
      {R"({"ev":"message","seq":4,"reliable":false,"text":"x"})", false, true},
      {R"({"ev":"message","seq":4,"reliable":true,"text":"x"})", false, false},
      {R"({"op":"match","id":1,"reliable":false})", false, false},
      {R"({"re":1,"ok":true})", false, false},
      {"not json", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(selvo::proxy::isUnreliableUp(c.body), c.up) << c.body;
    EXPECT_EQ(selvo::proxy::isUnreliableDown(c.body), c.down) << c.body;
  }
}

TEST(DelayLineTest, JitterNeverReordersAndStaysInItsBounds) {
  DirectionFaults faults;
  faults.delay = 150ms;
  faults.jitter = 150ms;
  DelayLine line(faults, 7);
  // An hour past the clock's epoch, so the first frame's due time is compared with a `last` that
  // is surely earlier.
  const auto start = DelayLine::Clock::time_point{} + 1h;
  DelayLine::Clock::time_point last{};
  for (int i = 0; i < 1000; ++i) {
    // Frames arrive 2 ms apart, far closer than the jitter. Drawn independently, one arriving at 0
    // ms could be due at 300 ms and the next, arriving at 2 ms, at 152 ms, which would swap them.
    const auto arrived = start + i * 2ms;
    const auto due = line.schedule(arrived, i % 2 == 0);
    ASSERT_TRUE(due.has_value());
    EXPECT_GE(*due, last);
    EXPECT_GE(*due, arrived);
    // At most delay plus jitter, 150 + 150 ms after arrival, unless the frame before is due later
    // and this one has to wait for it.
    EXPECT_LE(*due, std::max(last, arrived + 300ms));
    last = *due;
  }
}

TEST(DelayLineTest, LossTakesOnlyUnreliableFramesAndRepeatsWithTheSeed) {
  DirectionFaults faults;
  faults.loss = 0.3;
  auto run = [&faults](std::uint64_t seed, int& lost) {
    // A new line for each run, so the random sequence starts again from the seed.
    DelayLine line(faults, seed);
    std::vector<bool> kept;
    lost = 0;
    for (int i = 0; i < 2000; ++i) {
      const bool unreliable = i % 2 == 1;
      const bool passed = line.schedule(DelayLine::Clock::now(), unreliable).has_value();
      if (!unreliable) {
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a lambda
        // returning a vector cannot do.
        EXPECT_TRUE(passed) << "a reliable frame was dropped";
      }
      if (!passed) ++lost;
      kept.push_back(passed);
    }
    return kept;
  };
  int lostA = 0, lostB = 0, lostC = 0;
  const auto first = run(11, lostA);
  // The arrival times come from the real clock and differ between runs, so equal results also show
  // that loss does not depend on time.
  EXPECT_EQ(run(11, lostB), first);
  EXPECT_NE(run(12, lostC), first);
  // Half of the 2000 frames are unreliable, and 0.3 of those 1000 is about 300; the bounds leave
  // 100 on either side.
  EXPECT_GT(lostA, 200);
  EXPECT_LT(lostA, 400);
}

TEST(ProxyOptionsTest, BothOrOneDirection) {
  const char* args[] = {"selvo-faultproxy",
                        "--target",
                        "127.0.0.1:4000",
                        "--delay-ms",
                        "100",
                        "--down-delay-ms",
                        "30",
                        "--up-loss",
                        "0.25",
                        "--jitter-ms",
                        "5",
                        "--cut-after-ms",
                        "2000",
                        "--seed",
                        "9"};
  selvo::proxy::ProxyOptions options;
  std::string error;
  ASSERT_TRUE(selvo::proxy::parseProxyOptions(static_cast<int>(std::size(args)),
                                              const_cast<char**>(args), options, error))
      << error;
  // An option without a direction sets both, and one with a direction changes only its own: the
  // delay stays 100 ms up but becomes 30 ms down, while the loss given for up leaves down at 0.
  EXPECT_EQ(options.targetPort, 4000);
  EXPECT_EQ(options.up.delay, 100ms);
  EXPECT_EQ(options.down.delay, 30ms);
  EXPECT_EQ(options.up.loss, 0.25);
  EXPECT_EQ(options.down.loss, 0);
  EXPECT_EQ(options.up.jitter, 5ms);
  EXPECT_EQ(options.down.jitter, 5ms);
  EXPECT_EQ(options.cutAfter, 2000ms);
  EXPECT_EQ(options.seed, 9u);
}

TEST(ProxyOptionsTest, RefusesWhatItCannotDo) {
  // In order: no target, a target that is not loopback, port 0, a loss above 1, a negative delay,
  // an unknown direction, and an option without its value.
  const std::vector<std::vector<const char*>> bad = {
      {"selvo-faultproxy"},
      {"selvo-faultproxy", "--target", "10.0.0.1:4000"},
      {"selvo-faultproxy", "--target", "127.0.0.1:0"},
      {"selvo-faultproxy", "--target", "127.0.0.1:4000", "--loss", "1.5"},
      {"selvo-faultproxy", "--target", "127.0.0.1:4000", "--delay-ms", "-3"},
      {"selvo-faultproxy", "--target", "127.0.0.1:4000", "--side-delay-ms", "3"},
      {"selvo-faultproxy", "--target", "127.0.0.1:4000", "--seed"},
  };
  for (const auto& args : bad) {
    selvo::proxy::ProxyOptions options;
    std::string error;
    EXPECT_FALSE(selvo::proxy::parseProxyOptions(static_cast<int>(args.size()),
                                                 const_cast<char**>(args.data()), options, error))
        << args.back();
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
