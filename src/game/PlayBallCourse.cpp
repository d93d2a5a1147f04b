// The ball's course kept in play, in every mode. After every world step no flying ball is
// slower than the floor, faster than the cap, flat, or left inside a solid block. At its
// bounces a ball that loops without touching a breakable block or the paddle is steered
// out, and in stage mode the last few blocks draw the bounces towards themselves once
// play stalls.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "battle/GameData.h"
#include "game/BallGeometry.h"
#include "game/PlayScene.h"

namespace selvo {

namespace {

constexpr float kRadiansPerDegree = 3.14159265f / 180;
constexpr float kInsideBlockM = kInsideBlockPoints * kMetresPerPoint;
// Speeds within this share of the floor or the cap are left alone (float rounding).
constexpr float kSpeedSlack = 1e-3f;
// A freed ball is put this far clear of the block's face.
constexpr float kFreeClearanceM = 0.1f * kMetresPerPoint;
// An aim is checked along the ball's middle and along lines this share of its radius to
// either side, so that the whole ball gets through.
constexpr float kAimSideShare = 0.8f;
// The nearest blocks tried for an open aim.
constexpr int kAimCandidates = 24;
constexpr float kLoopTurnMaxDegrees = 80;
constexpr int kFreePasses = 3;
// The points on the walls a bank shot may go by: this far apart, not lower than this, and
// this far clear of the wall.
constexpr float kBankStepPoints = 12;
constexpr float kBankLowestPoints = 160;
constexpr float kBankClearanceM = 0.5f * kMetresPerPoint;

// The first fixture a ray meets that a ball would bounce off or break: walls, blocks (also
// fire-open ones), fixed blocks and the paddle; other balls and the other sensors are
// passed through.
class FirstHit : public b2RayCastCallback {
 public:
  explicit FirstHit(const b2Body* ball) : m_ball(ball) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override {
    const uint16_t category = fixture->GetFilterData().categoryBits;
    if (fixture->GetBody() == m_ball || category == kBallFilter.category) return -1;
    if (fixture->IsSensor() && category != kBlockFilter.category) return -1;
    hit = fixture;
    return fraction;
  }
  const b2Fixture* hit = nullptr;

