// The play scene: one Box2D world on which every mode of the game runs (0 survival,
// 1 stage, 2 battle). It owns the world, the debug drawer, the lists of bodies, the game
// data record and the pause layer; the screen's layers and HUD are its children. Each
// body's user data is its sprite, each sprite's user data its record (PlayRecords.h).
// Contact callbacks only queue bodies; StepEnd removes them between world steps.
//
// The class is split by concern over several files: PlayScene.cpp (life of the scene),
// PlayWorld.cpp (world and fixed step), PlayBallPaddle.cpp, PlayBlocks.cpp,
// PlayContacts.cpp, PlayItems.cpp, PlayStateMachine.cpp, PlayLayout.cpp, PlayHud.cpp,
// PlayReview.cpp, PlaySurvival.cpp and PlayBattleSeams.cpp (the battle's hooks).
#pragma once

#include <box2d/box2d.h>

#include <list>
#include <memory>

#include "battle/KvPlayGameListener.h"
#include "game/GameState.h"
#include "game/PhysicsDebugDraw.h"
#include "game/PlayRecords.h"
#include "ui/ClickEvent.h"
#include "ui/KvLayer.h"

namespace engine {
class Label;
class Layer;
class LayerColor;
class Scene;
class Sprite;
}  // namespace engine

class TiledSprite;
class TouchSprite;

namespace selvo {

class GameData;
class PauseLayer;
class StageData;

using BodyList = std::list<b2Body*>;

// Read by every world step.
struct PhysicsSettings {
  int velocityIterations = 32;
  int positionIterations = 16;
  int drawShapes = 1;
  int drawJoints = 0;
  int drawAABBs = 0;
  int drawPairs = 0;
  int drawCOMs = 0;
  int enableWarmStarting = 1;
  int enableContinuous = 1;
  int enableSubStepping = 0;
};

class PlayScene : public KvLayer, public b2ContactListener, public KvPlayGameListener {
 public:
  static constexpr float kStepSeconds = 1.0f / 60;
  static constexpr int kMaxStepsPerFrame = 60;
  static constexpr float kDefaultBallSpeed = 14.142136f;  // m/s, the square root of 200
  static constexpr float kMinBallSpeed = 9.87f;

  // 0 survival, 1 stage, 2 battle; set by the screen that opens the scene.
  static int m_gamemode;
  // 0-based stage index in stage mode.
  static int m_stageIdx;
  // Whether the debug geometry is drawn (selvo --debug-draw, or the D key).
  static bool s_showDebugDraw;

  static engine::Scene* scene();
  static PlayScene* create();
  bool init() override;

  // ---- scene life (PlayScene.cpp)
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

  // ---- world and fixed step (PlayWorld.cpp)
  void update(float dt) override;
  void Step(float dt);
  virtual void StepEnd();
  virtual void syncBodyPos(float dt);
  virtual void checkPhysicsState();
  // Draws the screen, then (with the debug switch) the world's shapes over it.
  void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform,
             uint32_t parentFlags) override;

  // ---- ball and paddle (PlayBallPaddle.cpp)
  bool addBall(float x, float y, float r);
  b2Body* addBallBody(float x, float y, float r);
  bool addPaddle(float x, float y, float halfWidth, float halfHeight);
  b2Body* addPaddleBody(float x, float y, float halfWidth, float halfHeight);
  void setPaddleSize(PADDLEDATA_SIZE size);
  void setPaddleSizeExpired(float dt);
  void setPaddlePos(float x, float y);
  void initPaddleData();
  void movePaddlePos(tagCLICK_EVENT_ID id, float x, float y);
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesCancelled(const std::vector<engine::Touch*>& touches,
                          engine::Event* event) override;
  void setBallStart(bool all, bool random);
  void setBallAutoStart(float dt);
  void addBall2();
  void setTimeOver();
  void removeAllBallBody();
  // The highest ball speed of the current mode and stage, m/s.
  float ballSpeedCap() const;

