/*
 * Answers "which node holds this session?" by asking over a NATS subject that the nodes share.
 * find() sends the token hash from a job thread, and on the receiving side onQuestion() replies
 * with its own address if the service holds that session. The result then goes back through
 * nats_.post(), so the caller's callback does not run on the job thread. start() has to succeed
 * before this node can answer others.
 */
#include "services/playd/cluster/NatsSessionDirectory.h"

#include <json/value.h>

#include <optional>

#include "services/protocol/FrameReader.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"

namespace selvo::playd {

namespace proto = selvo::protocol;

namespace {
constexpr const char* kSessionsSubject = "selvo.playd.sessions";
constexpr std::int64_t kAnswerWaitMs = 500;
}  // namespace

NatsSessionDirectory::NatsSessionDirectory(NatsConnection& nats, std::string address,
                                           SessionDirectoryEvents& events)
    : nats_(nats), address_(std::move(address)), events_(events) {}

bool NatsSessionDirectory::start() {
  return nats_.subscribe(
      kSessionsSubject,
      [this](const std::string& data, const std::string& reply) { onQuestion(data, reply); });
}

void NatsSessionDirectory::find(const std::string& tokenHash, Found found) {
  Json::Value question(Json::objectValue);
  question["token_hash"] = tokenHash;
  const std::string text = proto::compactJson(question);
  // The request can wait up to kAnswerWaitMs, so it is kept off the caller's thread; the job owns
  // its text and callback because find() may return first.
  jobs_.run([this, text, found = std::move(found)] {
    std::string address;
    Json::Value answer;
    if (const std::optional<std::string> reply =
            nats_.request(kSessionsSubject, text, kAnswerWaitMs))
      if (proto::parseJsonObject(*reply, answer))
        address = proto::stringField(answer, "address").value_or("");
    // A timeout, unreadable JSON and a missing address all end here as an empty string, so found
    // is called in each case.
    nats_.post([found, address] { found(address); });
  });
}

void NatsSessionDirectory::onQuestion(const std::string& data, const std::string& reply) {
  Json::Value question;
  if (reply.empty() || !proto::parseJsonObject(data, question)) return;
  const std::string hash = proto::stringField(question, "token_hash").value_or("");
  // Silence is the negative answer: request() takes a single reply, so a "no" from one node could
  // hide the holder's address.
  if (hash.empty() || !events_.holdsSession(hash)) return;
  Json::Value answer(Json::objectValue);
  answer["address"] = address_;
  nats_.publish(reply, proto::compactJson(answer));
}

}  // namespace selvo::playd
