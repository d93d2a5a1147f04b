#include "consent/AgreeScene.h"

#include "scene/Scene.h"

engine::Scene* AgreeScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (AgreeScene* layer = AgreeScene::create()) scene->addChild(layer);
  return scene;
}

AgreeScene* AgreeScene::create() {
  auto* layer = new AgreeScene();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool AgreeScene::init() { return KvLayer::init(); }
