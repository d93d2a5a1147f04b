/*
 * Drives one simulated player as a chain of asio callbacks: connect, sign in, ask for a match,
 * perhaps follow a redirect, then exchange battle messages. Replies and events arrive through
 * readMore, which hands the frames on and flushes what their handlers queued. Outgoing frames
 * gather in outgoing_ and leave through flush, one write at a time. Handlers remember the
 * generation they were started under, so the end of an old connection is not taken for a failure
 * of the new one. The first failure closes the socket and is final.
 */
#include "services/load/LoadClient.h"

#include <asio/buffer.hpp>
#include <asio/connect.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <cstdlib>

#include "services/load/BattleTraffic.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"

namespace selvo::load {

namespace {
// The client reads what the service sends; nothing it sends is near this.
constexpr std::size_t kClientFrameCap = 1024 * 1024;
constexpr int kTicksPerBlockReport = 10;
constexpr int kTicksPerPing = 50;
// A busy service is asked again after this, spread so the retries do not come at once.
constexpr auto kSignInRetryBase = std::chrono::milliseconds(250);
constexpr int kSignInRetrySpreadMs = 500;
// A send request but its text, with room for the text's escapes.
constexpr std::size_t kSendEnvelopeBytes = 96;
}  // namespace

// The clock's epoch is arbitrary, so a stamp means something only beside others from the same
// clock, such as the window's bounds.
std::int64_t monotonicMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TrafficCounters::merge(const TrafficCounters& other) {
  sent += other.sent;
  received += other.received;
  unreliableSent += other.unreliableSent;
  unreliableReceived += other.unreliableReceived;
  failures += other.failures;
  signInRetries += other.signInRetries;
  for (const auto& [why, count] : other.failureReasons) failureReasons[why] += count;
  latency.merge(other.latency);
  matches.insert(matches.end(), other.matches.begin(), other.matches.end());
}

LoadClient::LoadClient(asio::io_context& io, int index, TrafficCounters& counters,
                       const MeasureWindow& window, std::atomic<int>& inRoomCount)
    : socket_(io),
      retry_(io),
      index_(index),
      counters_(counters),
      window_(window),
      inRoomCount_(inRoomCount),
      reader_(kClientFrameCap),
      // Spread each client's block reports and pings over the second and the five seconds.
      ticks_(index) {}

LoadClient::~LoadClient() { setInRoom(false); }

void LoadClient::start(const asio::ip::tcp::endpoint& service, int node) {
  signInNode_ = node;
  connect(service, Json::Value());
}

void LoadClient::signIn() {
  Json::Value request = protocol::makeRequest(protocol::op::kSignIn, 0);
  request["name"] = "load-" + std::to_string(index_);
  // Taken before request raises nextId_, so it is the id this sign-in carries; a retry gets a new
  // one.
  signInId_ = nextId_;
  this->request(std::move(request));
}

void LoadClient::connect(const asio::ip::tcp::endpoint& service, Json::Value first) {
  port_ = service.port();
  socket_.async_connect(service, [this, generation = generation_,
                                  first = std::move(first)](const asio::error_code& ec) mutable {
    if (generation != generation_) return;
    if (ec) return fail("connect");
    asio::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Set before the first request, because flush sends nothing while it is false.
    connected_ = true;
    // A null first message means a fresh connection that has to sign in; a redirect passes its
    // resume request instead.
    if (first.isNull())
      signIn();
    else
      request(std::move(first));
    readMore();
  });
}

// The room is on another node: the service ends this connection, and the one-time token
// resumes the player's place there. Load only ever goes to this machine.
void LoadClient::follow(const Json::Value& redirect) {
  const std::string address = protocol::stringField(redirect, "address").value_or("");
  const std::optional<std::string> token = protocol::stringField(redirect, "session");
  const std::size_t colon = address.rfind(':');
  const long port =
      colon == std::string::npos ? 0 : std::strtol(address.c_str() + colon + 1, nullptr, 10);
  if (!token || address.compare(0, colon, "127.0.0.1") != 0 || port <= 0 || port > 65535)
    return fail("redirect");
  // With the generation raised, the aborted read and write of the old socket are not counted as
  // failures. Half-read frames and queued bytes belong to the old connection and are dropped with
  // it. writeInFlight_ stays as it is, because the old write's handler still has to clear it along
  // with writing_.
  ++generation_;
  connected_ = false;
  asio::error_code ignored;
  socket_.close(ignored);
  reader_ = protocol::FrameReader(kClientFrameCap);
  outgoing_.clear();
  Json::Value resume = protocol::makeRequest(protocol::op::kResume, 0);
  resume["session"] = *token;
  connect({asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)},
          std::move(resume));
}

