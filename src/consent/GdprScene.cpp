/*
 * Puts the consent question up as a popup on a scene of its own and turns its outcome into a scene
 * change or the end of the application. The layer is the target of the popup's callbacks, and both
 * exits share m_leaving, so the first one taken wins.
 */
#include "consent/GdprScene.h"

#include "consent/GdprManager.h"
#include "core/AppManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "ui/GdprPopLayer.h"

engine::Scene* GdprScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (GdprScene* layer = GdprScene::create()) scene->addChild(layer);
  return scene;
}

GdprScene* GdprScene::create() {
  auto* layer = new GdprScene();
  if (layer->init()) {
    // Only an initialised layer goes to the autorelease pool; a failed one is deleted directly and
    // must not be in the pool as well.
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool GdprScene::init() {
  if (!KvLayer::init()) return false;
  engine::LayerColor* background =
      engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), 480, 800);
  addChild(background);
  addGdrpPopup();
  return true;
}

void GdprScene::addGdrpPopup() {
  GdprPopLayer* popup = GdprPopLayer::create();
  if (!popup) return;
  popup->addBoardImage("gdpr/title_gdpr.webp", 215, 412);
  popup->addBoardImage("gdpr/content_gdpr.webp", 225, 280);
  popup->addExtraBtn("gdpr/learnmore.webp", 380, 185, this,
                     callfunc_selector(GdprScene::goDetailView));
  popup->addOkBtn("gdpr/bt_agree_a.webp", 225, 88, this,
                  callfunc_selector(GdprScene::onClick_Agree_Start));
  popup->hide_CloseX_Btn();
  popup->setHideCallback(this, callfunc_selector(GdprScene::onClick_NoAgree_End));
  m_popup = popup;
  addLayer(popup, true, 0);
}

void GdprScene::onClick_Agree_Start() {
  if (m_leaving) return;
  // Set first, so that a hide callback arriving after the agree press returns at once instead of
  // ending the application.
  m_leaving = true;
  GdprManager::getInstance()->setAgree();
  // Stops further presses on this layer during the 0.1 s fade.
  setInputEnabled(false);
  engine::Scene* logo = selvo::AppManager::sharedAppManager()->screenRoutes().logo();
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kLogoFade, logo));
}

void GdprScene::onClick_NoAgree_End() {
  if (m_leaving) return;
  m_leaving = true;
  engine::Director::getInstance()->end();
}

void GdprScene::goDetailView() { GdprManager::getInstance()->goDetailView(); }
