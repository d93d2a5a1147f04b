/*
 * Runs a PlayService inside the test program with no socket: requests go straight into handle(),
 * and what the service sends back lands as decoded frames on a RecordingLink. startService opens
 * the store first, because the service is built on a reference to it. After that, call() stamps a
 * fresh id on a request, hands it over with the harness clock and looks for the reply among the
 * link's frames. Within the harness, time moves through tick() alone, so a test decides how much
 * of it passes.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/playd/ClientLink.h"
#include "services/playd/PlayService.h"
#include "services/playd/store/SqliteStore.h"
#include "services/protocol/FrameReader.h"
#include "services/protocol/Messages.h"
#include "tests/services/PlaydProcess.h"

namespace playd_test {

// A connection as the service sees it: every frame it is given, decoded, in order.
class RecordingLink final : public selvo::playd::ClientLink {
 public:
  explicit RecordingLink(std::string address = "127.0.0.1") : address_(std::move(address)) {}
  void deliver(std::string frame, bool) override {
    // A closed link drops later deliveries, so frames holds just what came before close().
    if (closed) return;
    reader_.feed(frame.data(), frame.size());
    // Takes frames until the reader reports another status, so one delivery may add several frames
    // or none.
    for (auto result = reader_.next(); result.status == selvo::protocol::FrameStatus::Frame;
         result = reader_.next())
      frames.push_back(std::move(result.value));
  }
  void close() override { closed = true; }
  const std::string& peerAddress() const override { return address_; }

  std::vector<Json::Value> events() const {
    std::vector<Json::Value> found;
    for (const Json::Value& frame : frames)
      if (frame.isMember("ev")) found.push_back(frame);
    return found;
  }
  std::vector<std::string> eventNames() const {
    std::vector<std::string> names;
    for (const Json::Value& event : events()) names.push_back(event["ev"].asString());
    return names;
  }

  std::vector<Json::Value> frames;
  bool closed = false;

 private:
  std::string address_;
  selvo::protocol::FrameReader reader_{1024 * 1024};
};

// A service on a real store in a temporary folder, driven by hand with a clock the test
// moves.
class ServiceHarness : public ::testing::Test {
 protected:
  using Clock = selvo::playd::PlayService::Clock;

  void SetUp() override { startService(settings()); }
  // Override this to start with other settings: SetUp calls it before the test body runs.
  virtual selvo::playd::ServiceSettings settings() const { return {}; }

  void startService(const selvo::playd::ServiceSettings& serviceSettings) {
    store_ = selvo::playd::SqliteStore::open(folder_.path() + "/playd.sqlite");
    ASSERT_NE(store_, nullptr);
    service_ = std::make_unique<selvo::playd::PlayService>(*store_, serviceSettings);
  }

  Json::Value call(RecordingLink& link, Json::Value request) {
    const std::int64_t id = nextId_++;
    request["id"] = Json::Int64{id};
    // Nothing is awaited here, so the service must answer within handle(); a reply that comes
    // later is reported as missing.
    service_->handle(link, request, now_);
    // The link still holds frames from earlier calls, so the reply is found by its id and events
    // are passed over.
    for (const Json::Value& frame : link.frames)
      if (frame.isMember("re") && frame["re"].asInt64() == id) return frame;
    ADD_FAILURE() << "no reply to " << request["op"].asString();
    return Json::Value();
  }
  Json::Value op(RecordingLink& link, const char* name) {
    return call(link, selvo::protocol::makeRequest(name, 0));
  }
  // Registers a player; returns the sign-in reply.
  Json::Value signIn(RecordingLink& link, const std::string& name) {
    Json::Value request = selvo::protocol::makeRequest(selvo::protocol::op::kSignIn, 0);
    request["name"] = name;
    const Json::Value reply = call(link, request);
    EXPECT_TRUE(reply["ok"].asBool()) << "sign-in of " << name;
    return reply;
  }
  void tick(std::chrono::milliseconds step) {
    now_ += step;
    service_->tick(now_);
  }

  // Members are destroyed in reverse order: the service goes before the store it refers to, and
  // the store before its folder.
  TemporaryFolder folder_;
  std::unique_ptr<selvo::playd::SqliteStore> store_;
  std::unique_ptr<selvo::playd::PlayService> service_;
  Clock::time_point now_{};
  std::int64_t nextId_ = 1;
};

}  // namespace playd_test
