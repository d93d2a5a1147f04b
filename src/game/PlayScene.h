// The play scene: one Box2D world on which every mode of the game runs (0 survival,
// 1 stage, 2 battle). It owns the world, the debug drawer, the lists of bodies, the game
// data record and the pause layer; the screen's layers and HUD are its children. Each
// body's user data is its sprite, each sprite's user data its record (PlayRecords.h).
// Contact callbacks only queue bodies; StepEnd removes them between world steps.
//
// Every tuning value is in PlayTuning.h. The class is split by concern over several files:
// PlayScene.cpp (life of the scene), PlayWorld.cpp (world and fixed step), PlayBodies.cpp
// (sprites and records hung on bodies and destroyed with them), PlayBallPaddle.cpp,
// PlayBallBounces.cpp (the ball off the paddle, walls and fixed blocks), PlayBallCourse.cpp
// (the ball kept in play: speed bounds, no flat flight, loops, the last blocks, balls left
// inside blocks), PlayBlocks.cpp,
// PlayBlockHits.cpp (hits, breaks and scores), PlayContacts.cpp (what a touch means, and
// the removals after a step), PlayItems.cpp, PlayItemDrops.cpp (which item a block drops),
// PlayPowerUps.cpp, PlayStateMachine.cpp, StageStars.cpp (when a stage earns its stars),
// PlayStageClear.cpp (what a cleared stage saves), PlayLayout.cpp, PlayHud.cpp,
// PlayReview.cpp, PlaySurvivalWall.cpp (when the survival wall moves), and the battle:
// PlayBattleMessages.cpp, PlayBattleMirror.cpp (the opponent's half), PlayBattleHealth.cpp
// (ping, give-up, rematch, room events), PlayBattleCourse.cpp (set-up, result, counting)
// and PlayBattleHud.cpp.
#pragma once

#include <box2d/box2d.h>

#include <cassert>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "battle/KvPlayGameListener.h"
#include "game/GameState.h"
#include "game/PhysicsDebugDraw.h"
#include "game/PlayRecords.h"
#include "game/PlayTuning.h"
#include "ui/ClickEvent.h"
#include "ui/KvLayer.h"