  // ---- stage data and blocks (PlayBlocks.cpp)
  bool loadStageData(int stageIndex);
  void setBlock(const StageData& data);
  void setBlockFull(int layoutIndex);
  bool addBlockBox(int code, int hitPoints, int column, int row, float halfWidth, float halfHeight);
  bool addFixedBlockBox(int code, int hitPoints, int column, int row, float halfWidth,
                        float halfHeight);
  b2Body* addBlockBoxBody(float x, float y, float halfWidth, float halfHeight);
  b2Body* addFixedBlockBoxBody(float x, float y, float halfWidth, float halfHeight);
  void removeBlockBody(b2Body* body, bool withEffect);
  void removeAllBlockBody();
  void removeAllFixedBlockBody();

  // ---- contacts (PlayContacts.cpp)
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact*, const b2Manifold*) override {}
  void PostSolve(b2Contact*, const b2ContactImpulse*) override {}
  void onBlockBodyCollide(b2Body* ball, b2Body* block);
  void onPaddleBodyCollide(b2Body* ball, b2Body* paddle);
  void onFixedBlockBodyCollide(b2Body* ball, b2Body* fixedBlock);
  void onBulletBodyCollide(b2Body* bullet, b2Body* block, bool hit);
  void OnDestroyBlockBody(b2Body* block, bool withEffect);
  void addBlockEffect(float x, float y);
  void removeAllItemBody();
  void removeAllBulletBody();

  // ---- items and power-ups (PlayItems.cpp)
  bool addItemBox(int kind, float x, float y, float halfWidth, float halfHeight);
  b2Body* addItemBoxBody(float x, float y, float halfWidth, float halfHeight);
  void addItemBoxAuto(float dt);
  void OnDestroyItemBody(b2Body* item, bool caught);
  // The drop rule of a destroyed block at (x, y), stage mode.
  void dropItemFromBlock(float x, float y);
  void setBallFire(bool on);
  void setBallFireExpired(float dt);
  void setBallSpeedRduce();
  void setBallSpeedRduceExpired(float dt);
  void setPaddleGun(bool on);
  void runPaddleGun(float dt);
  void setPaddleGunExpired(float dt);
  void shootPaddleGun();
  bool addBulletBox(float x, float y, float halfWidth, float halfHeight);
  b2Body* addBulletBoxBody(float x, float y, float halfWidth, float halfHeight);
  void setPaddleMagnet(bool on);
  void setPaddleMagnetBlink(float dt);
  void setPaddleMagnetExpired(float dt);

  // ---- state machine (PlayStateMachine.cpp)
  void checkGameStateChangeTimer(float dt);
  void checkGameSt();
  void changeGameSt(float dt);
  // Sets the state and raises the state-changed flag.
  void setGameState(GAME_ST state);
  void initGame();
  void resetGame();
  void stopGame();
  void continueGame();
  void setPaues(bool on);
  void onPause() override;
  void onResume() override;
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
  void showRevivalCountEffect(float seconds);
  bool OnClick_Pause(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                     bool inside);
  bool OnClick_gameover_continue_yes(engine::Ref* sender, engine::Touch* touch,
                                     tagCLICK_EVENT_ID id, int tag, bool inside);
  bool OnClick_gameover_continue_no(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id,
                                    int tag, bool inside);
  bool OnClick_playerresult_menu(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id,
                                 int tag, bool inside);
  bool OnClick_playerresult_retry(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id,
                                  int tag, bool inside);
  bool OnClick_playerresult_next(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id,
                                 int tag, bool inside);
  // The pause layer's quit confirmation.
  void OnClick_Quit_End();
  // The continue offer declined (its close button or the back key).
  void declineContinue(bool withClick);
  // Raises the game's stars to what the stage score has earned; never lowers them.
  void updateStars();

  // ---- layout and HUD (PlayLayout.cpp, PlayHud.cpp)
  void player_data_refresh();
  void showEffectLayer(int kind, int arg);
  bool onClick_GoShare(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                       bool inside);
  engine::Layer* getObjectLayer() const { return m_objectLayer; }
  engine::Layer* getBallLayer() const { return m_ballLayer; }
  engine::Node* getStartLayer() const { return m_startLayer; }
  engine::Node* getResultLayer() const { return m_resultLayer; }
  engine::Node* getContinueLayer() const { return m_continueLayer; }
  engine::Node* getWaitingLayer() const { return m_waitingLayer; }
  PauseLayer* getPauseLayer() const { return m_pauseLayer; }
  // Hides the start banner layer, the result panel, the continue panel and the waiting
  // layer.
  void hideOverlayPanels();
  // HUD and result panel parts, for the rules that touch them and the tests.
  engine::Sprite* getGaugeFill() const { return m_gaugeFill; }
  TiledSprite* getGaugeStar(int i) const { return i >= 0 && i < 3 ? m_gaugeStars[i] : nullptr; }
  engine::Sprite* getLifeIcon(int i) const { return i >= 0 && i < 3 ? m_lifeIcons[i] : nullptr; }
  engine::Label* getScoreLabel() const { return m_scoreLabel; }
  TiledSprite* getResultTitle() const { return m_resultTitle; }
  TouchSprite* getResultButton(int i) const;  // 0 share, 1 menu, 2 retry, 3 next
  engine::Node* getStageGroup() const { return m_stageGroup; }
  engine::Node* getSurvivalGroup() const { return m_survivalGroup; }
  engine::Sprite* getResultStar(int i) const {
    return i >= 0 && i < 3 ? m_resultStars[i] : nullptr;
  }
  engine::Sprite* getNewMarker() const { return m_newMarker; }

  // ---- review, achievements, leaderboards (PlayReview.cpp)
  void sendLeaderBoardScore(int kind);
  void sendSingleAchievement();
  void sendMultiAchievement();
  void onClick_GameReviewEnd();
  // Step 7 of a stage clear: the one-time review question.
  void showReviewPrompt();

  // ---- survival (PlaySurvival.cpp)
  void addBlockLine(int n);
  // The survival branch of the per-frame state check.
  void checkSurvivalLines();

  // ---- battle hooks (PlayBattleSeams.cpp): the battle fills these in.
  void sendMsg_TurnEnd(bool lost, int sequence, int kind, int column, int row, int hitPoints,
                       bool reliableOnly, bool ballLost);
  void removeAllOppBlock();

  // ---- access for the rules, the tests and the bot
  GameData* getGameData() const { return m_gameData; }
  b2World* getWorld() const { return m_world; }
  b2Fixture* getWallFixture() const { return m_wallFixture; }
  b2Body* getWallBody() const { return m_wallBody; }
  b2Body* getDeadLineBody() const { return m_deadLineBody; }
  b2Body* getPaddleBody() const { return m_paddleBody; }
  const PhysicsSettings& getPhysicsSettings() const { return m_settings; }
  float getStepAccumulator() const { return m_stepAccumulator; }
  void setStepFreeze(bool freeze) { m_stepFreeze = freeze ? 1 : 0; }
  bool isStepFreeze() const { return m_stepFreeze != 0; }
  void setDebugDraw(bool on) { m_debugDraw = on ? 1 : 0; }
  bool isDebugDraw() const { return m_debugDraw != 0; }

  BodyList& ballList() { return *m_ballList; }
  BodyList& blockList() { return *m_blockList; }
  BodyList& fixedBlockList() { return *m_fixedBlockList; }
  BodyList& itemList() { return *m_itemList; }
  BodyList& bulletList() { return *m_bulletList; }

  // The record of a body (through its sprite); null for bodies without one.
  template <typename Record>
  static Record* recordOf(const b2Body* body);
  static engine::Node* spriteOf(const b2Body* body);

 protected:
  PlayScene();
  ~PlayScene() override;

  void selvo_world_init();
  void selvo_world_destroy();

 private:
  friend class PauseLayer;

  void createFieldBoundaries();
  // Queues a body once (a body already in the queue is not added again).
  static void enqueueOnce(BodyList& queue, b2Body* body);

  // Layout builders (PlayLayout.cpp).
  void buildBackground();
  void buildHud();
  void buildStartLayer();
  void buildWaitingLayer();
  void buildResultPanel();
  void buildContinuePanel();

  PhysicsSettings m_settings;
  GameData* m_gameData = nullptr;
  b2World* m_world = nullptr;
  PhysicsDebugDraw* m_debugDrawer = nullptr;
  float m_stepAccumulator = 0;
  uint8_t m_stepFreeze = 0;
  uint8_t m_debugDraw = 0;
  // Stage mode: seconds of play since a block was last destroyed.
  float m_idleItemTime = 0;
  // Set once the scene is leaving for another screen.
  bool m_leaving = false;
  // The battle layout index the first player chose.
  int m_layoutIndex = 0;

  b2Body* m_wallBody = nullptr;
  b2Fixture* m_wallFixture = nullptr;
  b2Body* m_deadLineBody = nullptr;
  b2Body* m_paddleBody = nullptr;

  std::unique_ptr<BodyList> m_ballList;
  std::unique_ptr<BodyList> m_ballRemoveList;
  std::unique_ptr<BodyList> m_blockList;
  std::unique_ptr<BodyList> m_blockRemoveList;
  std::unique_ptr<BodyList> m_fixedBlockList;
  std::unique_ptr<BodyList> m_fixedBlockRemoveList;
  std::unique_ptr<BodyList> m_itemList;
  std::unique_ptr<BodyList> m_itemFallList;
  std::unique_ptr<BodyList> m_itemCatchList;
  std::unique_ptr<BodyList> m_bulletList;
  std::unique_ptr<BodyList> m_bulletRemoveList;

  // The last touch positions: began, moved, ended (points).
  engine::Vec2 m_touchBegan;
  engine::Vec2 m_touchMoved;
  engine::Vec2 m_touchEnded;

  // Layers, children of the scene in drawing order.
  engine::Layer* m_backgroundLayer = nullptr;
  engine::Layer* m_buttonLayer = nullptr;
  engine::Layer* m_objectLayer = nullptr;
  engine::Layer* m_ballLayer = nullptr;
  engine::LayerColor* m_startLayer = nullptr;
  engine::LayerColor* m_waitingLayer = nullptr;
  engine::LayerColor* m_resultLayer = nullptr;
  engine::Layer* m_stageGroup = nullptr;
  engine::Layer* m_survivalGroup = nullptr;
  engine::Layer* m_continueLayer = nullptr;
  PauseLayer* m_pauseLayer = nullptr;

  // HUD.
  engine::Sprite* m_topBar = nullptr;
  engine::Sprite* m_hudPlate = nullptr;
  TouchSprite* m_pauseButton = nullptr;
  engine::Label* m_stageNumberLabel = nullptr;
  engine::Sprite* m_lifeIcons[3] = {};
  engine::Sprite* m_gaugeFrame = nullptr;
  engine::Sprite* m_gaugeFill = nullptr;
  TiledSprite* m_gaugeStars[3] = {};
  engine::Label* m_scoreLabel = nullptr;
  engine::Label* m_bestLabel = nullptr;

  // Start banner and result panel.
  engine::Sprite* m_startBanner = nullptr;
  engine::Sprite* m_loadingSpinner = nullptr;
  TiledSprite* m_resultTitle = nullptr;
  TouchSprite* m_shareButton = nullptr;
  TouchSprite* m_menuButton = nullptr;
  TouchSprite* m_retryButton = nullptr;
  TouchSprite* m_nextButton = nullptr;
  engine::Label* m_resultScoreLabel = nullptr;
  engine::Sprite* m_resultStarSlots[3] = {};
  engine::Sprite* m_resultStars[3] = {};
  engine::Label* m_resultBestLabel = nullptr;
  engine::Sprite* m_newMarker = nullptr;
  engine::Label* m_resultSurvivalScoreLabel = nullptr;
};

template <typename Record>
Record* PlayScene::recordOf(const b2Body* body) {
  engine::Node* sprite = spriteOf(body);
  return sprite ? static_cast<Record*>(sprite->getUserData()) : nullptr;
}

}  // namespace selvo
