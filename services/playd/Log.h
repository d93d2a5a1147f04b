#pragma once

#include <string>

namespace selvo::playd {

// One line on stderr with a UTC timestamp. Never give it a credential or a session token.
void logLine(const std::string& text);

}  // namespace selvo::playd
