/*
 * Carries invitations between nodes as JSON over NATS. An invitation is published on a subject
 * that each started node listens to; the invitee's node later sends the answer as a request to a
 * subject ending in the inviting node's name. There events_ decides, and the outcome travels back
 * as the reply. The request blocks, so it runs as a job and its result is posted back to the loop.
 */
#include "services/playd/cluster/NatsInvitationRelay.h"

#include <json/value.h>

#include <optional>

#include "services/protocol/FrameReader.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"

namespace selvo::playd {

namespace proto = selvo::protocol;

namespace {

constexpr const char* kInvitationsSubject = "selvo.playd.invitations";
constexpr const char* kAnswersSubject = "selvo.playd.answers.";
// How long an invitee's node waits for the inviter's node to make the room.
constexpr std::int64_t kAnswerWaitMs = 2000;

}  // namespace

NatsInvitationRelay::NatsInvitationRelay(NatsConnection& nats, std::string node,
                                         std::string address, InvitationRelayEvents& events)
    : nats_(nats), node_(std::move(node)), address_(std::move(address)), events_(events) {}

bool NatsInvitationRelay::start() {
  // The second subscription is tried only if the first succeeded. Both handlers capture this
  // object, so it must outlive their deliveries.
  return nats_.subscribe(kInvitationsSubject, [this](const std::string& data,
                                                     const std::string&) { onInvitation(data); }) &&
         nats_.subscribe(
             kAnswersSubject + node_,
             [this](const std::string& data, const std::string& reply) { onAnswer(data, reply); });
}

void NatsInvitationRelay::announce(const Invitation& invitation) {
  Json::Value message(Json::objectValue);
  message["node"] = node_;
  message["address"] = address_;
  message["invitation"] = Json::Int64{invitation.id};
  message["from"] = invitation.from.id;
  message["from_name"] = invitation.from.name;
  message["to"] = invitation.to.id;
  message["to_name"] = invitation.to.name;
  nats_.publish(kInvitationsSubject, proto::compactJson(message));
}

void NatsInvitationRelay::answer(const Invitation& copy, bool accept, const std::string& tokenHash,
                                 Answered done) {
  Json::Value message(Json::objectValue);
  // The id is the one the inviting node gave, not this node's number for its copy.
  message["invitation"] = Json::Int64{copy.remoteId};
  message["account"] = copy.to.id;
  message["name"] = copy.to.name;
  message["accept"] = accept;
  message["token_hash"] = tokenHash;
  const std::string subject = kAnswersSubject + copy.node;
  const std::string text = proto::compactJson(message);
  jobs_.run([this, subject, text, done = std::move(done)] {
    const std::optional<std::string> answer = nats_.request(subject, text, kAnswerWaitMs);
    Json::Value reply;
    // Stands for a timeout, an unreadable reply or a refusal without a text; only a true "ok"
    // clears it.
    std::string error = proto::err::kNoPlayer;
    if (answer && proto::parseJsonObject(*answer, reply))
      error = proto::boolField(reply, "ok").value_or(false)
                  ? std::string()
                  : proto::stringField(reply, "error").value_or(proto::err::kNoPlayer);
    // The text belongs to this closure, so done must copy it if it is needed after returning.
    nats_.post([done, error] { done(error.empty() ? nullptr : error.c_str()); });
  });
}

void NatsInvitationRelay::onInvitation(const std::string& data) {
  Json::Value message;
  if (!proto::parseJsonObject(data, message)) return;
  Invitation copy;
  copy.node = proto::stringField(message, "node").value_or("");
  copy.address = proto::stringField(message, "address").value_or("");
  copy.remoteId = proto::intField(message, "invitation").value_or(0);
  copy.from = {proto::stringField(message, "from").value_or(""),
               proto::stringField(message, "from_name").value_or("")};
  copy.to = {proto::stringField(message, "to").value_or(""),
             proto::stringField(message, "to_name").value_or("")};
  // A node also receives its own announcements and drops them here. Missing fields were read as
  // empty or 0 and fail the same test, but the invitee needs only an id or a name.
  if (copy.node.empty() || copy.node == node_ || copy.address.empty() || copy.remoteId <= 0 ||
      copy.from.id.empty() || (copy.to.id.empty() && copy.to.name.empty()))
    return;
  events_.invitedElsewhere(copy);
}

void NatsInvitationRelay::onAnswer(const std::string& data, const std::string& reply) {
  Json::Value message;
  // Stays in place when the message cannot be parsed or lacks a field, so the sender still gets an
  // answer.
  const char* error = proto::err::kBadRequest;
  if (proto::parseJsonObject(data, message)) {
    const auto invitation = proto::intField(message, "invitation");
    const auto account = proto::stringField(message, "account");
    const auto name = proto::stringField(message, "name");
    const auto accept = proto::boolField(message, "accept");
    const auto hash = proto::stringField(message, "token_hash");
    // An accept needs a token hash; a decline may carry an empty one, though the field must be
    // present.
    if (invitation && account && !account->empty() && name && accept && hash &&
        (!*accept || !hash->empty()))
      error = events_.answeredElsewhere(*invitation, {*account, *name}, *accept, *hash);
  }
  // By now the answer has been applied; without a reply subject only the outcome goes unreported.
  if (reply.empty()) return;
  Json::Value answer(Json::objectValue);
  answer["ok"] = error == nullptr;
  if (error != nullptr) answer["error"] = error;
  nats_.publish(reply, proto::compactJson(answer));
}

}  // namespace selvo::playd
