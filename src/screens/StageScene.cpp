#include "screens/StageScene.h"

#include "scene/Scene.h"

namespace selvo {

engine::Scene* StageScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (StageScene* layer = StageScene::create()) scene->addChild(layer);
  return scene;
}

StageScene* StageScene::create() {
  auto* layer = new StageScene();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool StageScene::init() { return KvLayer::init(); }

}  // namespace selvo
