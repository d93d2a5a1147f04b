#include "screens/Logo.h"

#include "scene/Scene.h"

namespace selvo {

engine::Scene* Logo::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (Logo* layer = Logo::create()) scene->addChild(layer);
  return scene;
}

Logo* Logo::create() {
  auto* layer = new Logo();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool Logo::init() { return KvLayer::init(); }

}  // namespace selvo
