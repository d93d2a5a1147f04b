/*
 * Reads a timed input script into sorted commands and plays them on a host. Parsing collects an
 * error for a bad line and goes on with the next. The player's runDue and runRest share m_next, so
 * a caller can run due commands between frames and then finish the rest without repeating one. The
 * player refers to the script, which must outlive it.
 */
#include "apps/sim/SimScript.h"

#include <algorithm>
#include <sstream>

#include "apps/sim/HeadlessHost.h"

namespace selvo {

namespace {

bool parseKind(const std::string& word, SimCommand::Kind& kind) {
  static const std::pair<const char*, SimCommand::Kind> kKinds[] = {
      {"tap", SimCommand::Kind::TAP},   {"press", SimCommand::Kind::PRESS},
      {"move", SimCommand::Kind::MOVE}, {"release", SimCommand::Kind::RELEASE},
      {"back", SimCommand::Kind::BACK}, {"shot", SimCommand::Kind::SHOT}};
  for (const auto& [name, k] : kKinds) {
    if (word == name) {
      kind = k;
      return true;
    }
  }
  return false;
}

bool needsPoint(SimCommand::Kind kind) {
  return kind != SimCommand::Kind::BACK && kind != SimCommand::Kind::SHOT;
}

}  // namespace

SimScript parseSimScript(const std::string& text) {
  SimScript script;
  std::istringstream lines(text);
  std::string line;
  // Skipped lines are counted too, so the number in an error is the line's place in the text.
  for (int number = 1; std::getline(lines, line); ++number) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    SimCommand command;
    std::string kindWord;
    std::istringstream timeText(first);
    if (!(timeText >> command.time) || command.time < 0 || !(words >> kindWord) ||
        !parseKind(kindWord, command.kind)) {
      script.errors.push_back("line " + std::to_string(number) + ": expected TIME COMMAND");
      continue;
    }
    if (needsPoint(command.kind) && !(words >> command.x >> command.y)) {
      script.errors.push_back("line " + std::to_string(number) + ": expected X Y");
      continue;
    }
    if (command.kind == SimCommand::Kind::SHOT && !(words >> command.path)) {
      script.errors.push_back("line " + std::to_string(number) + ": expected a file name");
      continue;
    }
    script.commands.push_back(command);
  }
  // Stable, so a press and a release both at 2.0 keep their order in the text.
  std::stable_sort(script.commands.begin(), script.commands.end(),
                   [](const SimCommand& a, const SimCommand& b) { return a.time < b.time; });
  return script;
}

void SimScriptPlayer::run(const SimCommand& c, HeadlessHost& host) {
  switch (c.kind) {
    case SimCommand::Kind::TAP: host.tap(c.x, c.y); break;
    case SimCommand::Kind::PRESS: host.press(c.x, c.y); break;
    case SimCommand::Kind::MOVE: host.move(c.x, c.y); break;
    case SimCommand::Kind::RELEASE: host.release(c.x, c.y); break;
    case SimCommand::Kind::BACK: host.backKey(); break;
    // The shot stands before m_ok, so later ones are still taken after one failed.
    case SimCommand::Kind::SHOT: m_ok = host.screenshot(c.path) && m_ok; break;
  }
}

void SimScriptPlayer::runDue(HeadlessHost& host) {
  const std::vector<SimCommand>& commands = m_script.commands;
  // A script with times 1.0, 1.5 and 4.0 runs two commands at 1.5 s and keeps the third.
  while (m_next < commands.size() && commands[m_next].time <= host.seconds() && !host.isEnded())
    run(commands[m_next++], host);
}

void SimScriptPlayer::runRest(HeadlessHost& host) {
  const std::vector<SimCommand>& commands = m_script.commands;
  while (m_next < commands.size()) {
    const SimCommand& c = commands[m_next];
    // A command at 4.0 met at 3.5 advances 0.5 s; one already past runs at once. The app may end
    // during the advance, so that is checked before the input.
    if (c.time > host.seconds()) host.advance(static_cast<float>(c.time - host.seconds()));
    if (host.isEnded()) break;
    run(c, host);
    ++m_next;
  }
}

bool runSimScript(const SimScript& script, HeadlessHost& host) {
  SimScriptPlayer player(script);
  player.runRest(host);
  return player.ok();
}

}  // namespace selvo
