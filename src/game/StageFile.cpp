/*
 * Splits the stage text into records that can be fetched by index. The constructor notes only
 * where records start, and record() cuts one out on demand.
 */
#include "game/StageFile.h"

#include "engine/platform/FileUtils.h"
#include "game/StageFormat.h"

namespace selvo {

StageFile::StageFile(const std::string& text) {
  m_text.reserve(text.size());
  for (char c : text)
    if (c != '"') m_text += c;
  if (m_text.empty()) return;
  // Text without a separator is still one record. A trailing comma adds a start at the very end,
  // which record() then rejects as blank.
  m_starts.push_back(0);
  for (size_t at = m_text.find(stagefile::kRecordSeparator); at != std::string::npos;
       at = m_text.find(stagefile::kRecordSeparator, at + 1))
    m_starts.push_back(at + 1);
}

bool StageFile::record(int index, std::string* out) const {
  if (index < 0 || static_cast<size_t>(index) >= m_starts.size()) return false;
  const size_t start = m_starts[static_cast<size_t>(index)];
  const size_t end = m_text.find(stagefile::kRecordSeparator, start);
  const std::string text =
      m_text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return false;
  if (out) *out = text;
  return true;
}

const StageFile& StageFile::resources() {
  // Kept for the process: resources do not change during a run.
  static std::string keptPath;
  static StageFile kept;
  engine::FileUtils* files = engine::FileUtils::getInstance();
  const std::string path = files->fullPathForFilename(stagefile::kPath);
  // Both paths start empty, so a missing file leaves the default empty StageFile and reads
  // nothing.
  if (path != keptPath) {
    kept = path.empty() ? StageFile() : StageFile(files->getStringFromFile(path));
    keptPath = path;
  }
  return kept;
}

}  // namespace selvo
