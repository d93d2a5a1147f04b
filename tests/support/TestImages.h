// Small images written at test time, so the tests need no binary files.
#pragma once

#include <string>

#include "engine/base/Color.h"

namespace selvo::testing {

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// Writes a width x height PNG filled with one colour; false on failure.
bool writeSolidPng(const std::string& path, int width, int height, const engine::Color4B& color);

}  // namespace selvo::testing