void LoadClient::readMore() {
  socket_.async_read_some(
      asio::buffer(readBuffer_),
      [this, generation = generation_](const asio::error_code& ec, std::size_t n) {
        if (generation != generation_) return;
        if (ec) return fail("read");
        reader_.feed(readBuffer_.data(), n);
        for (;;) {
          protocol::FrameResult result = reader_.next();
          if (result.status == protocol::FrameStatus::NeedMore) break;
          if (result.status != protocol::FrameStatus::Frame) return fail("frame");
          handleFrame(result.value);
          // A redirect in that frame has replaced the reader and closed the socket; the new
          // connection starts its own reading once it is up.
          if (generation != generation_) return;
        }
        flush();
        if (!failed_) readMore();
      });
}

void LoadClient::handleFrame(const Json::Value& frame) {
  if (frame.isMember("re")) return handleReply(frame);
  if (frame.isMember("ev")) handleEvent(frame);
}

// Only sign-in and match ask for replies; room messages go without an id.
void LoadClient::handleReply(const Json::Value& reply) {
  if (!protocol::boolField(reply, "ok").value_or(false)) {
    // Only a busy answer to the latest sign-in is retried; any other refusal ends the client under
    // the service's error.
    if (protocol::intField(reply, "re") != signInId_ ||
        protocol::stringField(reply, "error") != std::string(protocol::err::kBusy))
      return fail(protocol::stringField(reply, "error").value_or("refused"));
    ++counters_.signInRetries;
    // Between 250 and 749 ms, by index: client 620 waits 250 + 120 = 370 ms.
    retry_.expires_after(kSignInRetryBase +
                         std::chrono::milliseconds(index_ % kSignInRetrySpreadMs));
    retry_.async_wait([this, generation = generation_](const asio::error_code& ec) {
      if (!ec && generation == generation_ && !failed_) signIn();
    });
    return;
  }
  if (reply.isMember("session")) askForMatch();
}

void LoadClient::askForMatch() {
  askedMicros_ = monotonicMicros();
  request(protocol::makeRequest(protocol::op::kMatch, 0));
}

void LoadClient::handleEvent(const Json::Value& event) {
  const std::string_view name = protocol::stringViewField(event, "ev").value_or("");
  if (name == protocol::ev::kMessage) {
    handleMessage(protocol::stringViewField(event, "text").value_or(""),
                  protocol::boolField(event, "reliable").value_or(true));
  } else if (name == protocol::ev::kSetOpp) {
    // signInNode_ and askedMicros_ outlive a redirect while port_ follows it, so the record spans
    // the whole way from the request to the room's node.
    counters_.matches.push_back({signInNode_, port_,
                                 protocol::stringField(event, "room").value_or(""), askedMicros_,
                                 monotonicMicros()});
    setInRoom(true);
  } else if (name == protocol::ev::kRedirect) {
    follow(event);
  } else if (name == protocol::ev::kMatchExpired) {
    askForMatch();
  } else if (name == protocol::ev::kError) {
    // The service closes the connection after it: its reason beats the read that fails.
    fail(protocol::stringField(event, "error").value_or("error"));
  } else if (name == protocol::ev::kOppOut || name == protocol::ev::kMyOutEnd ||
             name == protocol::ev::kDisconRoom) {
    setInRoom(false);
  }
}

