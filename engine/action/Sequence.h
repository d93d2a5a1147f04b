// Runs actions one after another; instant actions take no time in the chain. Holds a
// reference to each action.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/ActionInterval.h"

namespace engine {

class Sequence : public ActionInterval {
 public:
  // A list ended by nullptr: Sequence::create(a, b, nullptr). Null when the list is empty
  // or holds a null action before its end.
  template <typename... More>
  static Sequence* create(FiniteTimeAction* first, More... more) {
    return createWithList({first, more...});
  }
  // Null when empty or when any action is null.
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  ~Sequence() override;

  const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Sequence* clone() const override;

 private:
  static Sequence* createWithList(std::initializer_list<FiniteTimeAction*> list);

  std::vector<FiniteTimeAction*> actions_;
  // When each action starts, in seconds from the start of the sequence.
  std::vector<float> starts_;
  size_t current_ = 0;
  bool currentStarted_ = false;
};

}  // namespace engine
