/*
 * Turns what a scene shows after each frame into counts of play faults. observe first compares the
 * remembered blocks with the present ones to credit balls with hits, then updates a BallWatch for
 * each ball body, whose open timers the end functions turn into figures. Those functions stamp
 * times from m_lastFrame, which observe sets before anything else. Calls need rising times, and
 * finish comes last because it closes the timers still running.
 */
#include "apps/sim/QualityWatch.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "battle/GameData.h"
#include "game/BallGeometry.h"
#include "game/PlayRecords.h"
#include "game/PlayScene.h"
#include "game/PlayTuning.h"

namespace selvo {

namespace {

// A block that lost hit points was hit by a ball at most this far from its centre: half
// its diagonal, the radius and a frame's travel at the highest cap.
constexpr float kHitReachPoints = 48;
// Speeds within this share of the floor or the cap are float rounding.
constexpr float kSpeedSlack = 1e-3f;
constexpr float kEscapeSlackPoints = 1;
// How far over the paddle's top and beyond its ends a ball turned up by it may be found
// at the end of the step (a frame's travel at the highest cap).
constexpr float kPaddleReachPoints = 16;

// Box2D keeps a contact edge while bounding boxes overlap, hence the IsTouching test. A null other
// matches no edge.
bool touches(const b2Body* ball, const b2Body* other) {
  for (const b2ContactEdge* edge = ball->GetContactList(); edge; edge = edge->next)
    if (edge->other == other && edge->contact->IsTouching()) return true;
  return false;
}

bool touchesBreakable(const b2Body* ball) {
  for (const b2ContactEdge* edge = ball->GetContactList(); edge; edge = edge->next) {
    const b2Contact* c = edge->contact;
    const b2Fixture* other =
        c->GetFixtureA()->GetBody() == ball ? c->GetFixtureB() : c->GetFixtureA();
    if (c->IsTouching() && other->GetFilterData().categoryBits == kBlockFilter.category)
      return true;
  }
  return false;
}

// Takes the radius in metres but returns points. Sensors and blocks without an upright box are
// skipped, and 0 means no overlap.
float deepestInSolid(PlayScene& scene, const b2Body* ball, float radius) {
  float deepest = 0;
  for (BodyList* list : {&scene.blockList(), &scene.fixedBlockList()}) {
    for (const b2Body* block : *list) {
      const b2Fixture* fixture = block->GetFixtureList();
      UprightBox box;
      if (!fixture || fixture->IsSensor() || !uprightBoxOf(block, &box)) continue;
      deepest = std::max(deepest, depthInBox(ball->GetPosition(), radius, box, nullptr));
    }
  }
  return deepest * kPointsPerMetre;
}

}  // namespace

bool QualityWatch::turnedUpAtPaddle(PlayScene& scene, const b2Body* ball, float lastVy,
                                    float radius) {
  const b2Body* paddle = scene.getPaddleBody();
  const PADDLEDATA* record = PlayScene::recordOf<PADDLEDATA>(paddle);
  if (!paddle || !record || !(lastVy < 0) || !(ball->GetLinearVelocity().y > 0)) return false;
  const b2Vec2 p = kPointsPerMetre * ball->GetPosition();
  const b2Vec2 at = kPointsPerMetre * paddle->GetPosition();
  // A paddle 80 wide and a radius of 8 allow 40 + 8 + 16 = 64 points to either side.
  return p.y <= at.y + kPaddleHalfHeight + radius + kPaddleReachPoints &&
         std::fabs(p.x - at.x) <= record->width / 2 + radius + kPaddleReachPoints;
}

// Measures from the balls' present positions to the block's last known centre, in metres; null
// when no ball is in reach, and then no ball is credited.
const b2Body* QualityWatch::hitterOf(PlayScene& scene, const b2Vec2& centre) const {
  const b2Body* nearest = nullptr;
  float best = kHitReachPoints * kMetresPerPoint;
  for (const b2Body* ball : scene.ballList()) {
    const float distance = (ball->GetPosition() - centre).Length();
    if (distance <= best) {
      best = distance;
      nearest = ball;
    }
  }
  return nearest;
}

void QualityWatch::observe(PlayScene& scene, double now) {
  const double dt = m_lastFrame < 0 ? 0 : now - m_lastFrame;
  m_lastFrame = now;
  const GameData& game = *scene.getGameData();
  const bool playing = game.gameState == GAME_ST_PLAY;

  // Blocks that lost hit points or went since the last frame credit the ball that hit them.
  std::set<const b2Body*> hitters;
  std::map<const b2Body*, BlockSeen> blocks;
  for (const b2Body* block : scene.blockList()) {
    const BLOCKDATA* record = PlayScene::recordOf<BLOCKDATA>(block);
    blocks[block] = {block->GetPosition(), record ? record->hitPoints : 0};
  }
  // The centre comes from the copy made last frame, as the body may be gone and its pointer serves
  // just as a key. A drop from 3 hit points to 2 counts, and so does a missing block.
  for (const auto& [block, before] : m_blocks) {
    auto found = blocks.find(block);
    if (found == blocks.end() || found->second.hitPoints < before.hitPoints)
      if (const b2Body* ball = hitterOf(scene, before.centre)) hitters.insert(ball);
  }
  m_blocks = std::move(blocks);

  // A cleared field empties within the frame of its last break: a stage, or the blocks of
  // the battle's side that broke all of its own first.
  if (game.gameMode != GameData::kModeSurvival && !m_figures.cleared) {
    // One block left at 52 s and a clear at 60.5 s give 8.5. If the last two go in one frame,
    // m_oneLeftAt stays negative and the figure is 0.
    if (scene.blockList().size() == 1 && m_oneLeftAt < 0) m_oneLeftAt = now;
    if (scene.blockList().empty() && game.win) {
      m_figures.cleared = true;
      m_figures.lastBlock = m_oneLeftAt < 0 ? 0 : now - m_oneLeftAt;
    }
  }

  // Balls not marked again below have left the scene, and the last loop closes and erases their
  // watches.
  for (auto& [body, watch] : m_balls) watch.seen = false;
  const float cap = scene.ballSpeedCap();
  for (const b2Body* ball : scene.ballList()) {
    BallWatch& watch = m_balls[ball];
    watch.seen = true;
    const BALLDATA* record = PlayScene::recordOf<BALLDATA>(ball);
    const float radius = (record && record->radius > 0 ? record->radius : kBallRadius);
    const float speed = ball->GetLinearVelocity().Length();
    const bool flying = playing && record && record->state == kBallMoving && speed > 0;

    const b2Vec2 p = kPointsPerMetre * ball->GetPosition();
    const bool outside = p.x < kFieldLeft - kEscapeSlackPoints ||
                         p.x > kFieldRight + kEscapeSlackPoints ||
                         p.y > kFieldCeiling + kEscapeSlackPoints || p.y < kFieldFloor - 2 * radius;
    if (outside && !watch.escaped) {
      watch.escaped = true;
      ++m_figures.escapes;
    }

    const bool paddleHit =
        touches(ball, scene.getPaddleBody()) || turnedUpAtPaddle(scene, ball, watch.lastVy, radius);
    // Stored after the paddle test, which needs the value of the frame before.
    watch.lastVy = ball->GetLinearVelocity().y;
    if (!flying || paddleHit || touchesBreakable(ball) || hitters.count(ball)) {
      endStretch(watch);
    } else {
      watch.stretch += dt;
    }

    if (flying && touches(ball, scene.getWallBody()))
      watch.slide += dt;
    else
      endSlide(watch);

    if (deepestInSolid(scene, ball, radius * kMetresPerPoint) > kOverlapPoints)
      ++watch.insideSteps;
    else
      endInside(watch);

    // These count frames per ball, not events: one slow ball adds 1 for each frame it stays slow.
    if (flying && speed < kMinBallSpeed * (1 - kSpeedSlack)) ++m_figures.underFloor;
    if (flying && speed > cap * (1 + kSpeedSlack)) ++m_figures.overCap;
  }
  for (auto it = m_balls.begin(); it != m_balls.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    endStretch(it->second);
    endSlide(it->second);
    endInside(it->second);
    it = m_balls.erase(it);
  }
  m_figures.seconds = now;
}

PlayFigures QualityWatch::finish(double now) {
  for (auto& [body, watch] : m_balls) {
    endStretch(watch);
    endSlide(watch);
    endInside(watch);
  }
  m_balls.clear();
  m_figures.seconds = now;
  return m_figures;
}

// A 25 s stretch counts under both limits. An equal stretch does not replace the longest, so the
// earlier end time stands.
void QualityWatch::endStretch(BallWatch& ball) {
  if (ball.stretch > m_figures.longestStretch) {
    m_figures.longestStretch = ball.stretch;
    m_figures.longestEndedAt = m_lastFrame;
  }
  if (ball.stretch > kLoopSeconds) ++m_figures.loopsOver10;
  if (ball.stretch > kLongLoopSeconds) ++m_figures.loopsOver20;
  ball.stretch = 0;
}

// Contact must be unbroken, since observe calls this on the first frame off the wall; exactly 1 s
// is no fault.
void QualityWatch::endSlide(BallWatch& ball) {
  if (ball.slide > kSlideSeconds) {
    ++m_figures.slidesOver1;
    m_figures.lastSlideEndedAt = m_lastFrame;
  }
  ball.slide = 0;
}

// insideSteps must pass 2, so a third frame in a row is needed, and a longer stay still counts
// once.
void QualityWatch::endInside(BallWatch& ball) {
  if (ball.insideSteps > kOverlapSteps) ++m_figures.overlaps;
  ball.insideSteps = 0;
}

}  // namespace selvo
