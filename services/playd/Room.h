#pragma once

#include <json/value.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace selvo::playd {

struct Session;

// A two-player room. Each side has its own event sequence, counted from 1, and its own
// participant id; the two ids differ in their first character, so the game's tie-break
// on participant ids always decides at once.
class Room {
 public:
  // The tally, when given, counts the room while it lives.
  Room(std::string id, std::shared_ptr<Session> first, std::shared_ptr<Session> second,
       std::shared_ptr<std::size_t> tally = nullptr);
  ~Room();
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  const std::string& id() const { return id_; }
  // 0 or 1 for a member, -1 for anyone else.
  int sideOf(const Session& session) const;
  Session& member(int side) const { return *members_[side]; }
  const std::string& participantId(int side) const { return participantIds_[side]; }

  // Stamps the side's next sequence number on the event and sends it to that side.
  void emit(int side, Json::Value event, bool reliable);
  // The "message" event with a room message for that side, its text given as a JSON
  // string. Written straight into its frame: it is nearly all the traffic, and a JSON
  // tree for each one was most of its cost.
  void emitMessage(int side, std::string_view textJson, bool reliable);
  // The three match-start events for each side: its own record, the opponent's, then
  // the opponent's name.
  void announce();
  // Ends the room: each side gets its event (none for a null name), and no member is in
  // it any more. The caller holds the room, since the members' references to it go here.
  void close(const char* eventForFirst, const char* eventForSecond);

 private:
  void emitRecord(int side, const char* name, int about);

  std::string id_;
  std::array<std::shared_ptr<Session>, 2> members_;
  std::array<std::string, 2> participantIds_;
  std::array<std::int64_t, 2> sequence_ = {0, 0};
  std::shared_ptr<std::size_t> tally_;
};

}  // namespace selvo::playd