 private:
  const b2Body* m_ball;
};

enum class PathEnd { kClear, kUseful, kBlocked };

float radiusOf(const b2Body* ball) {
  const BALLDATA* record = PlayScene::recordOf<BALLDATA>(ball);
  return (record && record->radius > 0 ? record->radius : kBallRadius) * kMetresPerPoint;
}

bool isSolid(const b2Body* body) {
  const b2Fixture* fixture = body->GetFixtureList();
  return fixture && !fixture->IsSensor();
}

// Whether a ball of radius r at c may reach into the body: a cheap test on its fixture's
// bounds before the exact one.
bool isWithinReach(const b2Body* body, const b2Vec2& c, float r) {
  const b2Fixture* fixture = body->GetFixtureList();
  if (!fixture) return false;
  const b2AABB& box = fixture->GetAABB(0);
  return c.x + r >= box.lowerBound.x && c.x - r <= box.upperBound.x &&
         c.y + r >= box.lowerBound.y && c.y - r <= box.upperBound.y;
}

bool isStanding(const b2Body* block) {
  const BLOCKDATA* record = PlayScene::recordOf<BLOCKDATA>(block);
  return record && record->alive;
}

// The wall loop and fixed blocks share a category.
bool touchesWallOrFixedBlock(const b2Body* ball) {
  for (const b2ContactEdge* edge = ball->GetContactList(); edge; edge = edge->next) {
    const b2Contact* c = edge->contact;
    const b2Fixture* other =
        c->GetFixtureA()->GetBody() == ball ? c->GetFixtureB() : c->GetFixtureA();
    if (c->IsTouching() && other->GetFilterData().categoryBits == kFixedBlockFilter.category)
      return true;
  }
  return false;
}

bool leaves(const b2Vec2& way, const b2Vec2& normal) {
  return b2Dot(way, normal) >= kAimLeaveShare && std::fabs(way.y) >= kMinVerticalShare;
}

// What the ball would meet first going straight from one point to another, checked along
// its middle and along both its sides: nothing, something worth hitting (a breakable
// block, or the paddle when one is given), or something in the way.
PathEnd pathEnd(const b2World& world, const b2Body* ball, const b2Vec2& from, const b2Vec2& to,
                const b2Body* paddle, float sideShare = kAimSideShare) {
  b2Vec2 way = to - from;
  if (!(way.Normalize() > 0)) return PathEnd::kBlocked;
  const b2Vec2 across = sideShare * radiusOf(ball) * b2Vec2(-way.y, way.x);
  PathEnd end = PathEnd::kClear;
  for (const b2Vec2& offset : {b2Vec2(0, 0), across, -across}) {
    FirstHit probe(ball);
    world.RayCast(&probe, from + offset, to + offset);
    if (!probe.hit) continue;
    const bool useful = probe.hit->GetFilterData().categoryBits == kBlockFilter.category ||
                        (paddle && probe.hit->GetBody() == paddle);
    if (!useful) return PathEnd::kBlocked;
    end = PathEnd::kUseful;
  }
  return end;
}

// The standing blocks nearest to a point, nearest first, at most count of them.
std::vector<const b2Body*> nearestBlocks(const BodyList& blocks, const b2Vec2& from, int count) {
  std::vector<std::pair<float, const b2Body*>> byDistance;
  for (const b2Body* block : blocks)
    if (isStanding(block))
      byDistance.emplace_back((block->GetPosition() - from).LengthSquared(), block);
  std::stable_sort(byDistance.begin(), byDistance.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const b2Body*> nearest;
  for (const auto& entry : byDistance) {
    if (nearest.size() >= static_cast<size_t>(count)) break;
    nearest.push_back(entry.second);
  }
  return nearest;
}

bool isLooping(const BALLDATA& record, const b2Vec2& at, const b2Vec2& direction) {
  if (record.sinceUsefulHit >= kLoopLongSeconds) return true;
  if (record.sinceUsefulHit < kLoopMinSeconds) return false;
  const int stored = std::min(record.bounceCount, kLoopBounceMemory);
  for (int i = 0; i < stored; ++i) {
    const BALLDATA::Bounce& b = record.bounces[i];
    if ((at - b2Vec2(b.x, b.y)).Length() <= kLoopMatchPoints &&
        b2Dot(direction, b2Vec2(b.dx, b.dy)) >= kLoopMatchCos)
      return true;
  }
  return false;
}

void rememberBounce(BALLDATA& record, const b2Vec2& at, const b2Vec2& direction) {
  BALLDATA::Bounce& b = record.bounces[record.bounceCount % kLoopBounceMemory];
  b.x = at.x;
  b.y = at.y;
  b.dx = direction.x;
  b.dy = direction.y;
  record.bounceCount += 1;
}

}  // namespace

void PlayScene::keepBallsInPlay() {
  if (!m_ballList || !m_gameData) return;
  const float cap = ballSpeedCap();
  const float stored = m_gameData->ballSpeed > 0 ? m_gameData->ballSpeed : kDefaultBallSpeed;
  const float speedNow = std::clamp(stored, kMinBallSpeed, cap);
  bool anyFlying = false;
  for (b2Body* ball : *m_ballList) {
    BALLDATA* record = recordOf<BALLDATA>(ball);
    if (!record || record->state != kBallMoving) continue;
    b2Vec2 v = ball->GetLinearVelocity();
    const float speed = v.Length();
    if (!(speed > 0)) continue;
    anyFlying = true;
    record->sinceUsefulHit += kStepSeconds;
    if (speed < kMinBallSpeed * (1 - kSpeedSlack) || speed > cap * (1 + kSpeedSlack))
      v *= speedNow / speed;
    v = withVerticalShare(v, kMinVerticalShare);
    if (touchesWallOrFixedBlock(ball)) {
      const float middleSign =
          ball->GetPosition().x * kPointsPerMetre < kFieldMiddleX ? 1.0f : -1.0f;
      v = withSidewaysShare(v, kMinSidewaysShare, middleSign);
    }
    ball->SetLinearVelocity(v);
    freeFromBlocks(ball);
  }
  if (anyFlying) m_sinceBlockHit += kStepSeconds;
}

void PlayScene::noteUsefulHit(b2Body* ball) {
  BALLDATA* record = recordOf<BALLDATA>(ball);
  if (!record) return;
  record->sinceUsefulHit = 0;
  record->bounceCount = 0;
  record->loopTurns = 0;
}

void PlayScene::followBounce(b2Body* ball, b2Body* other, uint16_t otherCategory) {
  BALLDATA* record = recordOf<BALLDATA>(ball);
  if (!record || record->state != kBallMoving) return;
  const b2Vec2 v = ball->GetLinearVelocity();
  const float speed = v.Length();
  if (!(speed > 0)) return;
  const bool wallLike = other == m_wallBody || otherCategory == kFixedBlockFilter.category;
  if (wallLike || other == m_paddleBody) {
    const b2Vec2 normal = surfaceNormal(ball, other);
    const b2Vec2 at = kPointsPerMetre * ball->GetPosition();
    const b2Vec2 direction = (1 / speed) * v;
    if (wallLike && isLooping(*record, at, direction)) {
      steerOutOfLoop(ball, *record, normal);
    } else {
      if (wallLike) rememberBounce(*record, at, direction);
      leanTowardsLastBlocks(ball, normal);
    }
  }
  ball->SetLinearVelocity(withVerticalShare(ball->GetLinearVelocity(), kMinVerticalShare));
}

void PlayScene::steerOutOfLoop(b2Body* ball, BALLDATA& record, const b2Vec2& normal) {
  const b2Vec2 v = ball->GetLinearVelocity();
  const float speed = v.Length();
  b2Vec2 aim;
  if (!findOpenAim(ball, normal, true, &aim)) {
    const b2Vec2 direction = (1 / speed) * v;
    const float degrees = std::min(kLoopTurnDegrees * (1 + record.loopTurns), kLoopTurnMaxDegrees);
    const float turn = (record.loopTurns % 2 ? -degrees : degrees) * kRadiansPerDegree;
    aim = turned(direction, turn);
    if (b2Dot(aim, normal) < kAimLeaveShare) aim = turned(direction, -turn);
    if (b2Dot(aim, normal) < kAimLeaveShare) aim = direction;
    record.loopTurns += 1;
  }
  ball->SetLinearVelocity(speed * aim);
  record.bounceCount = 0;
}

// Not in a battle: a race ends as soon as either side clears, so its last blocks cannot
// drag on alone, and the shot that wins it stays the player's own.
void PlayScene::leanTowardsLastBlocks(b2Body* ball, const b2Vec2& normal) {
  if (m_gamemode != GameData::kModeStage || m_sinceBlockHit < kStallSeconds) return;
  const size_t left = m_blockList->size();
  if (left == 0 || left > static_cast<size_t>(kStallBlocks)) return;
  b2Vec2 aim;
  if (!findOpenAim(ball, normal, false, &aim) && !findBankAim(ball, normal, &aim)) return;
  const b2Vec2 v = ball->GetLinearVelocity();
  const float speed = v.Length();
  const float degrees =
      std::min(kStallLeanDegrees + kStallLeanPerSecond * (m_sinceBlockHit - kStallSeconds),
               kStallLeanMaxDegrees);
  const b2Vec2 leaned = turnedTowards((1 / speed) * v, aim, degrees * kRadiansPerDegree);
  if (b2Dot(leaned, normal) >= kAimLeaveShare) ball->SetLinearVelocity(speed * leaned);
}

b2Vec2 PlayScene::surfaceNormal(const b2Body* ball, const b2Body* other) const {
  const b2Vec2 c = kPointsPerMetre * ball->GetPosition();
  if (other == m_wallBody) {
    const std::pair<float, b2Vec2> faces[] = {{c.x - kFieldLeft, b2Vec2(1, 0)},
                                              {kFieldRight - c.x, b2Vec2(-1, 0)},
                                              {kFieldCeiling - c.y, b2Vec2(0, -1)},
                                              {c.y - kFieldFloor, b2Vec2(0, 1)}};
    const auto* nearest =
        std::min_element(std::begin(faces), std::end(faces),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    return nearest->second;
  }
  UprightBox box;
  if (uprightBoxOf(other, &box)) return boxNormalTowards(box, ball->GetPosition());
  return b2Vec2(0, 1);
}

bool PlayScene::findOpenAim(const b2Body* ball, const b2Vec2& normal, bool toPaddle,
                            b2Vec2* aim) const {
  const b2Vec2 from = ball->GetPosition();
  auto reaches = [&](const b2Vec2& to, const b2Body* paddle, float sideShare) {
    b2Vec2 way = to - from;
    if (!(way.Normalize() > 0) || !leaves(way, normal)) return false;
    if (pathEnd(*m_world, ball, from, to, paddle, sideShare) != PathEnd::kUseful) return false;
    *aim = way;
    return true;
  };
  UprightBox paddle;
  const bool paddleCounts = toPaddle && uprightBoxOf(m_paddleBody, &paddle);
  const std::vector<const b2Body*> blocks = nearestBlocks(*m_blockList, from, kAimCandidates);
  // A way wide enough for the whole ball first; a ball in a tight spot may need a closer
  // shave.
  for (float sideShare : {kAimSideShare, 0.0f}) {
    for (const b2Body* block : blocks) {
      UprightBox box;
      if (uprightBoxOf(block, &box) && reaches(box.centre, nullptr, sideShare)) return true;
    }
    if (paddleCounts && reaches(paddle.centre + b2Vec2(0, paddle.half.y), m_paddleBody, sideShare))
      return true;
  }
  return false;
}

bool PlayScene::findBankAim(const b2Body* ball, const b2Vec2& normal, b2Vec2* aim) const {
  const b2Vec2 from = ball->GetPosition();
  const b2Vec2 v = ball->GetLinearVelocity();
  const float r = radiusOf(ball);
  const float left = kFieldLeft * kMetresPerPoint + r + kBankClearanceM;
  const float right = kFieldRight * kMetresPerPoint - r - kBankClearanceM;
  const float ceiling = kFieldCeiling * kMetresPerPoint - r - kBankClearanceM;
  const float low = kBankLowestPoints * kMetresPerPoint;
  const float step = kBankStepPoints * kMetresPerPoint;
  std::vector<std::pair<b2Vec2, b2Vec2>> points;  // a point on a wall, the wall's normal
  for (float y = low; y <= ceiling; y += step) {
    points.push_back({b2Vec2(left, y), b2Vec2(1, 0)});
    points.push_back({b2Vec2(right, y), b2Vec2(-1, 0)});
  }
  for (float x = left; x <= right; x += step) points.push_back({b2Vec2(x, ceiling), b2Vec2(0, -1)});
  // The faces of fixed blocks bank a shot as well as the walls do.
  for (const b2Body* fixed : *m_fixedBlockList) {
    UprightBox box;
    if (!uprightBoxOf(fixed, &box)) continue;
    const float off = r + kBankClearanceM;
    for (float x = -box.half.x; x <= box.half.x; x += step) {
      points.push_back({box.centre + b2Vec2(x, box.half.y + off), b2Vec2(0, 1)});
      points.push_back({box.centre + b2Vec2(x, -box.half.y - off), b2Vec2(0, -1)});
    }
    for (float y = -box.half.y; y <= box.half.y; y += step) {
      points.push_back({box.centre + b2Vec2(box.half.x + off, y), b2Vec2(1, 0)});
      points.push_back({box.centre + b2Vec2(-box.half.x - off, y), b2Vec2(-1, 0)});
    }
  }

  float bestCos = -2;
  for (const b2Body* block : nearestBlocks(*m_blockList, from, kStallBlocks)) {
    UprightBox box;
    if (!uprightBoxOf(block, &box)) continue;
    for (const auto& [point, wallNormal] : points) {
      b2Vec2 first = point - from;
      b2Vec2 second = box.centre - point;
      if (!(first.Normalize() > 0) || !(second.Normalize() > 0) || !leaves(first, normal) ||
          !leaves(second, wallNormal))
        continue;
      const float cos = b2Dot(first, (1 / v.Length()) * v);
      if (cos <= bestCos) continue;
      if (pathEnd(*m_world, ball, from, point, nullptr) != PathEnd::kClear ||
          pathEnd(*m_world, ball, point, box.centre, nullptr) != PathEnd::kUseful)
        continue;
      bestCos = cos;
      *aim = first;
    }
  }
  return bestCos > -2;
}

void PlayScene::freeFromBlocks(b2Body* ball) {
  const float r = radiusOf(ball);
  b2Vec2 c = ball->GetPosition();
  for (int pass = 0; pass < kFreePasses; ++pass) {
    float deepest = kInsideBlockM;
    b2Vec2 way(0, 0);
    for (const BodyList* list : {m_blockList.get(), m_fixedBlockList.get()}) {
      for (const b2Body* block : *list) {
        UprightBox box;
        if (!isWithinReach(block, c, r) || !isSolid(block) || !isStanding(block) ||
            !uprightBoxOf(block, &box))
          continue;
        b2Vec2 out;
        const float depth = depthInBox(c, r, box, &out);
        if (depth > deepest) {
          deepest = depth;
          way = out;
        }
      }
    }
    if (way.LengthSquared() == 0) return;
    c += (deepest + kFreeClearanceM) * way;
    ball->SetTransform(c, ball->GetAngle());
  }
}

void PlayScene::burnBlocksUnderBalls() {
  for (b2Body* ball : *m_ballList) {
    const float r = radiusOf(ball);
    for (b2Body* block : *m_blockList) {
      UprightBox box;
      if (!isStanding(block) || !uprightBoxOf(block, &box)) continue;
      if (depthInBox(ball->GetPosition(), r, box, nullptr) > kInsideBlockM)
        hitBlock(ball, block, true);
    }
  }
  while (!m_blockRemoveList->empty()) {
    b2Body* block = m_blockRemoveList->front();
    m_blockRemoveList->pop_front();
    removeBlockBody(block, true);
  }
}

void PlayScene::pushBallsAheadOfWall(float metres) {
  for (b2Body* ball : *m_ballList) {
    const BALLDATA* record = recordOf<BALLDATA>(ball);
    if (!record || record->state != kBallMoving) continue;
    const float r = radiusOf(ball);
    const b2Vec2 c = ball->GetPosition();
    const bool under =
        std::any_of(m_blockList->begin(), m_blockList->end(), [&](const b2Body* block) {
          UprightBox box;
          return isSolid(block) && uprightBoxOf(block, &box) &&
                 depthInBox(c, r, box, nullptr) > kInsideBlockM;
        });
    if (under) ball->SetTransform(c - b2Vec2(0, metres), ball->GetAngle());
  }
}

bool PlayScene::isFireOn() const {
  if (!m_ballList) return false;
  return std::any_of(m_ballList->begin(), m_ballList->end(), [](const b2Body* ball) {
    const BALLDATA* record = recordOf<BALLDATA>(ball);
    return record && (record->flags & kBallFlagFire) != 0;
  });
}

}  // namespace selvo
