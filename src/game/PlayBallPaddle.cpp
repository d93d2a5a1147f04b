// The balls and the paddle of the play scene: their bodies and sprites, the paddle
// sizes, the finger that moves the paddle, the launches and the ball speed.
#include <algorithm>
#include <cmath>

#include "battle/GameData.h"
#include "core/util/kvutils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "game/PhysicsFixtures.h"
#include "game/PlayScene.h"
#include "ui/TiledSprite.h"

namespace selvo {

namespace {

constexpr const char* kBallImage = "game/ball.png";
constexpr const char* kBallFireImage = "game/ball_fire.png";
constexpr const char* kNormalTrail = "par/normalball.plist";
constexpr const char* kFireTrail = "par/fireball.plist";
constexpr float kTrailScale = 0.5f;

constexpr const char* kPaddleImage = "game/paddle_n_b03.png";
constexpr const char* kPaddleGunImage = "game/paddle_gun.png";
constexpr const char* kPaddleMagnetImage = "game/paddle_magnet.png";
const engine::Rect kPaddleCapInsets(12, 0, 118, 21);

// Box2D works in metres and the scene in points, so the field edges are converted once here.
// insideField compares in metres and needs its arguments converted by the caller.
constexpr float kFieldLeftM = kFieldLeft * kMetresPerPoint;
constexpr float kFieldRightM = kFieldRight * kMetresPerPoint;
constexpr float kFieldFloorM = kFieldFloor * kMetresPerPoint;
constexpr float kFieldCeilingM = kFieldCeiling * kMetresPerPoint;

// Any size other than the three named ones gets the big body width with the normal image width, so
// a shape always comes back.
PaddleShape shapeFor(int size) {
  switch (size) {
    case PADDLEDATA_SIZE_NORMAL: return kNormalPaddleShape;
    case PADDLEDATA_SIZE_SMALL: return kSmallPaddleShape;
    case PADDLEDATA_SIZE_BIG: return kBigPaddleShape;
    default: return {kBigPaddleShape.halfWidth, kNormalPaddleShape.imageWidth};
  }
}

// Half-width of the finger's bounds test, metres, read from the size bits.
float touchHalfWidthM(int size) {
  // The bits are tested in this order, and a value with none of them, such as the 0 passed when
  // the paddle has no record, falls through to the big half-width.
  if (size & PADDLEDATA_SIZE_NORMAL) return kNormalPaddleShape.halfWidth * kMetresPerPoint;
  if (size & PADDLEDATA_SIZE_BIG) return kBigPaddleShape.halfWidth * kMetresPerPoint;
  if (size & PADDLEDATA_SIZE_SMALL) return kSmallPaddleShape.halfWidth * kMetresPerPoint;
  return kBigPaddleShape.halfWidth * kMetresPerPoint;
}

// Takes a centre and half extents in metres. Touching an edge still counts as inside, because the
// comparisons include equality.
bool insideField(float cx, float cy, float halfWidth, float halfHeight) {
  return cy - halfHeight >= kFieldFloorM && cy + halfHeight <= kFieldCeilingM &&
         cx - halfWidth >= kFieldLeftM && cx + halfWidth <= kFieldRightM;
}

// Scales a node so that it covers width x height points; an empty node keeps scale 1.
void scaleToSize(engine::Node* node, float width, float height) {
  // The factor is target size over content size: a 32 point image asked to cover 16 points gets
  // scale 0.5. The content size must therefore be final before this call.
  const engine::Size& size = node->getContentSize();
  node->setScale(size.width > 0 ? width / size.width : 1,
                 size.height > 0 ? height / size.height : 1);
}

b2Fixture* addPaddleFixture(b2Body* body, float halfWidthM, float halfHeightM) {
  b2PolygonShape box;
  box.SetAsBox(halfWidthM, halfHeightM);
  return addFixture(body, box, kGripMaterial, kPaddleFilter);
}

engine::ParticleSystem* addTrail(engine::Node* ball, const char* plist, int tag) {
  engine::ParticleSystem* trail = engine::ParticleSystem::create(plist);
  const engine::Size& size = ball->getContentSize();
  trail->setPosition(size.width / 2, size.height / 2);
  trail->setScale(kTrailScale);
  // A trail that has stopped must stay a child of the ball, so that it can still be found by its
  // tag and started again.
  trail->setAutoRemoveOnFinish(false);
  ball->addChild(trail, 0, tag);
  return trail;
}

// The gun or the magnet over the paddle, hidden until its power-up.
void addPaddleDecoration(engine::Node* paddle, const char* file, const engine::Vec2& anchor,
                         float y, int tag) {
  engine::Sprite* sprite = engine::Sprite::create(file);
  // A missing image leaves the paddle without this decoration, which is why setPaddleSize checks
  // each child before moving it.
  if (!sprite) return;
  sprite->setAnchorPoint(anchor);
  sprite->setPosition(kNormalPaddleShape.imageWidth / 2, y);
  sprite->setVisible(false);
  paddle->addChild(sprite, 0, tag);
}

// Zero, negative and NaN speeds all fail the comparison and give the default, so a launch never
// scales by them.
float speedOrDefault(float speed) { return speed > 0 ? speed : kDefaultBallSpeed; }

}  // namespace

// Builds the body first, then the sprite with its two trails, and finally hands both with a fresh
// record to attachSprite. x, y and r are in points, and x is moved by kSpawnShiftX for body,
// sprite and record alike.
bool PlayScene::addBall(float x, float y, float r) {
  b2Body* body = addBallBody(x, y, r);
  if (!body) return false;
  TiledSprite* sprite = TiledSprite::create(kBallImage, kBallFireImage, nullptr);
  if (sprite) {
    sprite->setOpacity(255);
    sprite->setPosition(x + kSpawnShiftX, y);
    scaleToSize(sprite, 2 * r, 2 * r);
    engine::ParticleSystem* normalTrail = addTrail(sprite, kNormalTrail, kNormalTrailTag);
    engine::ParticleSystem* fireTrail = addTrail(sprite, kFireTrail, kFireTrailTag);
    // Drawn after the trails, so the ball stays above its own trail.
    if (TiledSprite* top = TiledSprite::create(kBallImage, kBallFireImage, nullptr)) {
      const engine::Size& size = sprite->getContentSize();
      top->setPosition(size.width / 2, size.height / 2);
      sprite->addChild(top, 0, kBallTopTag);
    }
    // Both trails exist from the start, but only the normal one runs.
    normalTrail->resetSystem();
    fireTrail->stopSystem();
  }
  auto record = std::make_unique<BALLDATA>();
  record->spawnX = x + kSpawnShiftX;
  record->spawnY = y;
  record->radius = r;
  engine::Node* layer = m_ballLayer ? static_cast<engine::Node*>(m_ballLayer) : this;
  return attachSprite(body, m_ballList.get(), sprite, std::move(record), layer);
}

b2Body* PlayScene::addBallBody(float x, float y, float r) {
  // No body may be created while the world is stepping, so a locked world is refused. Writing !(r
  // > 0) instead of r <= 0 also turns away NaN.
  if (!m_world || m_world->IsLocked() || !m_ballList || !(r > 0)) return nullptr;
  b2BodyDef def;
  def.type = b2_dynamicBody;
  // Bullet bodies get continuous collision against moving bodies too, so a fast ball does not pass
  // through one between two steps.
  def.bullet = true;
  def.allowSleep = true;
  def.awake = true;
  def.enabled = true;
  def.gravityScale = 1;
  def.position.Set((x + kSpawnShiftX) * kMetresPerPoint, y * kMetresPerPoint);
  b2Body* body = m_world->CreateBody(&def);
  if (!body) return nullptr;

  b2CircleShape circle;
  circle.m_radius = r * kMetresPerPoint;
  if (!addFixture(body, circle, kGripMaterial, kBallFilter)) {
    // Without a fixture the body would collide with nothing, so it is destroyed before it can
    // enter the list.
    m_world->DestroyBody(body);
    return nullptr;
  }
  // The body joins the list before addBall has given it a record, and the loops over the list skip
  // bodies whose record is missing.
  m_ballList->push_back(body);
  return body;
}

// Creates the one paddle; a second call fails while m_paddleBody is set. Sizes come in as half
// extents in points, while the record keeps full width and height.
bool PlayScene::addPaddle(float x, float y, float halfWidth, float halfHeight) {
  if (m_paddleBody) return false;
  b2Body* body = addPaddleBody(x, y, halfWidth, halfHeight);
  if (!body) return false;

  engine::Scale9Sprite* sprite = engine::Scale9Sprite::create(kPaddleImage, kPaddleCapInsets);
  if (sprite) {
    sprite->setPreferredSize(engine::Size(kNormalPaddleShape.imageWidth, kPaddleImageHeight));
    sprite->setOpacity(255);
    sprite->setPosition(x + kSpawnShiftX, y);
    scaleToSize(sprite, 2 * halfWidth, 2 * halfHeight);
    // The gun stands with its bottom edge on the top of the paddle image, while the magnet is
    // centred on the image.
    addPaddleDecoration(sprite, kPaddleGunImage, engine::Vec2(0.5f, 0), kPaddleImageHeight,
                        kPaddleGunTag);
    addPaddleDecoration(sprite, kPaddleMagnetImage, engine::Vec2(0.5f, 0.5f),
                        kPaddleImageHeight / 2, kPaddleMagnetTag);
  }
  auto record = std::make_unique<PADDLEDATA>();
  record->x = x + kSpawnShiftX;
  record->y = y;
  record->width = 2 * halfWidth;
  record->height = 2 * halfHeight;
  if (!attachSprite(body, nullptr, sprite, std::move(record), fieldLayer())) return false;

  // setPaddleSize works through m_paddleBody, so it has to be set first. It is set only after
  // attachSprite succeeds, which leaves a failed call free to be repeated.
  m_paddleBody = body;
  setPaddleSize(PADDLEDATA_SIZE_NORMAL);
  return true;
}

b2Body* PlayScene::addPaddleBody(float x, float y, float halfWidth, float halfHeight) {
  if (!m_world || m_world->IsLocked() || !(halfWidth > 0) || !(halfHeight > 0)) return nullptr;
  b2BodyDef def;
  // A static body is not pushed by the balls that hit it; setPaddlePos moves it by setting its
  // transform.
  def.type = b2_staticBody;
  def.position.Set((x + kSpawnShiftX) * kMetresPerPoint, y * kMetresPerPoint);
  b2Body* body = m_world->CreateBody(&def);
  if (!body) return nullptr;
  if (!addPaddleFixture(body, halfWidth * kMetresPerPoint, halfHeight * kMetresPerPoint)) {
    m_world->DestroyBody(body);
    return nullptr;
  }
  return body;
}

// Swaps the paddle's box, then fits sprite, decorations, record and held balls to the new width.
// Asking for the current size returns before the timer is touched, so a second BIG does not
// prolong the first.
void PlayScene::setPaddleSize(PADDLEDATA_SIZE size) {
  auto* paddle = recordOf<PADDLEDATA>(m_paddleBody);
  if (!paddle || paddle->size == size) return;
  unschedule(schedule_selector(PlayScene::setPaddleSizeExpired));

  const PaddleShape shape = shapeFor(size);
  if (m_world->IsLocked()) return;
  // Box2D puts a new fixture at the head of the list, so the old one must be fetched before the
  // new one is added. Adding first also means a failure leaves the paddle with its old box.
  b2Fixture* old = m_paddleBody->GetFixtureList();
  if (!addPaddleFixture(m_paddleBody, shape.halfWidth * kMetresPerPoint, kPaddleHalfHeightM))
    return;
  if (old) {
    // A ball the old box bounced in this step still gets that bounce's rules; then the
    // old box's contacts end without rules, and the new box makes its own.
    for (b2ContactEdge* edge = m_paddleBody->GetContactList(); edge; edge = edge->next) {
      b2Contact* contact = edge->contact;
      // Box2D may hold the paddle's fixture as either A or B of a contact, so both sides are
      // checked. Untouched contacts, contacts of the new box and anything but balls are skipped.
      const bool oldIsA = contact->GetFixtureA() == old;
      b2Fixture* theirs = oldIsA ? contact->GetFixtureB() : contact->GetFixtureA();
      if (!contact->IsTouching() || (!oldIsA && contact->GetFixtureB() != old) ||
          theirs->GetFilterData().categoryBits != kBallFilter.category)
        continue;
      applyBounceRules(theirs->GetBody(), m_paddleBody, kPaddleFilter.category);
    }
    // DestroyFixture reports EndContact for each touching contact it drops. With the listener
    // detached these reports do not reach the scene, and it must be attached again straight
    // afterwards.
    m_world->SetContactListener(nullptr);
    m_paddleBody->DestroyFixture(old);
    m_world->SetContactListener(this);
  }
  paddle->size = size;

  engine::Node* sprite = spriteOf(m_paddleBody);
  // The content size comes first, because the scale below is computed from it. The decorations sit
  // in the sprite's unscaled coordinates, so their centre is half the image width.
  sprite->setContentSize(engine::Size(shape.imageWidth, kPaddleImageHeight));
  for (int tag : {kPaddleGunTag, kPaddleMagnetTag})
    if (engine::Node* child = sprite->getChildByTag(tag)) child->setPositionX(shape.imageWidth / 2);
  scaleToSize(sprite, 2 * shape.halfWidth, kPaddleDrawnHeight);
  paddle->width = 2 * shape.halfWidth;
  paddle->height = kPaddleDrawnHeight;

  // Only the big and small sizes run out; the normal size stays until the next change.
  if (size == PADDLEDATA_SIZE_BIG || size == PADDLEDATA_SIZE_SMALL)
    scheduleOnce(schedule_selector(PlayScene::setPaddleSizeExpired), kPaddleSizeSeconds);
  // Held balls sit at a fraction of the half-width, so they are placed again once the record has
  // its new width. With offset 0.5, a width of 80 puts a ball 20 points from the centre, and 120
  // puts it 30 points away.
  setPaddlePos(paddle->x, paddle->y);
}

void PlayScene::setPaddleSizeExpired(float) {
  unschedule(schedule_selector(PlayScene::setPaddleSizeExpired));
  setPaddleSize(PADDLEDATA_SIZE_NORMAL);
}

// Moves the paddle and carries the held balls along. The body stays on the fixed row kPaddleRowM
// whatever y is; y is only kept in the record.
void PlayScene::setPaddlePos(float x, float y) {
  auto* paddle = recordOf<PADDLEDATA>(m_paddleBody);
  if (!paddle || m_world->IsLocked()) return;
  m_paddleBody->SetTransform(b2Vec2(x * kMetresPerPoint, kPaddleRowM), 0);
  paddle->x = x;
  paddle->y = y;

  const float centreX = m_paddleBody->GetPosition().x * kPointsPerMetre;
  for (b2Body* ball : *m_ballList) {
    auto* record = recordOf<BALLDATA>(ball);
    if (!record || record->state != kBallHeld) continue;
    const float bx = (centreX + record->offsetOnPaddle * (paddle->width / 2)) * kMetresPerPoint;
    const float by = record->spawnY * kMetresPerPoint;
    // A held ball whose new place would cross the field's edge keeps its old position, while the
    // paddle still moves.
    if (insideField(bx, by, kHeldBallHalfM, kHeldBallHalfM))
      ball->SetTransform(b2Vec2(bx, by), ball->GetAngle());
  }
}

void PlayScene::initPaddleData() {
  setPaddleMagnet(false);
  setPaddleGun(false);
  setPaddleSize(PADDLEDATA_SIZE_NORMAL);
  // This also takes any held balls to the home position, using the width set just before.
  setPaddlePos(kPaddleHomeX, kPaddleHomeY);
  if (auto* paddle = recordOf<PADDLEDATA>(m_paddleBody)) {
    paddle->flags = 1;
    paddle->size = PADDLEDATA_SIZE_NORMAL;
    paddle->comboCount = 0;
    paddle->runCount = 0;
  }
  setPaddleSize(PADDLEDATA_SIZE_NORMAL);
}

// x and y are in the scene's points. Began and moved place the paddle, while ended launches a held
// ball and leaves the paddle where it is.
void PlayScene::movePaddlePos(tagCLICK_EVENT_ID id, float x, float y) {
  const engine::Vec2 point(x, y);
  // A finger beyond the paddle's reach puts it at the edge of its reach: a fast swipe
  // towards a wall ends at the wall.
  auto* paddleRecord = recordOf<PADDLEDATA>(m_paddleBody);
  const float halfWidth = touchHalfWidthM(paddleRecord ? paddleRecord->size : 0);
  // std::clamp needs its lower bound not to exceed the upper one. The inner max guarantees that
  // even if the paddle were wider than the field.
  const float reach = std::clamp(x * kMetresPerPoint, kFieldLeftM + halfWidth,
                                 std::max(kFieldLeftM + halfWidth, kFieldRightM - halfWidth)) *
                      kPointsPerMetre;
  auto fits = [halfWidth](float px, float py) {
    return insideField(px * kMetresPerPoint, py * kMetresPerPoint, halfWidth, kPaddleHalfHeightM);
  };
  switch (id) {
    case CLICK_EVENT_BEGAN:
      m_touchBegan = point;
      // x has already been clamped to the reach, so this test mainly concerns the finger's height:
      // too near the floor or ceiling, the paddle stays put.
      if (fits(reach, y)) setPaddlePos(reach, y);
      break;
    case CLICK_EVENT_MOVED:
      m_touchMoved = point;
      if (fits(reach, y)) {
        setPaddlePos(reach, y);
        m_touchBegan = m_touchMoved;
      }
      break;
    case CLICK_EVENT_ENDED: {
      // The touch handlers check the play state for began and moved, but onTouchesEnded leaves
      // that check to this line.
      if (m_gameData->gameState != GAME_ST_PLAY) return;
      m_touchEnded = point;
      bool anyHeld = false;
      for (b2Body* ball : *m_ballList) {
        auto* record = recordOf<BALLDATA>(ball);
        if (!record) continue;
        // A ball standing completely still is marked held again, so that lifting the finger can
        // relaunch it.
        if (ball->GetLinearVelocity().LengthSquared() == 0) record->state = kBallHeld;
        anyHeld = anyHeld || record->state == kBallHeld;
      }
      // The pending automatic launch is cancelled, otherwise it could send off a further held ball
      // after this one.
      unschedule(schedule_selector(PlayScene::setBallAutoStart));
      if (anyHeld) setBallStart(false, false);
      break;
    }
  }
}

void PlayScene::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (touches.empty() || !touches[0] || !isInputEnabled()) return;
  if (m_gameData->gameState != GAME_ST_PLAY) return;
  const engine::Vec2 p = convertTouchToNodeSpace(touches[0]);
  movePaddlePos(CLICK_EVENT_BEGAN, p.x, p.y);
}

