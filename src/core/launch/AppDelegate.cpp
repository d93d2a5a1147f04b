/*
 * Brings the game up on the engine and carries it through pauses and size changes. Launch sets up
 * the view, then the manager with its save and strings, then the screen routes and search paths,
 * and only then makes the first scene, which depends on them. The background and foreground hooks
 * stop and restart the director's loop and pass the event to the manager's main layer when a scene
 * is running. The destructor takes the shared objects down again.
 */
#include "core/launch/AppDelegate.h"

#include "config/VarList.h"
#include "consent/AgreeScene.h"
#include "consent/GdprManager.h"
#include "consent/GdprScene.h"
#include "core/AppManager.h"
#include "core/ResourceFolders.h"
#include "core/launch/LaunchTarget.h"
#include "core/util/kvutils.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/PlayEntry.h"
#include "promo/CrossManager.h"
#include "save/SaveData.h"
#include "screens/Logo.h"
#include "screens/MoreManager.h"
#include "screens/TitleScene.h"
#include "ui/KvLayer.h"

bool g_pauseApp = false;

namespace selvo {

using engine::Director;

AppDelegate::~AppDelegate() {
  AppManager::purgeSharedAppManager();
  VarList::purgeSharedVarLIst();
  CrossManager::purgeCrossManager();
  MoreManager::closeInstance();
  engine::HttpClient::destroyInstance();
  engine::AudioEngine::getInstance()->end();
  engine::AudioEngine::destroyInstance();
  Director::destroyInstance();
  GdprManager::purgeGdprManager();
}

void AppDelegate::initGLContextAttrs() {
  engine::GLView::setGLContextAttrs(engine::GLContextAttrs{8, 8, 8, 8, 24, 8, 0});
}

bool AppDelegate::applicationDidFinishLaunching() {
  Director* director = Director::getInstance();
  // A view set before launch is kept; one of the design size is made only when there is none.
  if (!director->getOpenGLView()) {
    engine::GLView* view = engine::GLView::create("Selvo");
    view->setFrameSize(kDesignWidth, kDesignHeight);
    director->setOpenGLView(view);
  }
  director->setProjection(Director::Projection::_2D);
  director->setDisplayStats(false);
  director->setAnimationInterval(kAnimationInterval);

  engine::GLView* view = director->getOpenGLView();
  const engine::Size frame = view->getFrameSize();
  view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::EXACT_FIT);

  // A write cut short by a kill leaves its temporary file behind; nothing will finish it.
  engine::FileUtils* files = engine::FileUtils::getInstance();
  files->removeStaleTemporaryFiles(files->getWritablePath());

  // Made after the leftovers are removed, since its start reads the save and the settings.
  AppManager* manager = AppManager::sharedAppManager();
  // Problems the manager's start found in the save or the settings are told from here on,
  // in the language of its string table.
  manager->saveData->notice().setTextLookup(
      [manager](const char* id) { return manager->getstringDataStr(id); });
  fillScreenRoutes(manager->screenRoutes());
  kvutils::srand();
  addResourceFolders(frame.height);

  director->setDisplayStats(false);
  director->setAnimationInterval(kAnimationInterval);

  manager->setPlayCnt(manager->getPlayCnt() + 1);
  // Has to come before firstScene(), which asks the same manager whether the consent screen is
  // needed.
  GdprManager::getInstance()->checkGdprOn();
  director->runWithScene(firstScene());
  return true;
}

// The tier's folder goes in ahead of the language folders, which keep the order languageFolders()
// gives. The content scale is the art's height over the design height, so art 800 high in a design
// area 800 high would give 1.
void AppDelegate::addResourceFolders(float frameHeight) {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  const Resource& tier = resolutionResource(frameHeight);
  files->addSearchPath(tier.directory);
  Director::getInstance()->setContentScaleFactor(tier.size.height / kDesignHeight);
  const std::string language = VarList::getInstance()->getSVR_VAR_Language();
  for (const std::string& folder : languageFolders(language)) files->addSearchPath(folder);
}

void AppDelegate::fillScreenRoutes(ScreenRoutes& routes) {
  routes.makeTitle = &TitleScene::scene;
  routes.makeLogo = &Logo::scene;
}

// A game chosen by the host skips the consent screens and the logo. Otherwise the Korean agreement
// comes first, then the GDPR screen, then the logo; with "ko_KR" and no agreement yet, the
// function returns before the GDPR question is asked.
engine::Scene* AppDelegate::firstScene() {
  AppManager* manager = AppManager::sharedAppManager();
  if (launchPlayTarget().isSet()) {
    // A single-player start chosen by the host: the local player starts the game.
    manager->startInfo->hostFlag = true;
    return createPlayScene(launchPlayTarget());
  }
  const std::string language = VarList::getInstance()->getSVR_VAR_Language();
  if (kvutils::iequals(language.substr(0, 2), "ko") && !manager->getAgree())
    return AgreeScene::scene();
  CrossManager::getInstance()->setNotiOnKoreanAppname(manager->getstringDataStr("appname"));
  if (GdprManager::getInstance()->isConsentScreenNeeded()) return GdprScene::scene();
  return Logo::scene();
}

// The flag goes up before anything is stopped, so onPause() already sees it.
void AppDelegate::applicationDidEnterBackground() {
  g_pauseApp = true;
  Director* director = Director::getInstance();
  director->stopAnimation();
  director->pause();
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  audio->pauseBackgroundMusic();
  audio->pauseAllEffects();
  audio->stopAllEffects();
  KvLayer* main = AppManager::sharedAppManager()->getMainLayer();
  if (director->getRunningScene() && main) main->onPause();
}

// g_pauseApp and the background music are not touched here. Stopping the loop first gives the
// restart the same starting point whether or not it was still running.
void AppDelegate::applicationWillEnterForeground() {
  Director* director = Director::getInstance();
  director->stopAnimation();
  director->resume();
  director->startAnimation();
  KvLayer* main = AppManager::sharedAppManager()->getMainLayer();
  if (director->getRunningScene() && main) main->onResume();
}

void AppDelegate::applicationScreenSizeChanged(int width, int height) {
  engine::GLView* view = Director::getInstance()->getOpenGLView();
  if (width <= 0 || height <= 0 || !view) return;
  const engine::Size size(static_cast<float>(width), static_cast<float>(height));
  if (view->getFrameSize() == size) return;
  view->setFrameSize(size.width, size.height);
  // A policy already in use is kept; only a view without one gets the launch's EXACT_FIT. The
  // design size is set again after the frame size, in the order used at launch.
  engine::ResolutionPolicy policy = view->getResolutionPolicy();
  if (policy == engine::ResolutionPolicy::UNKNOWN) policy = engine::ResolutionPolicy::EXACT_FIT;
  view->setDesignResolutionSize(kDesignWidth, kDesignHeight, policy);
}

}  // namespace selvo
