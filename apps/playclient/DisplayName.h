// The display name a first sign-in registers when the player gave none.
#pragma once

#include <string>

namespace selvo::playclient {

// The system user's login name; "Player" when there is none.
std::string systemUserName();

}  // namespace selvo::playclient
