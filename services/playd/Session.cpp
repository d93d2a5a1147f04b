/*
 * Sends frames to the live link, or holds reliable ones in order until attach() replays them.
 */
#include "services/playd/Session.h"

#include "services/playd/ClientLink.h"

namespace selvo::playd {

void Session::deliver(std::string frame, bool reliable) {
  if (link != nullptr) {
    link->deliver(std::move(frame), reliable);
    return;
  }
  if (!reliable || heldOverflow) return;
  // A total exactly at the limit still fits; one byte more drops everything held, not just this
  // frame.
  if (heldBytes + frame.size() > kHeldBytesLimit) {
    heldOverflow = true;
    heldFrames.clear();
    heldBytes = 0;
    return;
  }
  heldBytes += frame.size();
  heldFrames.push_back(std::move(frame));
}

void Session::attach(ClientLink& newLink) {
  link = &newLink;
  for (std::string& frame : heldFrames) link->deliver(std::move(frame), true);
  heldFrames.clear();
  heldBytes = 0;
}

}  // namespace selvo::playd
