// Writes RGBA pixels (rows from the top, 8 bits a channel) as a PNG file: screenshots
// of headless frames and images that tests generate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False when the size does not match the pixels or the file cannot be written.
bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
