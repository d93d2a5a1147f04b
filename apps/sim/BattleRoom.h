// The host's play-game room for a headless battle of two sides: pairs the two once both
// asked "startmatch", introduces them to each other as a phone's service does, relays
// their messages through a fault model and reports leaving. It sees only the requests
// the sides' cores made and hands back the events due for each, frame by frame of the
// fixed clock; it knows nothing of processes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/sim/FaultModel.h"

namespace selvo {

class BattleRoom {
 public:
  static constexpr int kSides = 2;

  BattleRoom(uint32_t seed, FaultSettings faults);

  // A play-game request (its JSON text) that side made during frame.
  void request(int side, const std::string& text, long frame);
  // The host events due for side at frame, in delivery order; they are handed out once.
  std::vector<std::string> takeDue(int side, long frame);
  // The side's process is gone. Unless silent, the room tells the other side "oppout".
  void vanish(int side, bool silent, long frame);

  bool isOpen() const { return m_open; }
  // How many rooms were opened so far.
  int rooms() const { return m_rooms; }
  // The participant id the room gives side.
  static std::string participantId(int side);

 private:
  struct Pending {
    long due;
    long order;
    std::string text;
  };

  void startMatch(int side, long frame);
  void leave(int side, long frame);
  void relay(int from, const std::string& message, bool reliable, long frame);
  // Room events and reliable messages keep their order; unreliable ones need not.
  void deliver(int side, long due, bool ordered, std::string event);
  void roomEvent(int side, long frame, const std::string& data);
  void roomEvent(int side, long frame, const char* setdatacom);

  FaultModel m_faults;
  std::vector<Pending> m_pending[kSides];
  long m_orderedDue[kSides] = {};
  long m_order = 0;
  bool m_waiting[kSides] = {};
  bool m_gone[kSides] = {};
  bool m_open = false;
  int m_rooms = 0;
};

}  // namespace selvo
