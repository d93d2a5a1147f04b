// A sign-in whose credential is checked off the loop: its answer comes later, the
// connection is told when, one account is checked once at a time, and an answer for a
// connection that has gone is dropped.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "services/playd/CredentialWork.h"
#include "tests/services/ServiceHarness.h"

namespace {

namespace proto = selvo::protocol;
using playd_test::RecordingLink;

// Jobs run when the test says so, on the test's thread, as the loop would run them.
class HandRunWork final : public selvo::playd::CredentialWork {
 public:
  explicit HandRunWork(std::size_t limit) : limit_(limit) {}
  bool submit(std::function<void()> work, std::function<void()> done) override {
    // At the limit the job is refused and neither callback is kept or run.
    if (jobs_.size() >= limit_) return false;
    jobs_.emplace_back(std::move(work), std::move(done));
    return true;
  }
  void runAll() {
    std::vector<std::pair<std::function<void()>, std::function<void()>>> jobs;
    // Swapping the list out empties the queue before anything runs, so a done() that submits again
    // does not disturb this loop; its job waits for the next runAll().
    jobs.swap(jobs_);
    for (auto& [work, done] : jobs) {
      work();
      done();
    }
  }
  std::size_t waiting() const { return jobs_.size(); }

 private:
  std::size_t limit_;
  std::vector<std::pair<std::function<void()>, std::function<void()>>> jobs_;
};

// Adds a sign-in that may stay unanswered, which ServiceHarness::call would report as a failure.
class SignInPendingTest : public playd_test::ServiceHarness {
 protected:
  // Sends a sign-in with the kept credential; the reply, if it came at once.
  Json::Value sendSignIn(RecordingLink& link, const Json::Value& kept) {
    Json::Value request = proto::makeRequest(proto::op::kSignIn, nextId_++);
    request["account"] = kept["account"];
    request["credential"] = kept["credential"];
    const std::size_t before = link.frames.size();
    service_->handle(link, request, now_);
    // Null means that no frame came during handle(). Comparing the counts keeps an older frame on
    // the same link from passing for the reply.
    return link.frames.size() > before ? link.frames.back() : Json::Value();
  }
};

TEST_F(SignInPendingTest, TheAnswerComesOnceTheWorkIsDoneAndReleasesTheConnection) {
  RecordingLink first;
  const Json::Value alice = signIn(first, "Alice");
  HandRunWork work(8);
  // Alice registered while the service still answered within handle(); from here on, credential
  // checks go through the queue.
  service_->setCredentialWork(&work);

  RecordingLink again;
  EXPECT_TRUE(sendSignIn(again, alice).isNull());
  int released = 0;
  // The callback is accepted only while an answer is owed on that link: true here, false for the
  // rival and false again once the answer is out.
  EXPECT_TRUE(service_->holdUntilAnswered(again, [&] { ++released; }));
  EXPECT_FALSE(service_->hasSession(again));

  // A second check of the same account waits for none: it is turned away at once.
  RecordingLink rival;
  EXPECT_EQ(sendSignIn(rival, alice)["error"].asString(), proto::err::kBusy);
  EXPECT_FALSE(service_->holdUntilAnswered(rival, [] {}));

  work.runAll();
  ASSERT_EQ(again.frames.size(), 1u);
  EXPECT_TRUE(again.frames[0]["ok"].asBool());
  EXPECT_EQ(again.frames[0]["account"], alice["account"]);
  EXPECT_TRUE(service_->hasSession(again));
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(service_->holdUntilAnswered(again, [] {}));
}

TEST_F(SignInPendingTest, AWrongCredentialIsRefusedAndCountedWhenChecked) {
  RecordingLink first;
  Json::Value alice = signIn(first, "Alice");
  HandRunWork work(8);
  service_->setCredentialWork(&work);
  alice["credential"] = alice["credential"].asString() + "0";
  // Each guess comes from another address, so it is the account's count that reaches
  // maxFailedSignIns. The work is run in every round because a failure counts only once checked,
  // and a guess sent while another is pending would be answered busy.
  for (int attempt = 0; attempt < settings().maxFailedSignIns; ++attempt) {
    RecordingLink guess("203.0.113." + std::to_string(attempt));
    EXPECT_TRUE(sendSignIn(guess, alice).isNull());
    work.runAll();
    ASSERT_EQ(guess.frames.size(), 1u);
    EXPECT_EQ(guess.frames[0]["error"].asString(), proto::err::kBadCredential);
  }
  RecordingLink late("203.0.113.99");
  // This is answered without runAll(): the limit is applied before work is queued, and a new
  // address does not get round it.
  EXPECT_EQ(sendSignIn(late, alice)["error"].asString(), proto::err::kRateLimited);
}

TEST_F(SignInPendingTest, AConnectionGoneBeforeItsAnswerHearsNothingAndFreesTheAccount) {
  RecordingLink first;
  const Json::Value alice = signIn(first, "Alice");
  HandRunWork work(8);
  service_->setCredentialWork(&work);

  RecordingLink gone;
  int released = 0;
  EXPECT_TRUE(sendSignIn(gone, alice).isNull());
  EXPECT_TRUE(service_->holdUntilAnswered(gone, [&] { ++released; }));
  // The job stays in the queue, but the account must be freed here, or the next sign-in would be
  // turned away as busy.
  service_->linkGone(gone, now_);

  RecordingLink next;
  EXPECT_TRUE(sendSignIn(next, alice).isNull());
  // Runs both jobs in order. The first belongs to the link that has gone, and its result must
  // reach neither that link nor its callback.
  work.runAll();
  EXPECT_TRUE(gone.frames.empty());
  EXPECT_EQ(released, 0);
  EXPECT_FALSE(service_->hasSession(gone));
  ASSERT_EQ(next.frames.size(), 1u);
  EXPECT_TRUE(next.frames[0]["ok"].asBool());
}

TEST_F(SignInPendingTest, PastTheWorkersBoundASignInIsAnsweredBusy) {
  HandRunWork work(1);
  service_->setCredentialWork(&work);
  RecordingLink first;
  RecordingLink second;
  Json::Value request = proto::makeRequest(proto::op::kSignIn, 0);
  request["name"] = "First";
  // Sent with handle() and not call(), since this registration takes the only slot and has no
  // reply yet.
  service_->handle(first, request, now_);
  EXPECT_TRUE(first.frames.empty());
  request["name"] = "Second";
  // The slot is still taken, so submit() returns false and the refusal comes at once.
  EXPECT_EQ(call(second, request)["error"].asString(), proto::err::kBusy);
  EXPECT_FALSE(service_->holdUntilAnswered(second, [] {}));
  work.runAll();
  ASSERT_EQ(first.frames.size(), 1u);
  EXPECT_TRUE(first.frames[0].isMember("credential"));
}

}  // namespace
