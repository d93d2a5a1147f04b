#include "screens/TitleScene.h"

#include "scene/Scene.h"

namespace selvo {

engine::Scene* TitleScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (TitleScene* layer = TitleScene::create()) scene->addChild(layer);
  return scene;
}

TitleScene* TitleScene::create() {
  auto* layer = new TitleScene();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool TitleScene::init() { return KvLayer::init(); }

}  // namespace selvo
