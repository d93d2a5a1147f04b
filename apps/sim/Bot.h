// An autopilot that plays through the same touch input a player uses: it keeps a finger
// on the field, moves it so the paddle meets the falling ball, and chooses where on the
// paddle the ball lands so that it leaves towards the remaining blocks. It lifts the
// finger to launch a held ball and accepts every continue. In a battle it only ever aims
// at its own blocks (the opponent's are sprites), starts the match from the title and
// asks for the rematches its plan wants.
#pragma once

#include "engine/base/Geometry.h"

namespace selvo {

class HeadlessHost;
class PlayScene;

class TitleScene;

// What the bot is after beyond playing the field it is given.
struct BotPlan {
  // Press the title's battle button.
  bool battle = false;
  // Games to ask for after the first one, through the result panel's retry.
  int rematches = 0;
};

class Bot {
 public:
  explicit Bot(HeadlessHost& host, BotPlan plan = {}) : m_host(host), m_plan(plan) {}

  // One frame of play: call before each frame the host runs.
  void step();

  // Where the finger would go now, for the running play scene (design points); turn
  // picks among the open ways to the blocks.
  static engine::Vec2 aim(PlayScene& scene, int turn = 0);

 private:
  void play(PlayScene& scene);
  void acceptContinue(PlayScene& scene);
  void liftFinger();
  // Presses now and lifts at the next step, so the bot never runs a frame of its own (a
  // battle's two sides stay frame for frame together).
  void tapOverTwoSteps(const engine::Vec2& at);
  void startBattle(TitleScene& title);
  // On a battle's result panel: retry while the plan wants more games.
  void battleResult(PlayScene& scene);

  HeadlessHost& m_host;
  BotPlan m_plan;
  bool m_fingerDown = false;
  engine::Vec2 m_finger;
  int m_heldFrames = 0;
  bool m_releasePending = false;
  engine::Vec2 m_tapAt;
  // Battle course: games seen to end; when the battle and retry buttons were last pressed
  // (simulated seconds, -1 never).
  int m_gamesEnded = 0;
  bool m_lastEnded = false;
  double m_retryPressedAt = -1;
  double m_battlePressedAt = -1;
};

// The play scene of the running scene, if any.
PlayScene* runningPlayScene();
// The title screen of the running scene, if any.
TitleScene* runningTitleScene();

}  // namespace selvo
