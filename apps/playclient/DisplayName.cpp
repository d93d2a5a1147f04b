/*
 * Takes the login name from the user database by the real user id, then from USER, then a fixed
 * word; an empty name counts as missing.
 */
#include "apps/playclient/DisplayName.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace selvo::playclient {

std::string systemUserName() {
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name && *entry->pw_name)
    return entry->pw_name;
  const char* user = std::getenv("USER");
  return user && *user ? user : "Player";
}

}  // namespace selvo::playclient
