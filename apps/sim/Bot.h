// An autopilot that plays through the same touch input a player uses: it keeps a finger
// on the field, moves it so the paddle meets the falling ball, and chooses where on the
// paddle the ball lands so that it leaves towards the remaining blocks. It lifts the
// finger to launch a held ball and accepts every continue.
#pragma once

#include "engine/base/Geometry.h"

namespace selvo {

class HeadlessHost;
class PlayScene;

class Bot {
 public:
  explicit Bot(HeadlessHost& host) : m_host(host) {}

  // One frame of play: call before each frame the host runs.
  void step();

  // Where the finger would go now, for the running play scene (design points); turn
  // picks among the open ways to the blocks.
  static engine::Vec2 aim(PlayScene& scene, int turn = 0);

 private:
  void play(PlayScene& scene);
  void acceptContinue(PlayScene& scene);

  HeadlessHost& m_host;
  bool m_fingerDown = false;
  engine::Vec2 m_finger;
  int m_heldFrames = 0;
};

// The play scene of the running scene, if any.
PlayScene* runningPlayScene();

}  // namespace selvo
