#include "services/load/Fleet.h"

namespace selvo::load {

namespace {
// A tenth of a second in a hundred slots: each client plays in its own slot, so the
// sends of many clients do not arrive at the service in bursts.
constexpr auto kSlotPeriod = std::chrono::milliseconds(1);
constexpr unsigned kSlots = 100;
}  // namespace

Fleet::Fleet(asio::io_context& io, std::vector<asio::ip::tcp::endpoint> nodes,
             const MeasureWindow& window, std::vector<Start> starts)
    : io_(io),
      nodes_(std::move(nodes)),
      window_(window),
      starts_(std::move(starts)),
      startTimer_(io),
      tickTimer_(io) {
  clients_.reserve(starts_.size());
}

void Fleet::start() {
  begun_ = std::chrono::steady_clock::now();
  nextTick_ = begun_ + kSlotPeriod;
  startNext();
  tick();
}

void Fleet::startNext() {
  const auto now = std::chrono::steady_clock::now();
  while (nextStart_ < starts_.size() && begun_ + starts_[nextStart_].after <= now) {
    const int index = starts_[nextStart_].clientIndex;
    clients_.push_back(std::make_unique<LoadClient>(io_, index, counters_, window_, inRoom_));
    const int node = index % static_cast<int>(nodes_.size());
    clients_.back()->start(nodes_[static_cast<std::size_t>(node)], node);
    ++nextStart_;
  }
  if (nextStart_ == starts_.size()) return;
  startTimer_.expires_at(begun_ + starts_[nextStart_].after);
  startTimer_.async_wait([this](const asio::error_code& ec) {
    if (!ec) startNext();
  });
}

void Fleet::tick() {
  for (std::size_t i = slot_; i < clients_.size(); i += kSlots) clients_[i]->playTick();
  slot_ = (slot_ + 1) % kSlots;
  tickTimer_.expires_at(nextTick_);
  nextTick_ += kSlotPeriod;
  tickTimer_.async_wait([this](const asio::error_code& ec) {
    if (!ec) tick();
  });
}

}  // namespace selvo::load
