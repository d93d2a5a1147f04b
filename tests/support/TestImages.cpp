/*
 * Makes throwaway folders and single-colour PNG files for tests that need images on disk.
 */
#include "tests/support/TestImages.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/render/PngWriter.h"

namespace selvo::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "selvo-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // On failure m_path stays empty, and the destructor then removes nothing.
  if (mkdtemp(buffer.data())) m_path = buffer.data();
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

bool writeSolidPng(const std::string& path, int width, int height, const engine::Color4B& color) {
  // Four bytes per pixel, so 48 x 48 takes 9216; the cast makes the whole product size_t.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = color.r;
    rgba[i + 1] = color.g;
    rgba[i + 2] = color.b;
    rgba[i + 3] = color.a;
  }
  return engine::savePng(path, rgba, width, height);
}

}  // namespace selvo::testing
