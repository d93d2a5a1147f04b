// New accounts are limited per client address: one machine cannot fill the store with
// accounts, while players who already have a credential still sign in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/playd/Options.h"
#include "tests/services/PlaydOptionsParse.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/ServiceHarness.h"
#include "tests/services/TestClient.h"

namespace {

namespace proto = selvo::protocol;
using namespace std::chrono_literals;
using playd_test::RecordingLink;

// Small, so that a test can use up the allowance in a few calls; the loops below count from it
// rather than from a literal.
constexpr int kAllowed = 3;

class RegistrationLimitTest : public playd_test::ServiceHarness {
 protected:
  // Replaces the service's limits with three registrations in 60 seconds, the figures the ticks in
  // the first test are worked out from.
  selvo::playd::ServiceSettings settings() const override {
    selvo::playd::ServiceSettings custom;
    custom.maxRegistrations = kAllowed;
    custom.registrationWindow = 60s;
    return custom;
  }
  // A sign-in with a name and no account or credential is what counts as a registration. The reply
  // is returned unchecked, so that tests can look at refusals as well.
  Json::Value tryRegister(RecordingLink& link, const std::string& name) {
    Json::Value request = proto::makeRequest(proto::op::kSignIn, 0);
    request["name"] = name;
    return call(link, request);
  }
  // Each link is held by pointer, so the references handed out stay valid when the vector grows.
  RecordingLink& newLink(const std::string& address) {
    links_.push_back(std::make_unique<RecordingLink>(address));
    return *links_.back();
  }

  std::vector<std::unique_ptr<RecordingLink>> links_;
};

TEST_F(RegistrationLimitTest, AnAddressPastItsAllowanceIsRefusedUntilTheWindowPasses) {
  std::vector<Json::Value> accepted;
  for (int i = 0; i < kAllowed; ++i)
    accepted.push_back(signIn(newLink("198.51.100.7"), "player" + std::to_string(i)));
  // The fourth registration from this address, one past the three allowed. The refusal must not
  // carry a credential, or the limit would still hand out an account.
  const Json::Value refused = tryRegister(newLink("198.51.100.7"), "one too many");
  EXPECT_FALSE(refused["ok"].asBool());
  EXPECT_EQ(refused["error"].asString(), proto::err::kRateLimited);
  EXPECT_FALSE(refused.isMember("credential"));

  // Another address has its own allowance, and a kept credential is not a registration.
  EXPECT_TRUE(tryRegister(newLink("198.51.100.8"), "neighbour")["ok"].asBool());
  // Signs in to the first account from the address that has just been refused, which shows that
  // the limit is on new accounts and not on the address as a whole.
  Json::Value again = proto::makeRequest(proto::op::kSignIn, 0);
  again["account"] = accepted[0]["account"];
  again["credential"] = accepted[0]["credential"];
  EXPECT_TRUE(call(newLink("198.51.100.7"), again)["ok"].asBool());

  // At 59 seconds the window still holds; one more second makes 60 and opens it. The refused
  // attempts in between must not push that moment back.
  tick(59s);
  EXPECT_EQ(tryRegister(newLink("198.51.100.7"), "still early")["error"].asString(),
            proto::err::kRateLimited);
  tick(1s);
  EXPECT_TRUE(tryRegister(newLink("198.51.100.7"), "next minute")["ok"].asBool());
}

TEST_F(RegistrationLimitTest, ARefusedOrMalformedRegistrationUsesNoAllowance) {
  // Six requests without a name, twice the allowance. If they were counted, the three proper
  // registrations that follow would be refused.
  for (int i = 0; i < 2 * kAllowed; ++i) {
    Json::Value noName = proto::makeRequest(proto::op::kSignIn, 0);
    EXPECT_EQ(call(newLink("198.51.100.9"), noName)["error"].asString(), proto::err::kBadRequest);
  }
  for (int i = 0; i < kAllowed; ++i)
    EXPECT_TRUE(tryRegister(newLink("198.51.100.9"), "p" + std::to_string(i))["ok"].asBool());
}

TEST(RegistrationLimitOptionTest, TheSettingTakesAPositiveCountUpToAMillion) {
  // The cases sit on both sides of each bound: 0 and 1 at the bottom, 1000000 and 1000001 at the
  // top. The expected value is compared only for accepted ones.
  const struct {
    const char* value;
    bool accepted;
    int expected;
  } cases[] = {
      {"1", true, 1},        {"1000000", true, 1000000}, {"0", false, 0},
      {"1000001", false, 0}, {"-5", false, 0},           {"many", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    selvo::playd::Options options;
    EXPECT_EQ(playd_test::parsePlaydOptions(
                  {"--listen", "127.0.0.1:0", "--data", "d", "--registrations-per-minute", c.value},
                  options),
              c.accepted);
    if (c.accepted) {
      EXPECT_EQ(options.registrationsPerMinute, c.expected);
    }
  }
  // The default when the option is absent, which the process test below relies on in its case
  // without arguments.
  EXPECT_EQ(selvo::playd::Options().registrationsPerMinute, 20);
}

// The real binary: the default allowance, and the setting that raises it for load runs.
TEST(RegistrationLimitProcessTest, LoopbackGetsTheDefaultAllowanceAndTheSettingChangesIt) {
  struct Case {
    std::vector<std::string> args;
    int allowed;
  };
  const std::vector<Case> cases = {
      {{}, 20},
      {{"--registrations-per-minute", "2"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowed);
    // A new folder and process for each case, so no registrations carry over from the one before.
    // The process is declared last and so destroyed first, while its folder still exists.
    playd_test::TemporaryFolder folder;
    playd_test::PlaydProcess playd;
    ASSERT_TRUE(playd.start(folder.path(), c.args));
    // Runs one step past the allowance: with 2 allowed, i = 0 and 1 must succeed and i = 2 must be
    // refused.
    for (int i = 0; i <= c.allowed; ++i) {
      // Each successful sign-in binds the connection; a fresh one registers the next.
      playd_test::TestClient next;
      ASSERT_TRUE(next.connect(playd.port()));
      const auto reply = playd_test::registerPlayer(next, "p" + std::to_string(i));
      ASSERT_TRUE(reply.has_value());
      if (i < c.allowed) {
        EXPECT_TRUE((*reply)["ok"].asBool()) << "registration " << i;
      } else {
        EXPECT_EQ((*reply)["error"].asString(), proto::err::kRateLimited);
      }
    }
    EXPECT_EQ(playd.stop(), 0);
  }
}

}  // namespace
