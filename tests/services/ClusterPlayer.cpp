/*
 * Plays one user against a cluster of nodes over a single connection that can be replaced. Signing
 * up fills in the account, credential and session, and the later steps send these, so it has to
 * come first. Signing in again or following a redirect puts a new client in place of the old one,
 * and the port follows the node last tried. Failures come back as false, an empty reply or a short
 * list, which leaves the verdict to the calling test.
 */
#include "tests/services/ClusterPlayer.h"

#include <cstdlib>

#include "services/protocol/Messages.h"

namespace playd_test {

namespace proto = selvo::protocol;

bool ClusterPlayer::signUp(unsigned short nodePort, const std::string& name) {
  port = nodePort;
  if (!client->connect(nodePort)) return false;
  const std::optional<Json::Value> reply = registerPlayer(*client, name);
  if (!reply || !(*reply)["ok"].asBool()) return false;
  account = (*reply)["account"].asString();
  credential = (*reply)["credential"].asString();
  session = (*reply)["session"].asString();
  return true;
}

bool ClusterPlayer::signInAgain(unsigned short nodePort) {
  // The old client goes before the new connection is tried, so a failed call leaves no earlier
  // connection to fall back on.
  client = std::make_unique<TestClient>();
  port = nodePort;
  if (!client->connect(nodePort)) return false;
  Json::Value request = proto::makeRequest(proto::op::kSignIn, 0);
  request["account"] = account;
  request["credential"] = credential;
  const std::optional<Json::Value> reply = client->call(request);
  if (!reply || !(*reply)["ok"].asBool()) return false;
  session = (*reply)["session"].asString();
  return true;
}

std::optional<Json::Value> ClusterPlayer::match() {
  return client->call(proto::makeRequest(proto::op::kMatch, 0));
}

std::vector<Json::Value> ClusterPlayer::joinRoom(std::chrono::milliseconds timeout) {
  std::vector<Json::Value> events;
  // A redirect does not count towards the three, and the timeout starts anew for each event.
  while (events.size() < 3) {
    const std::optional<Json::Value> event = client->nextEvent(timeout);
    if (!event) break;
    if ((*event)["ev"].asString() != proto::ev::kRedirect) {
      events.push_back(*event);
      continue;
    }
    const std::string address = (*event)["address"].asString();
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos) break;
    // Stored before resumeAt, which sends this member; the token of the node being left would go
    // out otherwise.
    session = (*event)["session"].asString();
    const std::optional<Json::Value> resumed =
        resumeAt(static_cast<unsigned short>(std::atoi(address.c_str() + colon + 1)));
    if (!resumed || !(*resumed)["ok"].asBool()) break;
  }
  return events;
}

std::optional<Json::Value> ClusterPlayer::resumeAt(unsigned short nodePort) {
  client = std::make_unique<TestClient>();
  port = nodePort;
  if (!client->connect(nodePort)) return std::nullopt;
  Json::Value request = proto::makeRequest(proto::op::kResume, 0);
  request["session"] = session;
  return client->call(request);
}

bool ClusterPlayer::send(const std::string& text) {
  Json::Value request = proto::makeRequest(proto::op::kSend, 0);
  request["text"] = text;
  const std::optional<Json::Value> reply = client->call(request);
  return reply && (*reply)["ok"].asBool();
}

std::vector<std::string> ClusterPlayer::receive(std::size_t count) {
  std::vector<std::string> texts;
  while (texts.size() < count) {
    const std::optional<Json::Value> event = client->nextEvent();
    if (!event) break;
    if ((*event)["ev"].asString() == proto::ev::kMessage)
      texts.push_back((*event)["text"].asString());
  }
  return texts;
}

bool matchPair(ClusterPlayer& first, ClusterPlayer& second) {
  // Both tickets are taken before either player waits, since the first would otherwise wait for an
  // opponent not yet queued.
  const std::optional<Json::Value> firstTicket = first.match();
  if (!firstTicket || !(*firstTicket)["ok"].asBool()) return false;
  const std::optional<Json::Value> secondTicket = second.match();
  if (!secondTicket || !(*secondTicket)["ok"].asBool()) return false;
  const std::vector<Json::Value> firstEvents = first.joinRoom();
  const std::vector<Json::Value> secondEvents = second.joinRoom();
  // Equal ports show that any redirect brought both players to the same node.
  return firstEvents.size() == 3 && secondEvents.size() == 3 &&
         firstEvents[0]["room"] == secondEvents[0]["room"] && first.port == second.port;
}

}  // namespace playd_test
