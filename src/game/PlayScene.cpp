#include "game/PlayScene.h"

#include "scene/Scene.h"

namespace selvo {

int PlayScene::m_gamemode = 1;
int PlayScene::m_stageIdx = 0;

PlayScene::PlayScene() { m_debugDraw = 0; }

PlayScene::~PlayScene() { selvo_world_destroy(); }

engine::Scene* PlayScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (PlayScene* layer = PlayScene::create()) scene->addChild(layer);
  return scene;
}

PlayScene* PlayScene::create() {
  auto* layer = new PlayScene();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool PlayScene::init() {
  if (!KvLayer::init()) return false;
  selvo_world_init();
  scheduleUpdate();
  return true;
}

void PlayScene::update(float dt) {
  KvLayer::update(dt);
  Step(dt);
}

void PlayScene::BeginContact(b2Contact*) {}
void PlayScene::EndContact(b2Contact*) {}

}  // namespace selvo