void LoadClient::handleMessage(std::string_view text, bool reliable) {
  const std::int64_t now = monotonicMicros();
  const std::optional<std::int64_t> stamp = stampOf(text);
  if (stamp && window_.contains(*stamp)) {
    ++counters_.received;
    if (!reliable) ++counters_.unreliableReceived;
    counters_.latency.add(now - *stamp);
  }
  if (!window_.sending) return;
  // Acks draw no answer, or two clients would keep answering each other. An answer carries a fresh
  // stamp and so is counted and timed as a message of its own.
  switch (trafficKind(text)) {
    case TrafficKind::Position: return sendRoomText(reportAck(monotonicMicros()), true);
    case TrafficKind::Ping: return sendRoomText(pingAck(monotonicMicros()), true);
    default: return;
  }
}

void LoadClient::playTick() {
  if (!inRoom_ || failed_ || !window_.sending) return;
  // The count moves only on ticks that send. Client 7 starts at tick 7, so its fourth tick, 10, is
  // the first with a block report, and tick 50 brings all three messages.
  const int tick = ticks_++;
  sendRoomText(positionReport(tick, monotonicMicros()), false);
  if (tick % kTicksPerBlockReport == 0) sendRoomText(blockReport(tick, monotonicMicros()), true);
  if (tick % kTicksPerPing == 0) sendRoomText(ping(monotonicMicros()), true);
  flush();
}

void LoadClient::request(Json::Value message) {
  message["id"] = Json::Int64{nextId_++};
  outgoing_ += protocol::encodeFrame(message);
  flush();
}

// Queued only: the tick or the read that sends it flushes once for all it sent.
void LoadClient::sendRoomText(const std::string& text, bool reliable) {
  // A message counts as sent once it is queued, even if the connection breaks before it is
  // written.
  const std::optional<std::int64_t> stamp = stampOf(text);
  if (stamp && window_.contains(*stamp)) {
    ++counters_.sent;
    if (!reliable) ++counters_.unreliableSent;
  }
  // Written by hand like the service's relay, so the generator's own cost stays small
  // beside what it measures.
  std::string frame = protocol::beginFrame(text.size() + kSendEnvelopeBytes);
  frame += "{\"op\":\"";
  frame += protocol::op::kSend;
  frame += reliable ? "\",\"reliable\":true,\"text\":" : "\",\"reliable\":false,\"text\":";
  protocol::appendJsonString(frame, text);
  frame += '}';
  protocol::endFrame(frame);
  outgoing_ += frame;
}

// One write in flight; what is queued meanwhile goes out in the next.
void LoadClient::flush() {
  if (writeInFlight_ || outgoing_.empty() || failed_ || !connected_) return;
  // The swap gives the write a buffer that later messages do not touch; asio needs it unchanged
  // until the handler runs.
  writing_.swap(outgoing_);
  writeInFlight_ = true;
  asio::async_write(socket_, asio::buffer(writing_),
                    [this, generation = generation_](const asio::error_code& ec, std::size_t) {
                      // Cleared whatever the generation: after a redirect the new connection's
                      // first bytes may be waiting for the old write to end, and the flush below
                      // sends them.
                      writeInFlight_ = false;
                      writing_.clear();
                      if (ec && generation == generation_) return fail("write");
                      flush();
                    });
}

void LoadClient::setInRoom(bool inRoom) {
  // Repeated calls change nothing, which keeps the shared count right when an event, fail and the
  // destructor all report leaving.
  if (inRoom == inRoom_) return;
  inRoom_ = inRoom;
  inRoomCount_ += inRoom ? 1 : -1;
}

void LoadClient::fail(const std::string& why) {
  // Closing the socket makes pending operations end with errors that lead back here; this keeps
  // the first reason and counts a client once.
  if (failed_) return;
  failed_ = true;
  ++counters_.failures;
  ++counters_.failureReasons[why];
  retry_.cancel();
  setInRoom(false);
  asio::error_code ignored;
  socket_.close(ignored);
}

}  // namespace selvo::load
