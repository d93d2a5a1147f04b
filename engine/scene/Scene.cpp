/*
 * Builds an autoreleased root node whose content size is the director's window size, read when
 * init runs.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene::Scene() {
  ignoreAnchor_ = true;
  anchorPoint_ = Vec2(0.5f, 0.5f);
}

Scene* Scene::create() {
  Scene* s = new Scene();
  if (s->init()) {
    s->autorelease();
    return s;
  }
  delete s;
  return nullptr;
}

bool Scene::init() {
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

}  // namespace engine
