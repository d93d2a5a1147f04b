/*
 * Prepares the action lists of composites: drops a trailing null, tests for emptiness and nulls,
 * and copies a list all or nothing.
 */
#include "engine/action/ActionList.h"

#include <algorithm>

namespace engine {

std::vector<FiniteTimeAction*> withoutTerminator(std::initializer_list<FiniteTimeAction*> list) {
  std::vector<FiniteTimeAction*> actions(list);
  // Drops one null at most: {a, null, b} keeps its null, which isValidActionList() then rejects.
  if (!actions.empty() && !actions.back()) actions.pop_back();
  return actions;
}

bool isValidActionList(const std::vector<FiniteTimeAction*>& actions) {
  return !actions.empty() && std::find(actions.begin(), actions.end(), nullptr) == actions.end();
}

std::vector<FiniteTimeAction*> cloneActions(const std::vector<FiniteTimeAction*>& actions) {
  std::vector<FiniteTimeAction*> copies;
  for (const FiniteTimeAction* action : actions) {
    FiniteTimeAction* copy = action->clone();
    if (!copy) return {};
    copies.push_back(copy);
  }
  return copies;
}

}  // namespace engine
