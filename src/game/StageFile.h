// The stage file of stage mode as the game reads it: quotes dropped, records split at
// commas. The file of the resource folders is read once and kept for the process, so a
// stage load only picks its record out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace selvo {

class StageFile {
 public:
  StageFile() = default;
  explicit StageFile(const std::string& text);

  // Record k (0-based); false when there is none or it is blank.
  bool record(int index, std::string* out) const;
  size_t recordCount() const { return m_starts.size(); }
  bool empty() const { return m_text.empty(); }

  // The stage file found in the resource folders, read on the first call and kept; read
  // again only when the file found is another one (the resource folders changed). Empty
  // when there is none.
  static const StageFile& resources();

 private:
  std::string m_text;
  // Where each record starts in m_text; a record ends at the next separator.
  std::vector<size_t> m_starts;
};

}  // namespace selvo
