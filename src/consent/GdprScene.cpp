#include "consent/GdprScene.h"

#include "scene/Scene.h"

engine::Scene* GdprScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (GdprScene* layer = GdprScene::create()) scene->addChild(layer);
  return scene;
}

GdprScene* GdprScene::create() {
  auto* layer = new GdprScene();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool GdprScene::init() { return KvLayer::init(); }
