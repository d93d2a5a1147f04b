// The one owner of what hangs on the field's bodies: a body carries its sprite, the sprite
// its record; they are attached together and destroyed together.
#include "engine/action/Animation.h"
#include "engine/scene/Layer.h"
#include "game/PlayScene.h"

namespace selvo {

BLOCKDATA::~BLOCKDATA() {
  if (animation) animation->release();
}

engine::Node* PlayScene::fieldLayer() {
  return m_objectLayer ? static_cast<engine::Node*>(m_objectLayer) : this;
}

bool PlayScene::attachSprite(b2Body* body, BodyList* list, engine::Node* sprite,
                             std::unique_ptr<BodyRecord> record, engine::Node* layer) {
  if (!sprite) {
    if (list) list->remove(body);
    m_world->DestroyBody(body);
    return false;
  }
  sprite->setUserData(record.release());
  body->GetUserData().pointer = reinterpret_cast<uintptr_t>(sprite);
  layer->addChild(sprite);
  return true;
}

void PlayScene::destroyBody(b2Body* body) {
  if (engine::Node* sprite = spriteOf(body)) {
    delete static_cast<BodyRecord*>(sprite->getUserData());
    sprite->setUserData(nullptr);
    sprite->removeFromParentAndCleanup(true);
  }
  body->GetUserData().pointer = 0;
  m_world->DestroyBody(body);
}

engine::Node* PlayScene::spriteOf(const b2Body* body) {
  return body ? reinterpret_cast<engine::Node*>(const_cast<b2Body*>(body)->GetUserData().pointer)
              : nullptr;
}

}  // namespace selvo
