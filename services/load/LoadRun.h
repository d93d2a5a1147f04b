#pragma once

#include <cstdio>

#include "services/load/LoadOptions.h"

namespace selvo::load {

// Runs the load and prints its figures, one "name value" line each. 0 when every room
// was formed and held through the window.
int runLoad(const LoadOptions& options, std::FILE* out);

}  // namespace selvo::load