void PlayScene::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (touches.empty() || !touches[0] || !isInputEnabled()) return;
  if (m_gameData->gameState != GAME_ST_PLAY) return;
  const engine::Vec2 p = convertTouchToNodeSpace(touches[0]);
  movePaddlePos(CLICK_EVENT_MOVED, p.x, p.y);
}

void PlayScene::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (touches.empty() || !touches[0] || !isInputEnabled()) return;
  const engine::Vec2 p = convertTouchToNodeSpace(touches[0]);
  movePaddlePos(CLICK_EVENT_ENDED, p.x, p.y);
}

void PlayScene::onTouchesCancelled(const std::vector<engine::Touch*>&, engine::Event*) {}

// Launches the first held ball in list order, or every held ball when all is set; moving balls
// keep their course. The direction is random or steered by where the ball sits on the paddle.
void PlayScene::setBallStart(bool all, bool random) {
  if (!m_ballList || (m_world && m_world->IsLocked())) return;
  auto* paddle = recordOf<PADDLEDATA>(m_paddleBody);
  for (b2Body* ball : *m_ballList) {
    auto* record = recordOf<BALLDATA>(ball);
    if (!record || record->state != kBallHeld) continue;
    const float speed = speedOrDefault(m_gameData->ballSpeed);
    float f = 0;
    float e = 0;
    if (random) {
      // Four numbers are drawn per ball and the second is discarded, so dropping that call would
      // change which draws feed the later values.
      const uint32_t r1 = kvutils::rand();
      kvutils::rand();
      const uint32_t r3 = kvutils::rand();
      const uint32_t r4 = kvutils::rand();
      // Both parts lie between 0.01 and 0.99, so the ball goes upwards and never exactly straight
      // up. For r3 = 138 and r4 = 128, e is 0.40 and f is 0.30; an odd r1 turns f to the left.
      e = static_cast<float>(r3 % 99 + 1) / 100;
      f = static_cast<float>(r4 % 99 + 1) / 100;
      if (r1 % 2 == 1) f = -f;
    } else {
      float d = 0;
      if (paddle && paddle->width > 0) {
        const float dx = (ball->GetPosition().x - m_paddleBody->GetPosition().x) * kPointsPerMetre;
        // d runs from -1 at the left end of the paddle to 1 at the right end. A ball 20 points
        // right of the centre of an 80 point paddle gives 0.5.
        d = std::clamp(dx / (paddle->width / 2), -1.0f, 1.0f);
      }
      f = kSteerSide * d + kSteerBias;
      e = 1 - kSteerLift * std::fabs(d);
    }
    // Dividing by the length makes the launch speed independent of the direction. With f = 0.3, e
    // = 0.4 and speed 10, the scale is 20 and the velocity is (6, 8).
    const float scale = speed / std::sqrt(f * f + e * e);
    const b2Vec2 velocity(f * scale, e * scale);
    ball->SetLinearVelocity(velocity);
    ball->SetAwake(true);
    record->launchVelocityX = velocity.x;
    record->launchVelocityY = velocity.y;
    record->launchSpeed = velocity.Length();
    // Writing the speed back means that a default used for an unset speed becomes the stored one.
    m_gameData->ballSpeed = record->launchSpeed;
    if (velocity.x != 0 && velocity.y != 0) record->state = kBallMoving;
    if (!all) break;
  }
}

