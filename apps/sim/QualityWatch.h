// Watches a game from outside, frame by frame, for the faults of play: balls that go on
// without a useful hit (a breakable block or the paddle), that slide along a wall, sit
// inside a solid block, fly under the speed floor or over the cap, or leave the field,
// and, in stage and battle play, how long the last block takes. It reads the world only;
// what counts as a useful hit is worked out from contacts and from blocks that lose hit
// points, not from the game's own loop detector.
#pragma once

#include <box2d/box2d.h>

#include <map>

namespace selvo {

class PlayScene;

// The figures of one watched run.
struct PlayFigures {
  double seconds = 0;
  int loopsOver10 = 0;
  int loopsOver20 = 0;
  double longestStretch = 0;
  // When the longest stretch and the last wall slide over 1 s ended (seconds of the run).
  double longestEndedAt = 0;
  double lastSlideEndedAt = 0;
  int slidesOver1 = 0;
  int overlaps = 0;
  int underFloor = 0;
  int overCap = 0;
  int escapes = 0;
  // From the break that left one block to the clear; negative when not seen.
  double lastBlock = -1;
  // The stage, or in a battle this side's own blocks, cleared.
  bool cleared = false;
  // A battle won or lost within its time (set by the run, not by the watch).
  bool decided = false;
};

class QualityWatch {
 public:
  // A stretch or slide longer than this is a fault (seconds), and an overlap deeper than
  // this (points) for more than kOverlapSteps frames.
  static constexpr double kLoopSeconds = 10;
  static constexpr double kLongLoopSeconds = 20;
  static constexpr double kSlideSeconds = 1;
  static constexpr float kOverlapPoints = 1;
  static constexpr int kOverlapSteps = 2;

  // Called once after every frame of the run, now the run's simulated seconds.
  void observe(PlayScene& scene, double now);
  // Ends the open stretches and slides; the figures of the whole run.
  PlayFigures finish(double now);

 private:
  struct BallWatch {
    double stretch = 0;
    double slide = 0;
    int insideSteps = 0;
    bool escaped = false;
    bool seen = false;
    float lastVy = 0;
  };
  struct BlockSeen {
    b2Vec2 centre;
    int hitPoints = 0;
  };

  void endStretch(BallWatch& ball);
  void endSlide(BallWatch& ball);
  void endInside(BallWatch& ball);
  // Whether a ball that came down now goes up from just over the paddle: a paddle hit
  // can begin and end inside one step, unseen in the contacts after it.
  static bool turnedUpAtPaddle(PlayScene& scene, const b2Body* ball, float lastVy, float radius);
  // The ball nearest to a block that lost hit points, within reach of it.
  const b2Body* hitterOf(PlayScene& scene, const b2Vec2& centre) const;

  std::map<const b2Body*, BallWatch> m_balls;
  std::map<const b2Body*, BlockSeen> m_blocks;
  PlayFigures m_figures;
  double m_lastFrame = -1;
  double m_oneLeftAt = -1;
};

}  // namespace selvo
