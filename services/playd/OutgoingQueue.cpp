#include "services/playd/OutgoingQueue.h"

namespace selvo::playd {

namespace {
// The two buffers swap roles and keep their memory between writes; one that a backlog
// grew past this is given back once written, so a burst does not pin memory for good.
constexpr std::size_t kKeptCapacity = 64 * 1024;
}  // namespace

OutgoingQueue::Push OutgoingQueue::push(const std::string& frame, bool reliable) {
  if (!reliable && bytes() > dropUnreliableAbove_) return Push::Dropped;
  if (reliable && bytes() + frame.size() > reliableLimit_) return Push::Overflow;
  waiting_ += frame;
  return Push::Queued;
}

const std::string& OutgoingQueue::takeWaiting() {
  writing_.swap(waiting_);
  waiting_.clear();
  return writing_;
}

void OutgoingQueue::written() {
  if (writing_.capacity() > kKeptCapacity)
    std::string().swap(writing_);
  else
    writing_.clear();
}

}  // namespace selvo::playd
