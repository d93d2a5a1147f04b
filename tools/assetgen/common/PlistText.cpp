/*
 * Collects key and value pairs and joins them into property list XML. Each setter formats its
 * value at once, and setting a key again replaces the earlier entry, whatever its type.
 */
#include "tools/assetgen/common/PlistText.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

// Works on one character at a time, so the ampersands it adds are not escaped again.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// NaN and infinity are written as 0. Large values lose digits: 1234567 becomes 1.23457e+06.
void PlistText::setReal(const std::string& key, double value) {
  char text[64];
  // Six significant digits are plenty for tuning values and read back exactly as written.
  std::snprintf(text, sizeof text, "%.6g", std::isfinite(value) ? value : 0.0);
  m_entries[key] = std::string("<real>") + text + "</real>";
}

void PlistText::setInteger(const std::string& key, long value) {
  m_entries[key] = "<integer>" + std::to_string(value) + "</integer>";
}

void PlistText::setString(const std::string& key, const std::string& value) {
  m_entries[key] = "<string>" + escaped(value) + "</string>";
}

std::string PlistText::document() const {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  // Only the key is escaped here; the value already holds its own tags.
  for (const auto& entry : m_entries)
    out += "  <key>" + escaped(entry.first) + "</key>\n  " + entry.second + "\n";
  out += "</dict>\n</plist>\n";
  return out;
}

}  // namespace assetgen
