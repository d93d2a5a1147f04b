// Checks on the lists of actions that composite actions are made from.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

// The list without the nullptr that ends it, if it is there.
std::vector<FiniteTimeAction*> withoutTerminator(std::initializer_list<FiniteTimeAction*> list);
// Not empty and no null action.
bool isValidActionList(const std::vector<FiniteTimeAction*>& actions);
// Copies of every action; empty when one of them cannot be copied.
std::vector<FiniteTimeAction*> cloneActions(const std::vector<FiniteTimeAction*>& actions);

}  // namespace engine
