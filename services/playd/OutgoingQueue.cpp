#include "services/playd/OutgoingQueue.h"

namespace selvo::playd {

OutgoingQueue::Push OutgoingQueue::push(std::string frame, bool reliable) {
  if (!reliable && bytes_ > dropUnreliableAbove_) return Push::Dropped;
  if (reliable && bytes_ + frame.size() > reliableLimit_) return Push::Overflow;
  bytes_ += frame.size();
  frames_.push_back(std::move(frame));
  return Push::Queued;
}

void OutgoingQueue::pop() {
  bytes_ -= frames_.front().size();
  frames_.pop_front();
}

}  // namespace selvo::playd
