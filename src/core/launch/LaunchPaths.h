// The folders a host hands the game at start (resources, writable data), made absolute
// once against the working folder. A relative folder would otherwise be taken relative
// to the resource root by later look-ups, and the settings and save would be missed.
#pragma once

#include <string>

namespace selvo {

// Empty stays empty (the host's default); anything else becomes an absolute, lexically
// normal path ("a/../b/" becomes "<cwd>/b/"). Never throws.
std::string absolutePath(const std::string& path);

}  // namespace selvo
