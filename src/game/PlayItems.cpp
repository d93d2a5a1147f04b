// The item boxes of stage mode: made where a block broke (or by the idle drop), falling,
// caught by the paddle for their power-up or lost at the dead line.
#include "core/AppManager.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/FieldBodies.h"
#include "game/PhysicsFixtures.h"
#include "game/PlayScene.h"

namespace selvo {

namespace {

// Creates falling item boxes and applies their effect when they are caught. addItemBox gets a
// sensor body from addItemBoxBody, then hangs a sprite and an ITEMDATA record on it. The record
// keeps the item's code, and OnDestroyItemBody later turns that code back into a table row through
// itemOfCode, whose kind selects the power-up. A code without a row yields null and no effect.
const ItemKindInfo* itemOfCode(int code) {
  for (const ItemKindInfo& item : kItemKinds)
    if (item.code == code) return &item;
  return nullptr;
}

}  // namespace

bool PlayScene::addItemBox(int kind, float x, float y, float halfWidth, float halfHeight) {
  // The kind is an index into kItemKinds, unlike the code stored in the record, so it must be
  // range-checked before the lookups below.
  if (kind < 0 || kind >= kItemKindCount) return false;
  b2Body* body = addItemBoxBody(x, y, halfWidth, halfHeight);
  if (!body) return false;
  engine::Sprite* sprite = engine::Sprite::create(kItemKinds[kind].image);
  // The body call takes half extents and the unshifted x, while sprite and record take full sizes
  // and the shifted x.
  if (sprite) placeSprite(sprite, x + kSpawnShiftX, y, 2 * halfWidth, 2 * halfHeight);
  auto record = std::make_unique<ITEMDATA>();
  record->code = kItemKinds[kind].code;
  record->x = x + kSpawnShiftX;
  record->y = y;
  record->width = 2 * halfWidth;
  record->height = 2 * halfHeight;
  return attachSprite(body, m_itemList.get(), sprite, std::move(record), fieldLayer());
}

b2Body* PlayScene::addItemBoxBody(float x, float y, float halfWidth, float halfHeight) {
  return addSensorBox(m_world, m_itemList.get(), x, y, halfWidth, halfHeight, kItemFilter,
                      b2Vec2(0, kItemFallSpeed));
}

void PlayScene::OnDestroyItemBody(b2Body* item, bool caught) {
  const auto* record = recordOf<ITEMDATA>(item);
  // A lost item ends here, without sound or power-up.
  if (!caught || !record) return;
  AppManager::sharedAppManager()->playSoundEffect("ITEM_GET");
  const ItemKindInfo* info = itemOfCode(record->code);
  if (!info) return;
  switch (info->kind) {
    case ItemKind::kFireBall: setBallFire(true); break;
    case ItemKind::kThreeBalls: addBall2(); break;
    case ItemKind::kSlowBall: setBallSpeedRduce(); break;
    case ItemKind::kSmallPaddle: setPaddleSize(PADDLEDATA_SIZE_SMALL); break;
    case ItemKind::kBigPaddle: setPaddleSize(PADDLEDATA_SIZE_BIG); break;
    case ItemKind::kGun: setPaddleGun(true); break;
    case ItemKind::kMagnet: setPaddleMagnet(true); break;
  }
}

void PlayScene::removeAllItemBody() {
  // Without the main list there is nothing to destroy, and the other two lists stay untouched.
  if (!m_itemList) return;
  for (b2Body* item : *m_itemList) destroyBody(item);
  m_itemList->clear();
  m_itemFallList->clear();
  m_itemCatchList->clear();
}

}  // namespace selvo