// The timer's launch: it cancels itself, then releases a single held ball with the same steering
// as a lifted finger.
void PlayScene::setBallAutoStart(float) {
  unschedule(schedule_selector(PlayScene::setBallAutoStart));
  for (b2Body* ball : *m_ballList) {
    auto* record = recordOf<BALLDATA>(ball);
    if (record && record->state == kBallHeld) {
      setBallStart(false, false);
      return;
    }
  }
}

// Fills the field up to three balls and launches those that are held. It acts only with one or two
// balls in the list, so one ball gains two and two gain one.
void PlayScene::addBall2() {
  const size_t n = m_ballList->size();
  if (n != 1 && n != 2) return;
  b2Body* first = m_ballList->front();
  b2Vec2 source;
  if (first) {
    source = kPointsPerMetre * first->GetPosition();
  } else if (m_paddleBody) {
    source = kPointsPerMetre * m_paddleBody->GetPosition();
    // addBall adds kSpawnShiftX itself, so it is taken off here to place the new balls above the
    // paddle's centre.
    source.x -= kSpawnShiftX;
    source.y += kHeldBallLift;
  } else {
    return;
  }
  for (size_t i = n; i < 3; ++i) addBall(source.x, source.y, kBallRadius);

  if (const auto* firstRecord = recordOf<BALLDATA>(first)) {
    const bool fire = (firstRecord->flags & kBallFlagFire) != 0;
    for (b2Body* ball : *m_ballList) {
      if (ball == first) continue;
      auto* record = recordOf<BALLDATA>(ball);
      if (!record) continue;
      record->flags = firstRecord->flags;
      if (!fire) continue;
      engine::Node* sprite = spriteOf(ball);
      // The ball's picture is drawn twice, by the sprite and by the copy above the trails, so both
      // must change to the fire frame.
      if (auto* tiled = dynamic_cast<TiledSprite*>(sprite)) tiled->setTileIndex(kBallFireFrame);
      if (auto* top = dynamic_cast<TiledSprite*>(sprite->getChildByTag(kBallTopTag)))
        top->setTileIndex(kBallFireFrame);
    }
  }
  setBallStart(true, true);
}

