/*
 * Pairs two sides and carries events between them as JSON text, timed in frames rather than by a
 * clock. Requests change the room's state and end in deliver, which queues an event with a due
 * frame and a running number; takeDue later drains that queue. A room opens when both sides wait,
 * and closes when one leaves or vanishes audibly.
 */
#include "apps/sim/BattleRoom.h"

#include <json/json.h>

#include <algorithm>

#include "core/util/JsonAccess.h"

namespace selvo {

namespace {

// The room's own events reach a side in the frame after the one that caused them.
constexpr long kRoomEventFrames = 1;
constexpr const char* kNames[BattleRoom::kSides] = {"Sim Ada", "Sim Bo"};
constexpr const char* kIds[BattleRoom::kSides] = {"sim-ada", "sim-bo"};

// ret_msg is a string that itself holds JSON text in the room's own events, so the receiver has to
// parse twice.
std::string hostEvent(const char* command, const std::string& retMsg) {
  Json::Value event(Json::objectValue);
  event["command"] = command;
  event["ret_msg"] = retMsg;
  return Json::FastWriter().write(event);
}

std::string styled(const Json::Value& value) { return Json::StyledWriter().write(value); }

Json::Value participant(int side) {
  Json::Value data(Json::objectValue);
  data["name"] = kNames[side];
  data["realname"] = kNames[side];
  data["id"] = kIds[side];
  data["parid"] = BattleRoom::participantId(side);
  return data;
}

}  // namespace

BattleRoom::BattleRoom(uint32_t seed, FaultSettings faults) : m_faults(seed, faults) {}

std::string BattleRoom::participantId(int side) {
  // They differ at the second character, so the core's tie-break of equal records
  // always names one first player.
  return side == 0 ? "p0-selvo-sim" : "p1-selvo-sim";
}

void BattleRoom::request(int side, const std::string& text, long frame) {
  // A gone side, unparsable text and unknown commands are ignored without an answer.
  if (side < 0 || side >= kSides || m_gone[side]) return;
  Json::Value request;
  if (!json::parse(text, request)) return;
  const std::string command = json::getString(request, "command").value_or("");
  if (command == "startmatch") {
    startMatch(side, frame);
  } else if (command == "leavematch") {
    leave(side, frame);
  } else if (command == "sendmessage" || command == "sendmessage_unreliable") {
    relay(side, json::getString(request, "ret_msg").value_or(""), command == "sendmessage", frame);
  }
}

std::vector<std::string> BattleRoom::takeDue(int side, long frame) {
  std::vector<std::string> out;
  if (side < 0 || side >= kSides) return out;
  std::vector<Pending>& pending = m_pending[side];
  // The running number breaks ties between equal due frames. With (due 12, order 5), (10, 7) and
  // (10, 6) queued, frame 11 hands out 6, then 7, and keeps 5.
  std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  auto end = pending.begin();
  while (end != pending.end() && end->due <= frame) {
    out.push_back(std::move(end->text));
    ++end;
  }
  pending.erase(pending.begin(), end);
  return out;
}

void BattleRoom::vanish(int side, bool silent, long frame) {
  if (side < 0 || side >= kSides || m_gone[side]) return;
  m_gone[side] = true;
  m_waiting[side] = false;
  m_pending[side].clear();
  // After a silent vanish the room stays open: relay then discards the survivor's messages, and a
  // new "startmatch" is ignored until the survivor leaves.
  if (!m_open || silent) return;
  m_open = false;
  roomEvent(1 - side, frame, "oppout");
}

void BattleRoom::startMatch(int side, long frame) {
  if (m_open) return;
  // Asking again while waiting changes nothing. If the second side asks in frame 100, the
  // introductions are due from frame 101.
  m_waiting[side] = true;
  if (!m_waiting[0] || !m_waiting[1]) return;
  m_waiting[0] = m_waiting[1] = false;
  m_open = true;
  ++m_rooms;
  // The order the core relies on: its own data, the opponent's id, then the opponent.
  for (int me = 0; me < kSides; ++me) {
    const int opponent = 1 - me;
    Json::Value my = participant(me);
    my["setdatacom"] = "setmy";
    roomEvent(me, frame, styled(my));
    Json::Value theirs = participant(opponent);
    theirs["command"] = "sendmydata";
    deliver(me, frame + kRoomEventFrames, true, hostEvent("onmessage", styled(theirs)));
    Json::Value opp(Json::objectValue);
    opp["setdatacom"] = "setopp";
    opp["name"] = kNames[opponent];
    roomEvent(me, frame, styled(opp));
  }
}

void BattleRoom::leave(int side, long frame) {
  m_waiting[side] = false;
  if (!m_open) return;
  m_open = false;
  roomEvent(side, frame, "myoutend");
  roomEvent(1 - side, frame, "oppout");
}

void BattleRoom::relay(int from, const std::string& message, bool reliable, long frame) {
  const int to = 1 - from;
  if (!m_open || m_gone[to]) return;
  // Only unreliable messages can be dropped; reliable ones are merely delayed.
  if (!reliable && m_faults.drops()) return;
  deliver(to, frame + m_faults.delayFrames(), reliable, hostEvent("onmessage", message));
}

void BattleRoom::deliver(int side, long due, bool ordered, std::string event) {
  if (ordered) {
    // An ordered event is never due before the previous ordered one: after one due at 130, an
    // event wanting 121 also gets 130 and follows by its running number. Unordered events neither
    // wait for this mark nor move it, so they may overtake.
    due = std::max(due, m_orderedDue[side]);
    m_orderedDue[side] = due;
  }
  m_pending[side].push_back({due, m_order++, std::move(event)});
}

void BattleRoom::roomEvent(int side, long frame, const std::string& data) {
  deliver(side, frame + kRoomEventFrames, true, hostEvent("onsetdata", data));
}

// A string literal picks this overload, which wraps it as the setdatacom value; a std::string goes
// to the other one and is taken as finished JSON.
void BattleRoom::roomEvent(int side, long frame, const char* setdatacom) {
  Json::Value data(Json::objectValue);
  data["setdatacom"] = setdatacom;
  roomEvent(side, frame, styled(data));
}

}  // namespace selvo
