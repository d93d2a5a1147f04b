// Runs actions side by side; it lasts as long as the longest. Holds a reference to each.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/ActionInterval.h"

namespace engine {

class Spawn : public ActionInterval {
 public:
  // A list ended by nullptr: Spawn::create(a, b, nullptr). Null when the list is empty or
  // holds a null action before its end.
  template <typename... More>
  static Spawn* create(FiniteTimeAction* first, More... more) {
    return createWithList({first, more...});
  }
  // Null when empty or when any action is null.
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  ~Spawn() override;

  const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Spawn* clone() const override;

 private:
  static Spawn* createWithList(std::initializer_list<FiniteTimeAction*> list);

  std::vector<FiniteTimeAction*> actions_;
  // Actions that reached their end and were stopped.
  std::vector<bool> finished_;
};

}  // namespace engine
