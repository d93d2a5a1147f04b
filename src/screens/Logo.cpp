/*
 * Shows a centred mark on a white layer and counts one-second ticks until it is time to leave. The
 * tick handler then picks the next scene by asking the play count and MoreManager, and replaces
 * this one through a transition.
 */
#include "screens/Logo.h"

#include "core/AppManager.h"
#include "core/DesignArea.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "host/HostCalls.h"
#include "promo/CrossManager.h"
#include "screens/MoreManager.h"
#include "screens/MoreScene.h"
#include "screens/TitleScene.h"

namespace selvo {

namespace {}  // namespace

engine::Scene* Logo::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (Logo* layer = Logo::create()) scene->addChild(layer);
  return scene;
}

Logo* Logo::create() {
  auto* layer = new Logo();
  if (layer->init()) {
    // Handed to the autorelease pool only after init succeeded; a layer that failed is deleted
    // directly, so it must not be in the pool.
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool Logo::init() {
  if (!KvLayer::init(engine::Color4B(255, 255, 255, 255))) return false;
  schedule(static_cast<engine::SEL_SCHEDULE>(&Logo::logoTick), kTickSeconds);

  engine::Director* director = engine::Director::getInstance();
  const engine::Vec2 origin = director->getVisibleOrigin();
  const engine::Size size = director->getVisibleSize();
  const engine::Vec2 centre(origin.x + size.width / 2, origin.y + size.height / 2);
  // The layer's own colour paints the white sheet: an untextured sprite draws nothing.
  setContentSize(engine::Size(kDesignWidth, kDesignHeight));
  if (engine::Sprite* mark = engine::Sprite::create("logo/logo_m.png")) {
    mark->setPosition(centre);
    addChild(mark);
  }
  host::sendTrackerScreenInfo("LOGO");
  return true;
}

bool Logo::shouldShowMoreGames() const {
  AppManager* app = AppManager::sharedAppManager();
  if (app->loginInvited || app->getPlayCnt() < kMoreMinPlayCount) return false;
  // Asked last on purpose: the first call uses up MoreManager's one rate draw, which must not be
  // spent on a player who is excluded anyway.
  return MoreManager::getInstance()->isMoreViewOk();
}

void Logo::logoTick(float) {
  // Ticks 1 and 2 return and tick 3 leaves. The test is for equality, so a tick that still arrives
  // during the transition cannot replace the scene again.
  if (++m_tickCount != kLeaveTick) return;
  setInputEnabled(false);
  engine::Director* director = engine::Director::getInstance();
  if (shouldShowMoreGames()) {
    director->replaceScene(engine::TransitionFade::create(kTransitionSeconds, MoreScene::scene()));
    // With the list cleared, the title that follows has no promotion popup to add to the
    // more-games screen.
    CrossManager::getInstance()->setCrossCDNEnable(false);
    return;
  }
  director->replaceScene(
      engine::TransitionSlideInR::create(kTransitionSeconds, TitleScene::scene()));
}

}  // namespace selvo
