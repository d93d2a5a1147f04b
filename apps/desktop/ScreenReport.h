// What the window shows, as text, for tests that drive the real window: the running
// screen's class name, whether the player is signed in to the play-game service, and
// every text drawn now (the scene's labels and the toast's, in tree order). A report
// reads only the node tree the renderer draws, so it says what a player would see.
#pragma once

#include <string>

namespace selvo {

// "screen NAME", "signed-in yes|no", then one "text T" line per visible label (line
// breaks inside a text written as "\n").
std::string describeScreen();

// Keeps a file holding describeScreen(), rewritten whole (by rename) when it changes;
// the tree is read every twelfth frame only.
class ScreenReportFile {
 public:
  explicit ScreenReportFile(std::string path) : m_path(std::move(path)) {}

  // Once a frame.
  void update();

 private:
  std::string m_path;
  std::string m_written;
  // The first frame reports at once.
  int m_framesToWait = 0;
};

}  // namespace selvo