namespace Json {
class Value;
}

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
  int velocityIterations = kVelocityIterations;
  int positionIterations = kPositionIterations;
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
  // 0 survival, 1 stage, 2 battle; set through the one door into a game (PlayEntry.h).
  static int m_gamemode;
  // 0-based stage index in stage mode; a cleared stage moves it on to the next one.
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
  // Runs the world steps that dt holds, then syncs the sprites and checks the rules.
  void Step(float dt);
  // After each world step: destroys what the contacts queued.
  virtual void StepEnd();
  // Puts the sprites of the paddle, balls, items and bullets on their bodies.
  virtual void syncBodyPos(float dt);
  // The per-frame rules: a lost last ball, a cleared stage, the survival wall.
  virtual void checkPhysicsState();
  // Draws the screen, then (with the debug switch) the world's shapes over it.
  void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform,
             uint32_t parentFlags) override;

  // ---- ball and paddle (PlayBallPaddle.cpp)
  // A held ball of radius r centred kSpawnShiftX right of x.
  bool addBall(float x, float y, float r);
  b2Body* addBallBody(float x, float y, float r);
  bool addPaddle(float x, float y, float halfWidth, float halfHeight);
  b2Body* addPaddleBody(float x, float y, float halfWidth, float halfHeight);
  // The big and small paddle items (normal again after a while).
  void setPaddleSize(PADDLEDATA_SIZE size);
  void setPaddleSizeExpired(float dt);
  // Moves the paddle (and the balls it holds) to x; the paddle keeps its row.
  void setPaddlePos(float x, float y);
  // The paddle back to its normal size and home, without power-ups or combo.
  void initPaddleData();
  // The finger's touch phases: began and moved steer the paddle, ended launches.
  void movePaddlePos(tagCLICK_EVENT_ID id, float x, float y);
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesCancelled(const std::vector<engine::Touch*>& touches,
                          engine::Event* event) override;
  // Launches the held ball (or all of them), steered by the paddle or at random.
  void setBallStart(bool all, bool random);
  // The timer that launches a ball the player has not launched.
  void setBallAutoStart(float dt);
  // The three-balls item: up to three balls, the new ones launched at random.
  void addBall2();
  // A turn's time ran out: the ball speeds up.
  void setTimeOver();
  void removeAllBallBody();
  // The highest ball speed of the current mode and stage, m/s.
  float ballSpeedCap() const;

  // ---- the ball's course (PlayBallCourse.cpp)
  // After every world step: each flying ball is kept within the speed floor and cap and
  // off the flat, put back out of a solid block it was left inside, and timed since its
  // last useful hit.
  void keepBallsInPlay();
  // The rules of a ball leaving other (a wall, a block, a fixed block or the paddle):
  // the speed, the paddle's steering, the block hit, then the course rules.
  void applyBounceRules(b2Body* ball, b2Body* other, uint16_t otherCategory);
  // The ball touched a breakable block or the paddle: it is in ordinary play again.
  void noteUsefulHit(b2Body* ball);
  // Fire has ended: a block a ball is inside burns with it rather than closing around it.
  void burnBlocksUnderBalls();
  // The survival wall came down by metres: a flying ball it came down onto goes down with it.
  void pushBallsAheadOfWall(float metres);
  // Whether a ball is a fire ball now: new blocks are then made open to it.
  bool isFireOn() const;

  // ---- stage data and blocks (PlayBlocks.cpp)
  // Builds stage stageIndex of the stage file (or the built-in stage): true when from the file.
  bool loadStageData(int stageIndex);
  void setBlock(const StageData& data);
  // Builds battle layout layoutIndex (0..9).
  void setBlockFull(int layoutIndex);
  bool addBlockBox(int code, int hitPoints, int column, int row, float halfWidth, float halfHeight);
  bool addFixedBlockBox(int code, int hitPoints, int column, int row, float halfWidth,
                        float halfHeight);
  b2Body* addBlockBoxBody(float x, float y, float halfWidth, float halfHeight);
  b2Body* addFixedBlockBoxBody(float x, float y, float halfWidth, float halfHeight);
  void removeBlockBody(b2Body* body, bool withEffect);
  void removeAllBlockBody();
  void removeAllFixedBlockBody();

  // ---- contacts (PlayContacts.cpp, PlayBallBounces.cpp, PlayBlockHits.cpp)
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact*, const b2Manifold*) override {}
  void PostSolve(b2Contact*, const b2ContactImpulse*) override {}
  void onBlockBodyCollide(b2Body* ball, b2Body* block);
  // A ball's hit on a block, as a fire ball's (the block breaks at once) or not.
  void hitBlock(b2Body* ball, b2Body* block, bool fire);
  void onPaddleBodyCollide(b2Body* ball, b2Body* paddle);
  void onFixedBlockBodyCollide(b2Body* ball, b2Body* fixedBlock);
  void onBulletBodyCollide(b2Body* bullet, b2Body* block, bool hit);
  // A ball leaving a wall (or a fixed block): angles that would keep it flat or vertical
  // are straightened.
  void onWallBodyCollide(b2Body* ball);
  // A block is going: its burst and score (withEffect), and the item it may drop.
  void OnDestroyBlockBody(b2Body* block, bool withEffect);
  // The burst where a block broke.
  void addBlockEffect(float x, float y);
  void removeAllItemBody();
  void removeAllBulletBody();

  // ---- items and power-ups (PlayItems.cpp, PlayItemDrops.cpp, PlayPowerUps.cpp)
  // kind: an ItemKind (PlayTuning.h) as its number.
  bool addItemBox(int kind, float x, float y, float halfWidth, float halfHeight);
  b2Body* addItemBoxBody(float x, float y, float halfWidth, float halfHeight);
  // The idle drop of stage mode: an item from under the HUD.
  void addItemBoxAuto(float dt);
  // An item box is going; caught by the paddle, it gives its power-up.
  void OnDestroyItemBody(b2Body* item, bool caught);
  // The drop rule of a destroyed block at (x, y), stage mode.
  void dropItemFromBlock(float x, float y);
  void setBallFire(bool on);
  void setBallFireExpired(float dt);
  // The slow-ball item: the ball speed lowered for a while.
  void setBallSpeedRduce();
  void setBallSpeedRduceExpired(float dt);
  void setPaddleGun(bool on);
  // The gun's volley timer.
  void runPaddleGun(float dt);
  void setPaddleGunExpired(float dt);
  void shootPaddleGun();
  bool addBulletBox(float x, float y, float halfWidth, float halfHeight);
  b2Body* addBulletBoxBody(float x, float y, float halfWidth, float halfHeight);
  void setPaddleMagnet(bool on);
  void setPaddleMagnetBlink(float dt);
  void setPaddleMagnetExpired(float dt);

  // ---- state machine (PlayStateMachine.cpp, StageStars.cpp, PlayStageClear.cpp)
  // The poll that runs checkGameSt when a state change was flagged.
  void checkGameStateChangeTimer(float dt);
  // Acts on the state just entered (banners, timers, results).
  void checkGameSt();
  // The timer that moves on from a waiting state (start banner, revival, end).
  void changeGameSt(float dt);
  // Sets the state and raises the state-changed flag.
  void setGameState(GAME_ST state);
  // The game data of a new scene.
  void initGame();
  // A new game on the same scene (retry, next stage, rematch): fresh data, ball and blocks.
  void resetGame();
  // Empties the field and stops the game's timers.
  void stopGame();
  // A new ball on the paddle after a lost one (or an accepted continue).
  void continueGame();
  // Pauses (with the pause layer) or resumes the game.
  void setPaues(bool on);
  void onPause() override;
  void onResume() override;
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
  // The battle's 3-2-1 count over a new ball.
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
  // The stage index of the game being played, whatever a clear moved m_stageIdx to.
  int playedStageIndex() const { return m_playedStageIndex; }

  // ---- layout and HUD (PlayLayout.cpp, PlayHud.cpp)
  // Refreshes the HUD: scores, the star gauge and the spare lives.
  void player_data_refresh();
  // Shows one panel; kind is an EffectLayerKind (PlayTuning.h).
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
  // The level the battle's signal indicator shows, 0..4.
  int getSignalLevel() const { return m_signalLevel; }

  // ---- review, achievements, leaderboards (PlayReview.cpp)
  // kind is a LeaderBoardKind (PlayTuning.h).
  void sendLeaderBoardScore(int kind);
  // Unlocks the single-mode achievements the saved counters have reached.
  void sendSingleAchievement();
  // The same for the battle's win counts.
  void sendMultiAchievement();
  // The review question's OK: nothing more to do (it was marked as asked when shown).
  void onClick_GameReviewEnd();
  // After a stage clear: the one-time review question.
  void showReviewPrompt();

  // ---- survival (PlaySurvivalWall.cpp)
  // Moves the wall down by the rows n blocks need, then fills them.
  void addBlockLine(int n);
  // The survival branch of the per-frame state check: when the wall moves, and the end
  // once blocks come too low.
  void checkSurvivalLines();

  // ---- battle messages (PlayBattleMessages.cpp): what the two sides send each other.
  // The set-up message "msg_main_init" of the first player, with the layout index.
  void sendMsg_initGame(int layoutIndex);
  // The other side's answer "msg_main_init_ack".
  void sendMsg_initGameEnd();
  // The play report "msg_main_trunend": tick is the sender's 0.1 s tick; kind 0 reports a
  // block (column, row, hit points left), kind 1 the ball; ballMoving: the ball is in
  // flight; ballLost: it has just been lost.
  void sendMsg_TurnEnd(bool reliable, int tick, int kind, int column, int row, int hitPoints,
                       bool ballMoving, bool ballLost);
  void sendMsg_TurnEnd_ACk();
  // "msg_main_end": this side cleared its blocks first.
  void sendMsg_GameEnd(int result);
  void sendMsg_Pause();
  void sendMsg_Resume();
  void sendMsg_TimeOver();
  // Every in-room message of the opponent, dispatched by its "command".
  void onMessage(std::string text) override;

  // ---- opponent mirror (PlayBattleMirror.cpp): the opponent's paddle, ball and blocks as
  // sprites without bodies, turned by 180 degrees into the upper half.
  bool addOppBar(float x, float y, float halfWidth, float halfHeight);
  bool addOppBall(float x, float y, float radius);
  bool addOppBlockBox(int code, int hitPoints, int column, int row, float halfWidth,
                      float halfHeight);
  // The opponent's block at (column, row) now has hitPoints (0: it is gone).
  void changeOppBlockBox(int column, int row, int hitPoints);
  void removeAllOppBlockBox();
  // The buffer consumer: one buffered position report applied per 0.1 s tick.
  void syncBodyPos_OppBuffer();
  // The waiting layer's timer: hidden for a moment in a long silence.
  void hideWaitingLayer(float dt);
  // Rewrites the battle HUD's four win and lose counts from the two player records.
  void batttle_winlose_reset();
  // The mirror and the battle HUD, for the tests.
  engine::Node* getOppBar() const { return m_oppBar; }
  engine::Sprite* getOppBall() const { return m_oppBall; }
  const std::list<engine::Sprite*>& getOppBlocks() const { return m_oppBlocks; }
  std::size_t getOppMessageCount() const { return m_oppMessages.size(); }
  int getTick() const { return m_tick; }
  int getLastAppliedTick() const { return m_lastAppliedTick; }
  bool isBufferStarted() const { return m_bufferStarted; }
  // 0 my wins, 1 the opponent's wins, 2 my losses, 3 the opponent's losses.
  engine::Label* getCountLabel(int i) const { return i >= 0 && i < 4 ? m_countLabels[i] : nullptr; }
  engine::Label* getOppNameLabel() const { return m_oppNameLabel; }
  engine::Label* getMyNameLabel() const { return m_myNameLabel; }
  TiledSprite* getSignalIndicator() const { return m_signalIndicator; }

  // ---- connection health, give-up and rematch (PlayBattleHealth.cpp)
  // The ping timer, every 5 s.
  void pingTick(float dt);
  void sendPingMessage();
  void sendPingAckMessage();
  // "pingack" received: the signal level from the measured delay.
  void receivePingAck();
  // "msg_main_resume" received: the pause ends as the pause layer would end it.
  void resumeFromOpponent();
  void onPingErrorEndYesClicked();
  void onPingErrorEndNoClicked();
  // "msg_main_giveup".
  void sendGiveup();
  // The opponent gave up (or, with the result shown, sends this side back to the title).
  void setGiveup(bool on);
  // "msg_main_retry".
  void sendRetry();
  // The opponent asked for a rematch.
  void setOppRetry(bool on);
  // Waits, every 0.1 s, until both sides asked for the rematch of an ended game.
  void setOppRetryCheckTimer(float dt);
  // The room events of the host ("disconroom", "oppout", "myoutend").
  void onSetData(std::string text) override;
  void onError(std::string message) override;
  void onErrorEndClicked();
  // An invitation came in while playing: no exit ad when the scene leaves.
  void onInvited() override;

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

  // The record of a body (through its sprite); null for bodies without one, or with a
  // record of another kind (a fault: Debug builds stop on it).
  template <typename Record>
  static Record* recordOf(const b2Body* body);
  static engine::Node* spriteOf(const b2Body* body);

 protected:
  PlayScene();
  ~PlayScene() override;

  // Creates the world, its boundaries, lists, ball, paddle and the mode's blocks.
  void selvo_world_init();
  void selvo_world_destroy();

 private:
  friend class PauseLayer;

  void createFieldBoundaries();
  // Queues a body once (a body already in the queue is not added again).
  static void enqueueOnce(BodyList& queue, b2Body* body);

  // Bodies with their sprites and records (PlayBodies.cpp).
  // The layer the field's sprites go to (the scene itself before the layers exist).
  engine::Node* fieldLayer();
  // Hangs sprite on body and record on sprite, and adds the sprite to layer. Without a
  // sprite the body is taken out of its list (if any) and destroyed: false.
  bool attachSprite(b2Body* body, BodyList* list, engine::Node* sprite,
                    std::unique_ptr<BodyRecord> record, engine::Node* layer);
  // Destroys body together with its sprite and record.
  void destroyBody(b2Body* body);

  // Power-ups off and the field emptied of balls, items and bullets: the end of a game.
  void clearField();
  // Builds the mode's blocks: the survival wall, the stage, or (first player) a random
  // battle layout.
  void buildModeBlocks();
  // The start record's first-player flag; false without a record.
  static bool isFirstPlayer();
  // Saves what the cleared stage earned and moves m_stageIdx on (PlayStageClear.cpp).
  void saveStageClear();
  // A hit lowered the block's hit points: cracks it, or breaks it once (queued and
  // counted). True when this hit broke it.
  bool finishBlockHit(b2Body* block, BLOCKDATA& record);

  // The course rules of one bounce (PlayBallCourse.cpp): the loop detector on walls and
  // fixed blocks, the anti-stall lean on walls and the paddle, and the vertical share.
  void followBounce(b2Body* ball, b2Body* other, uint16_t otherCategory);
  // Sends a looping ball at the nearest breakable block it can reach, else at the paddle,
  // else turns it; normal is the face it leaves.
  void steerOutOfLoop(b2Body* ball, BALLDATA& record, const b2Vec2& normal);
  // Stage mode's anti-stall: a bounce off normal leans towards the last blocks.
  void leanTowardsLastBlocks(b2Body* ball, const b2Vec2& normal);
  // The face of other that ball leaves, pointing towards the ball.
  b2Vec2 surfaceNormal(const b2Body* ball, const b2Body* other) const;
  // A direction from ball that leaves normal and reaches a breakable block (the nearest
  // such first), or, with toPaddle, the paddle; false when none is open.
  bool findOpenAim(const b2Body* ball, const b2Vec2& normal, bool toPaddle, b2Vec2* aim) const;
  // A direction from ball that leaves normal for a point on a wall or a fixed block from
  // which one of the last blocks is open (a bank shot), the least turn from its course
  // first.
  bool findBankAim(const b2Body* ball, const b2Vec2& normal, b2Vec2* aim) const;
  // Puts a ball found deeper than the limit inside a solid block back out of it.
  void freeFromBlocks(b2Body* ball);

  // The play reports of the field's events (PlayBattleMessages.cpp).
  void reportBlockHit(const BLOCKDATA& block, int hitPointsLeft);
  void reportFixedBlockHit(const BLOCKDATA& block);
  void reportBallLost();
  void reportNewBall();
  // The position report of each 0.1 s tick of play.
  void reportTick();
  // The receipts of the opponent's set-up (withLayout: the first player's, which names the
  // layout), play report and game end (PlayBattleMessages.cpp).
  void receiveSetup(const Json::Value& message, bool withLayout);
  void receivePlayReport(const Json::Value& message, const std::string& text);
  void receiveGameEnd();
  // The opponent's paddle and ball put at once where a report in the opponent's own
  // screen coordinates places them, the ball shown or hidden (PlayBattleMirror.cpp).
  void placeOppSprites(float paddleX, float ballX, float ballY, bool ballShown);

  // Battle parts of the game's course (PlayBattleCourse.cpp): the set-up at state 0, the
  // result at state 14 with its counting, giving up, leaving the match.
  void battleStateInit();
  void battleResult();
  // A decided battle game into the save record and both copies of my record, saved and
  // handed to the cloud save.
  void countBattleOutcome(bool win);
  // The local player gives up a running game (background, the pause layer's retry).
  void giveUpRunningGame();
  // Back to the title with a fade, once (the leaving flag); PlayStateMachine.cpp.
  void leaveToTitle(float fadeSeconds);
  // Tells the host to leave the room.
  static void requestLeaveMatch();
  // A room message without fields, sent reliably (PlayBattleHealth.cpp).
  static void sendRoomCommand(const char* command);
  // Both sides asked for a rematch: a new game on the same scene (PlayBattleHealth.cpp).
  void startRematch();
  // The battle HUD: names, flags, backdrops, counts, signal indicator (PlayBattleHud.cpp).
  void buildBattleHud();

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
  // Seconds of flight since any block was hit (the anti-stall's clock).
  float m_sinceBlockHit = 0;
  // Set once the scene is leaving for another screen.
  bool m_leaving = false;
  // The battle layout index the first player chose.
  int m_layoutIndex = 0;
  // The stage index of the game on the field: m_stageIdx when the scene was made, then
  // what loadStageData last built.
  int m_playedStageIndex = 0;
  // The sender's tick of the play reports: 0.1 s ticks counted by this side in a battle
  // game in state 5 or 7; never reset by a rematch.
  int m_tick = 0;

  // Opponent mirror.
  engine::Node* m_oppBar = nullptr;
  engine::Sprite* m_oppBall = nullptr;
  std::list<engine::Sprite*> m_oppBlocks;
  // Raw texts of the opponent's position reports not yet applied.
  std::list<std::string> m_oppMessages;
  int m_lastAppliedTick = 0;
  bool m_bufferStarted = false;
  int m_emptyTicks = 0;
  float m_tickAccumulator = 0;

  // Connection health.
  bool m_ackReceived = true;
  int m_unansweredPings = 0;
  int m_signalLevel = 4;
  int64_t m_pingSentAt = 0;
  bool m_myLeaveDone = false;
  bool m_oppLeft = false;

  // Battle HUD.
  TiledSprite* m_signalIndicator = nullptr;
  engine::Label* m_myNameLabel = nullptr;
  engine::Label* m_oppNameLabel = nullptr;
  // My wins, the opponent's wins, my losses, the opponent's losses.
  engine::Label* m_countLabels[4] = {};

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
  auto* record = sprite ? static_cast<BodyRecord*>(sprite->getUserData()) : nullptr;
  if (!record) return nullptr;
  assert(record->recordKind == Record::kRecordKind);
  return record->recordKind == Record::kRecordKind ? static_cast<Record*>(record) : nullptr;
}

}  // namespace selvo
