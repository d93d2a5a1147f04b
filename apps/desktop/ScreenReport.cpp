/*
 * Describes the current screen as text and mirrors it to a file. ScreenReportFile calls
 * describeScreen at intervals, compares the result with the last text written and replaces the
 * file only when they differ.
 */
#include "apps/desktop/ScreenReport.h"

#include <cstdio>
#include <string>

#include "core/AppManager.h"
#include "core/launch/ScreenName.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace selvo {

namespace {

// About five reports a second at 60 frames: quick enough for a test, cheap for a game.
constexpr int kFramesPerReport = 12;

void addTexts(const engine::Node& node, std::string& out) {
  // An invisible node hides its whole subtree, whereas a label that is transparent or empty is
  // skipped but its children are still visited.
  if (!node.isVisible()) return;
  if (const auto* label = dynamic_cast<const engine::Label*>(&node);
      label && label->getDisplayedOpacity() > 0 && !label->getString().empty()) {
    out += "text ";
    for (const char c : label->getString()) {
      if (c == '\n')
        out += "\\n";
      else
        out += c;
    }
    out += '\n';
  }
  for (const engine::Node* child : node.getChildren()) addTexts(*child, out);
}

bool writeWhole(const std::string& path, const std::string& text) {
  const std::string partial = path + ".part";
  FILE* file = std::fopen(partial.c_str(), "w");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closing flushes buffered data, so its failure counts as a failed write. It is tested first so
  // the file is closed even after a short write.
  if (std::fclose(file) != 0 || !written) return false;
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

}  // namespace

std::string describeScreen() {
  AppManager* app = AppManager::existingAppManager();
  std::string out = "screen " + runningScreenName() + "\n";
  // Without an application manager the answer is "no".
  out += std::string("signed-in ") + (app && app->playGame().signedIn ? "yes" : "no") + "\n";
  const engine::Director* director = engine::Director::getInstance();
  if (const engine::Scene* scene = director->getRunningScene()) addTexts(*scene, out);
  if (const engine::Node* toast = director->getNotificationNode()) addTexts(*toast, out);
  return out;
}

void ScreenReportFile::update() {
  // The counter runs from 11 down to 0, so eleven calls return here and the twelfth reports.
  if (m_framesToWait-- > 0) return;
  m_framesToWait = kFramesPerReport - 1;
  std::string text = describeScreen();
  if (text == m_written) return;
  // A failed write is tried again at the next report.
  if (writeWhole(m_path, text)) m_written = std::move(text);
}

}  // namespace selvo
