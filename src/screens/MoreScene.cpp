#include "screens/MoreScene.h"

#include "scene/Scene.h"

engine::Scene* MoreScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (MoreScene* layer = MoreScene::create()) scene->addChild(layer);
  return scene;
}

MoreScene* MoreScene::create() {
  auto* layer = new MoreScene();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool MoreScene::init() { return KvLayer::init(); }
