// Timed input for the headless runner, one command a line:
//   1.5 tap 240 420 | 2.0 press 100 130 | 2.1 move 300 130 | 2.2 release 300 130
//   3.0 back | 4.0 shot title.png
// Times are simulated seconds from launch, also while the bot plays; coordinates are
// design points, origin lower left. Blank lines and lines starting with '#' are skipped.
#pragma once

#include <string>
#include <vector>

namespace selvo {

class HeadlessHost;

struct SimCommand {
  enum class Kind { TAP, PRESS, MOVE, RELEASE, BACK, SHOT };
  double time = 0;
  Kind kind = Kind::TAP;
  float x = 0;
  float y = 0;
  std::string path;
};

struct SimScript {
  std::vector<SimCommand> commands;  // in time order
  std::vector<std::string> errors;   // "line N: ..." for lines that were skipped
};

SimScript parseSimScript(const std::string& text);

// Plays a script alongside whatever else drives the host (the bot): each call runs the
// commands that are due by then, so a shot lands at its time in the middle of a game.
class SimScriptPlayer {
 public:
  explicit SimScriptPlayer(const SimScript& script) : m_script(script) {}

  // Runs the commands whose time has come on the host's clock; the clock does not move.
  void runDue(HeadlessHost& host);
  // Runs the rest, advancing the clock to each command's time.
  void runRest(HeadlessHost& host);
  // False once a screenshot could not be written.
  bool ok() const { return m_ok; }

 private:
  void run(const SimCommand& command, HeadlessHost& host);

  const SimScript& m_script;
  size_t m_next = 0;
  bool m_ok = true;
};

// Runs the commands at their times; false when a screenshot could not be written.
bool runSimScript(const SimScript& script, HeadlessHost& host);

}  // namespace selvo
