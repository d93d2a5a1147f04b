// What a touch between two bodies means, and the removal of what the contacts queued.
// The callbacks run inside the world step, so they only change velocities, records and
// sounds and queue bodies; StepEnd destroys them between steps.
#include <algorithm>

#include "battle/GameData.h"
#include "game/PlayScene.h"

namespace selvo {

namespace {

uint16_t categoryOf(const b2Fixture* fixture) { return fixture->GetFilterData().categoryBits; }

bool isBallFire(const b2Body* ball) {
  const BALLDATA* record = PlayScene::recordOf<BALLDATA>(ball);
  return record && (record->flags & kBallFlagFire) != 0;
}

bool contains(const BodyList& list, const b2Body* body) {
  return std::find(list.begin(), list.end(), body) != list.end();
}

// Takes each queued body out of the queue and, when its list still holds it, out of the
// list too, then hands it to destroy. Drained from the front, so a removal that purges
// other entries of a queue never leaves a stale pointer behind.
template <typename Destroy>
void drainQueue(BodyList& queue, BodyList& owner, const Destroy& destroy) {
  while (!queue.empty()) {
    b2Body* body = queue.front();
    queue.pop_front();
    if (!contains(owner, body)) continue;
    owner.remove(body);
    destroy(body);
  }
}

}  // namespace

void PlayScene::BeginContact(b2Contact* contact) {
  // Touches count only inside a world step; between steps Box2D reports the contacts of
  // a body being destroyed, whose records may already be gone.
  if (!m_world->IsLocked()) return;
  b2Fixture* fixtureA = contact->GetFixtureA();
  b2Fixture* fixtureB = contact->GetFixtureB();
  b2Body* a = fixtureA->GetBody();
  b2Body* b = fixtureB->GetBody();
  const uint16_t catA = categoryOf(fixtureA);
  const uint16_t catB = categoryOf(fixtureB);

  if (catA == kBallFilter.category || catB == kBallFilter.category) {
    b2Body* ball = catA == kBallFilter.category ? a : b;
    b2Body* other = ball == a ? b : a;
    const uint16_t otherCat = ball == a ? catB : catA;
    if (otherCat != kBlockFilter.category) return;
    if (BALLDATA* record = recordOf<BALLDATA>(ball)) {
      const b2Vec2 v = ball->GetLinearVelocity();
      record->launchVelocityX = v.x;
      record->launchVelocityY = v.y;
    }
    if (isBallFire(ball)) onBlockBodyCollide(ball, other);
    return;
  }

  if (catA == kItemFilter.category || catB == kItemFilter.category) {
    b2Body* item = catA == kItemFilter.category ? a : b;
    b2Body* other = item == a ? b : a;
    ITEMDATA* record = recordOf<ITEMDATA>(item);
    if (!record || !record->alive) return;
    if (other == m_paddleBody) {
      enqueueOnce(*m_itemCatchList, item);
      record->alive = 0;
    } else if (other == m_deadLineBody) {
      enqueueOnce(*m_itemFallList, item);
      record->alive = 0;
    }
    return;
  }

  if (catA == kBulletFilter.category || catB == kBulletFilter.category) {
    b2Body* bullet = catA == kBulletFilter.category ? a : b;
    b2Body* other = bullet == a ? b : a;
    const uint16_t otherCat = bullet == a ? catB : catA;
    if (otherCat == kBlockFilter.category)
      onBulletBodyCollide(bullet, other, true);
    else if (otherCat == kFixedBlockFilter.category)  // the wall loop or a fixed block
      enqueueOnce(*m_bulletRemoveList, bullet);
  }
}

void PlayScene::EndContact(b2Contact* contact) {
  if (!m_world->IsLocked()) return;
  b2Fixture* fixtureA = contact->GetFixtureA();
  b2Fixture* fixtureB = contact->GetFixtureB();
  const bool ballIsA = categoryOf(fixtureA) == kBallFilter.category;
  if (!ballIsA && categoryOf(fixtureB) != kBallFilter.category) return;
  b2Body* ball = ballIsA ? fixtureA->GetBody() : fixtureB->GetBody();
  b2Body* other = ballIsA ? fixtureB->GetBody() : fixtureA->GetBody();
  if (other == m_deadLineBody) {
    // A ball may cross the line more than once before the step ends; it is lost once.
    if (contains(*m_ballRemoveList, ball)) return;
    enqueueOnce(*m_ballRemoveList, ball);
    reportBallLost();
    return;
  }
  applyBounceRules(ball, other, categoryOf(ballIsA ? fixtureB : fixtureA));
}

void PlayScene::applyBounceRules(b2Body* ball, b2Body* other, uint16_t otherCategory) {
  b2Body* block = otherCategory == kBlockFilter.category ? other : nullptr;
  b2Body* fixedBlock =
      otherCategory == kFixedBlockFilter.category && other != m_wallBody ? other : nullptr;
  if (other == m_wallBody) onWallBodyCollide(ball);
  b2Body* paddle = other == m_paddleBody ? other : nullptr;

  b2Vec2 keep = ball->GetLinearVelocity();
  if (block && isBallFire(ball)) {
    if (const BALLDATA* record = recordOf<BALLDATA>(ball))
      keep.Set(record->launchVelocityX, record->launchVelocityY);
  }
  const float length = keep.Length();
  if (length > 0) {
    const float speed = m_gameData->ballSpeed > 0 ? m_gameData->ballSpeed : kDefaultBallSpeed;
    ball->SetLinearVelocity((speed / length) * keep);
  }

  if (paddle && ball->GetPosition().y >= paddle->GetPosition().y) onPaddleBodyCollide(ball, paddle);
  if (block) onBlockBodyCollide(ball, block);
  if (fixedBlock) onFixedBlockBodyCollide(ball, fixedBlock);
  followBounce(ball, other, otherCategory);
}

void PlayScene::StepEnd() {
  drainQueue(*m_ballRemoveList, *m_ballList, [this](b2Body* ball) { destroyBody(ball); });
  while (!m_blockRemoveList->empty()) {
    b2Body* block = m_blockRemoveList->front();
    m_blockRemoveList->pop_front();
    removeBlockBody(block, true);
  }
  drainQueue(*m_fixedBlockRemoveList, *m_fixedBlockList,
             [this](b2Body* block) { destroyBody(block); });
  drainQueue(*m_itemFallList, *m_itemList, [this](b2Body* item) { destroyBody(item); });
  drainQueue(*m_itemCatchList, *m_itemList, [this](b2Body* item) {
    OnDestroyItemBody(item, true);
    destroyBody(item);
  });
  drainQueue(*m_bulletRemoveList, *m_bulletList, [this](b2Body* bullet) { destroyBody(bullet); });
  if (m_gameData->toSensorRequest) {
    m_gameData->toSensorRequest = false;
    for (b2Body* block : *m_blockList)
      for (b2Fixture* f = block->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(true);
  }
  if (m_gameData->toSolidRequest) {
    m_gameData->toSolidRequest = false;
    burnBlocksUnderBalls();
    for (b2Body* block : *m_blockList)
      for (b2Fixture* f = block->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(false);
  }
}

void PlayScene::removeAllBulletBody() {
  if (!m_bulletList) return;
  for (b2Body* bullet : *m_bulletList) destroyBody(bullet);
  m_bulletList->clear();
  m_bulletRemoveList->clear();
}

}  // namespace selvo
