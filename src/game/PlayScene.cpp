// The life of the play scene: construction, building the screen, entering and leaving,
// and teardown.
#include "game/PlayScene.h"

#include "battle/GameData.h"
#include "battle/PlayerDataInfo.h"
#include "core/AppManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "game/PauseLayer.h"
#include "host/HostCalls.h"

namespace selvo {

// Brings a game onto the screen and takes it down again, keeping the AppManager and the host
// informed on the way. The static mode and stage index are its inputs: the constructor reads them,
// so they must be set before scene() is called. scene() goes through create() to the constructor,
// which makes the game data, and to init(), which builds the screen and then the world; only then
// is the layer registered as a listener. Leaving undoes that registration, and the destructor
// frees the pause layer, the world and the game data.
int PlayScene::m_gamemode = GameData::kModeStage;
int PlayScene::m_stageIdx = 0;
bool PlayScene::s_showDebugDraw = false;

namespace {

const char* trackerLabel(int mode) {
  switch (mode) {
    case GameData::kModeSurvival: return "SINGLE_SURVIVAL";
    case GameData::kModeBattle: return "MULTI";
    default: return "SINGLE_STAGE";
  }
}

bool anotherPlaySceneListens(const AppManager& manager) {
  for (KvPlayGameListener* listener : manager.getKvPlayGameListener())
    if (dynamic_cast<PlayScene*>(listener)) return true;
  return false;
}

}  // namespace

PlayScene::PlayScene() {
  m_debugDraw = 0;
  m_playedStageIndex = m_stageIdx;
  m_gameData = new GameData(m_gamemode);
  m_gameData->init();
  AppManager* manager = AppManager::sharedAppManager();
  m_gameData->myInfo->setUserInfo(manager->getMyPlayerData());
  if (m_gamemode == GameData::kModeBattle) {
    m_gameData->oppInfo->setUserInfo(manager->getOppPlayerData());
  } else {
    m_gameData->oppInfo->name = "Computer";
    m_gameData->oppInfo->id = "com";
  }
  schedule(schedule_selector(PlayScene::checkGameStateChangeTimer), kStatePollSeconds);
  host::showAd(0);
}

PlayScene::~PlayScene() {
  // The manager may already be gone here: the battle steps are then skipped, but world and data
  // are still freed.
  AppManager* manager = AppManager::existingAppManager();
  if (manager && m_gamemode == GameData::kModeBattle) {
    // Leaving a running battle loses it.
    if (m_gameData->inProgress) countBattleOutcome(false);
    requestLeaveMatch();
  }
  unscheduleAllCallbacks();
  // The flag lives in the manager, so a hold left set would outlast this scene.
  if (manager) manager->playGame().dispatchHeld = false;
  engine::safeRelease(m_pauseLayer);
  selvo_world_destroy();
  delete m_gameData;
  m_gameData = nullptr;
}

engine::Scene* PlayScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (PlayScene* layer = PlayScene::create()) {
    scene->addChild(layer);
    AppManager* manager = AppManager::sharedAppManager();
    // Registered only when create() succeeded; otherwise the returned scene is empty and
    // playActive stays as it was.
    manager->addKvPlayGameListener(layer);
    manager->playActive = true;
  }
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
  buildBackground();
  buildHud();
  buildStartLayer();
  buildWaitingLayer();
  buildResultPanel();
  buildContinuePanel();
  m_pauseLayer = PauseLayer::create();
  if (m_pauseLayer) {
    // The pause layer is not added as a child here, so this reference keeps it alive until the
    // destructor releases it.
    m_pauseLayer->retain();
    m_pauseLayer->setOwner(this);
  }
  hideOverlayPanels();
  scheduleUpdate();
  if (m_gamemode == GameData::kModeBattle)
    schedule(schedule_selector(PlayScene::pingTick), kPingSeconds);
  host::sendTrackerScreenInfo("PLAY");
  if (m_gamemode == GameData::kModeBattle) {
    addOppBar(kPaddleHomeX - kSpawnShiftX, kOppPaddleY, kNormalPaddleShape.halfWidth,
              kPaddleHalfHeight);
    addOppBall(kBallSpawnX, mirrorBallY(kBallHomeY), kBallRadius);
  }
  initGame();
  selvo_world_init();
  player_data_refresh();
  host::sendTrackerInfo("PLAY", "GAME", "START", trackerLabel(m_gamemode), 1);
  return true;
}

void PlayScene::onEnter() { KvLayer::onEnter(); }

void PlayScene::onEnterTransitionDidFinish() {
  KvLayer::onEnterTransitionDidFinish();
  AppManager::sharedAppManager()->setMainLayer(this);
}

void PlayScene::onExitTransitionDidStart() {
  KvLayer::onExitTransitionDidStart();
  AppManager* manager = AppManager::existingAppManager();
  if (!manager) return;
  manager->stopBackgroundTrack();
  host::hideAd();
  host::hideMidAd();
  // An invitation is answered from the title, without an ad in between.
  if (m_gamemode != GameData::kModeBattle && !m_gameData->invited &&
      manager->getReviewPlayCnt() > 0)
    host::showFullAd();
  // Must come before the search below, which would otherwise find this scene itself and leave
  // playActive true.
  manager->removeKvPlayGameListener(this);
  // A play scene that replaces this one has registered already: one still exists.
  manager->playActive = anotherPlaySceneListens(*manager);
  manager->setMainLayer(nullptr);
}

bool PlayScene::isFirstPlayer() {
  const AppManager* manager = AppManager::sharedAppManager();
  return manager->startInfo && manager->startInfo->hostFlag;
}

// Several contacts can report the same body before StepEnd runs, and a second entry would have it
// destroyed twice. With A and B queued, A again changes nothing, while C is appended.
void PlayScene::enqueueOnce(BodyList& queue, b2Body* body) {
  for (b2Body* queued : queue)
    if (queued == body) return;
  queue.push_back(body);
}

}  // namespace selvo