void PlayScene::setTimeOver() {
  // The cap is applied after the rise, so repeated calls settle at the cap, and a stored speed
  // already above it is brought down.
  m_gameData->ballSpeed =
      std::min(speedOrDefault(m_gameData->ballSpeed) * kSpeedRise, ballSpeedCap());
  m_gameData->changeTurn();
}

void PlayScene::removeAllBallBody() {
  if (!m_ballList) return;
  if (m_world->IsLocked()) {
    // Inside a step: the step's end removes them.
    for (b2Body* ball : *m_ballList) enqueueOnce(*m_ballRemoveList, ball);
    return;
  }
  // The loop removes entries from m_ballList, so it runs over a copy. Each ball leaves both lists
  // before its body is destroyed, so neither keeps a dangling pointer.
  const BodyList balls = *m_ballList;
  // Destroying a touching body would report EndContact, so the listener is detached for the whole
  // loop.
  m_world->SetContactListener(nullptr);
  for (b2Body* ball : balls) {
    m_ballList->remove(ball);
    m_ballRemoveList->remove(ball);
    destroyBody(ball);
  }
  m_world->SetContactListener(this);
  m_ballList->clear();
}

float PlayScene::ballSpeedCap() const {
  switch (m_gameData->gameMode) {
    case GameData::kModeBattle: return kBattleSpeedCap;
    case GameData::kModeSurvival: return kSurvivalSpeedCap;
    default: break;
  }
  constexpr int kBands = static_cast<int>(std::size(kStageSpeedCaps));
  // Each band covers 100 stage indexes: 0 to 99 use the first cap and 100 to 199 the second. The
  // clamp gives indexes past the table the last cap and negative ones the first.
  return kStageSpeedCaps[std::clamp(m_stageIdx / 100, 0, kBands - 1)];
}

}  // namespace selvo
