/*
 * Turns what happens in a two-player room into numbered events for each member's session. emit()
 * and emitMessage() draw on the same per-side counter, so room messages and control events form
 * one sequence for a side. The room holds its sessions and they hold the room, a cycle that
 * close() breaks by dropping the sessions' references.
 */
#include "services/playd/Room.h"

#include "services/playd/Session.h"
#include "services/playd/store/CredentialHash.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"

namespace selvo::playd {

namespace {
constexpr int kParticipantIdBytes = 8;
// Everything of a message event but its text.
constexpr std::size_t kMessageEnvelopeBytes = 96;
}  // namespace

// The ids differ in their first letter; the rest only keeps them unguessable.
Room::Room(std::string id, std::shared_ptr<Session> first, std::shared_ptr<Session> second,
           std::shared_ptr<std::size_t> tally)
    : id_(std::move(id)),
      members_{std::move(first), std::move(second)},
      participantIds_{"p" + randomHex(kParticipantIdBytes), "q" + randomHex(kParticipantIdBytes)},
      tally_(std::move(tally)) {
  // The destructor takes back exactly this count. Sharing ownership of the counter keeps it valid
  // for a room that outlives its creator.
  if (tally_) ++*tally_;
}

Room::~Room() {
  if (tally_) --*tally_;
}

int Room::sideOf(const Session& session) const {
  // Members are told apart by object address, so two sessions of one account would still be
  // different sides.
  if (members_[0].get() == &session) return 0;
  if (members_[1].get() == &session) return 1;
  return -1;
}

void Room::emit(int side, Json::Value event, bool reliable) {
  // Incremented before use, so a side's first event carries 1. Unreliable events take a number as
  // well.
  event["seq"] = Json::Int64{++sequence_[side]};
  members_[side]->deliver(protocol::encodeFrame(event), reliable);
}

void Room::emitMessage(int side, std::string_view textJson, bool reliable) {
  // Keys in the order the JSON writer puts them, so every event reads alike.
  std::string frame = protocol::beginFrame(textJson.size() + kMessageEnvelopeBytes);
  // textJson goes in verbatim, so it must already be quoted and escaped. A reliable "hi" as a
  // side's third event reads {"ev":"message","reliable":true,"seq":3,"text":"hi"}.
  frame += "{\"ev\":\"";
  frame += protocol::ev::kMessage;
  frame += reliable ? "\",\"reliable\":true,\"seq\":" : "\",\"reliable\":false,\"seq\":";
  frame += std::to_string(++sequence_[side]);
  frame += ",\"text\":";
  frame += textJson;
  frame += '}';
  protocol::endFrame(frame);
  members_[side]->deliver(std::move(frame), reliable);
}

// side is who receives the record, about is whose record it is.
void Room::emitRecord(int side, const char* name, int about) {
  const Session& subject = *members_[about];
  Json::Value event = protocol::makeEvent(name, 0);
  event["room"] = id_;
  event["name"] = subject.account.name;
  event["realname"] = subject.account.name;
  event["id"] = subject.account.id;
  event["parid"] = participantIds_[about];
  emit(side, std::move(event), true);
}

void Room::announce() {
  for (int side = 0; side < 2; ++side) {
    const int opponent = 1 - side;
    emitRecord(side, protocol::ev::kSetMy, side);
    emitRecord(side, protocol::ev::kSendMyData, opponent);
    Json::Value setOpp = protocol::makeEvent(protocol::ev::kSetOpp, 0);
    setOpp["room"] = id_;
    setOpp["name"] = members_[opponent]->account.name;
    emit(side, std::move(setOpp), true);
  }
}

void Room::close(const char* eventForFirst, const char* eventForSecond) {
  const std::array<const char*, 2> names = {eventForFirst, eventForSecond};
  for (int side = 0; side < 2; ++side) {
    // A side without an event also uses up no sequence number.
    if (names[side] == nullptr) continue;
    Json::Value event = protocol::makeEvent(names[side], 0);
    event["room"] = id_;
    emit(side, std::move(event), true);
  }
  // A member that has moved on to another room keeps that one.
  for (const auto& member : members_)
    if (member->room.get() == this) member->room.reset();
}

}  // namespace selvo::playd
