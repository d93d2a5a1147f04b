// The main menu: survival and stage modes, the battle entry with sign-in, the sliding
// side panel of play-game functions, the option panel, the quit question and the
// cross-promotion popups. Listens to the play-game service while it is the title.
// Owned by the node tree; registered with the application manager from scene() until
// its exit transition starts.
#pragma once

#include <cstdint>
#include <string>

#include "battle/KvPlayGameListener.h"
#include "engine/base/Geometry.h"
#include "ui/ClickEvent.h"
#include "ui/KvLayer.h"

namespace engine {
class Label;
class Scale9Sprite;
class Scene;
class Touch;
}  // namespace engine

class TouchSprite;

namespace selvo {

class TitleScene : public KvLayer, public KvPlayGameListener {
 public:
  // What a sign-in started by a button does once it succeeds.
  enum PendingAction {
    kPendingNone = -1,
    kPendingBattle = 0,
    kPendingAchievements = 1,
    kPendingLeaderboards = 2
  };

  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kTouchLockSeconds = 3.0f;
  static constexpr float kSideSlideSeconds = 0.25f;
  static constexpr float kSideSettleSeconds = 0.01f;
  static constexpr float kSideOpenX = 131;
  static constexpr float kSideParkedX = 480;
  static constexpr float kSideY = 60;
  static constexpr float kDragDamping = 0.3f;
  static constexpr float kDragFollowOffset = 21;
  static constexpr float kFlickDistance = 70;
  static constexpr int64_t kFlickMaxMs = 499;
  static constexpr const char* kVersionText = "Ver 1.4.9";
  static constexpr const char* kBuildMark = "GG";

  static engine::Scene* scene();
  static TitleScene* create();
  bool init() override;

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

  // Main buttons.
  bool onClick_Single1(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_Single2(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_MultiPlayer(engine::Ref* sender, engine::Touch*, tagCLICK_EVENT_ID id, int,
                           bool inside);
  bool onClick_GameLeader(engine::Ref* sender, engine::Touch*, tagCLICK_EVENT_ID id, int,
                          bool inside);
  bool onClick_GameAchiv(engine::Ref* sender, engine::Touch*, tagCLICK_EVENT_ID id, int,
                         bool inside);
  bool onClick_Back(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_Option(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_More(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_Gplus(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_GoShare(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_GoFaceUrl(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_GoYoutube(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);

  // Side panel.
  bool onClick_GplusBlackBack(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_GplusBack(engine::Ref*, engine::Touch* touch, tagCLICK_EVENT_ID id, int,
                         bool inside);
  bool onClick_Invite(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_InviteView(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_GooLogin(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_GooLogout(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  void showGplus();
  void hideGplus();
  // Shows the side items for the sign-in state, then input on unless a modal is up.
  void checkGoogleLogin();
  void OnClick_GooLogin_End();

  // Option panel.
  bool onClick_OptionExit(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_Sound(engine::Ref* sender, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_GameReview(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  bool onClick_OptionGoFaceUrl(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                               bool inside);
  bool onClick_Gdpr(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);
  void showOption();
  void hideOption();

  // The back key and the quit question (TitleBackKey.cpp).
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
  void showQuitQuestion();
  void OnClick_Quit_End();
  void OnClick_Quit_Cancel();
  bool onClick_MoreQuit(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside);

  // Version check, invitations and cross promotion.
  void checkVarVersion();
  // True when an invitation is being acknowledged.
  bool checkGoogleInvite();
  void checkPopUpProcess();
  void cross_ok();
  void cross_close();

  // Play-game events.
  void onLoginSuccess() override;
  void onLoginFail() override;
  void onLogoutSuccess() override;
  void onLogoutFail() override;
  void onInvited() override;
  void onError(std::string message) override;
  // The opponent's battle record: the match starts (TitleMatch.cpp).
  void onMessage(std::string text) override;
  // The room's reports of a lost room or a departed opponent.
  void onSetData(std::string text) override;

  void changeTouchEnable(float dt);

  bool isSideOpen() const { return m_sideOpen; }
  bool isSideMoving() const { return m_sideMoving; }
  bool isOptionShown() const { return m_optionShown; }
  bool isQuitShown() const { return m_quitShown; }
  bool isTitleRunning() const { return m_titleRunning; }
  bool isBattleOpening() const { return m_battleOpening; }
  int getPendingAction() const { return m_pendingAction; }
  bool isSignInPending() const { return m_signInPending; }
  TouchSprite* getSidePanel() const { return m_sidePanel; }
  TouchSprite* getSoundOnButton() const { return m_soundOn; }
  TouchSprite* getSoundOffButton() const { return m_soundOff; }
  TouchSprite* getSocialButton() const { return m_socialButton; }
  TouchSprite* getVideoButton() const { return m_videoButton; }
  TouchSprite* getGdprButton() const { return m_gdprButton; }
  engine::Label* getVersionLabel() const { return m_versionLabel; }

 protected:
  TitleScene() = default;
  ~TitleScene() override;

 private:
  enum SideItem {
    kSideBattle,
    kSideAchievements,
    kSideLeaderboards,
    kSideInvite,
    kSideInvitations,
    kSideSignIn,
    kSideSignOut,
    kSideItemCount
  };

  void buildMainButtons(engine::Node* bar);
  void buildSidePanel();
  void buildOptionPanel();
  void setUpCrossSlot();

  // Guards of the handler groups.
  bool mainGuard() const;
  bool menuGuard() const;
  bool optionGuard() const;
  bool sideGuard() const;

  bool signedIn() const;
  void sendCommand(const char* command) const;
  // Input off now, back on after kTouchLockSeconds.
  void lockTouchForRequest();
  void startSignIn(int pendingAction);
  void openMoreGames();
  void openSocialPage();
  void showPlusButton(bool show) const;
  void showPopupWithOk(const std::string& text);
  // The opponent's "sendsavedata" by its protocol version.
  void startMatch(int win, int lose, const std::string& country);
  void refuseNewerProtocol();
  void onSideSlideInDone();
  void onSideSlideOutDone();
  void snapSidePanel();
  void advanceCrossIndex(int index, int count);
  bool isSideItem(engine::Ref* sender, SideItem item) const;

  TouchSprite* m_dimBack = nullptr;
  TouchSprite* m_sidePanel = nullptr;
  TouchSprite* m_sideItems[kSideItemCount] = {};
  engine::Scale9Sprite* m_optionPanel = nullptr;
  TouchSprite* m_soundOn = nullptr;
  TouchSprite* m_soundOff = nullptr;
  TouchSprite* m_gdprButton = nullptr;
  TouchSprite* m_socialButton = nullptr;
  TouchSprite* m_videoButton = nullptr;
  engine::Label* m_versionLabel = nullptr;

  bool m_sideOpen = false;
  bool m_sideMoving = false;
  bool m_optionShown = false;
  bool m_quitShown = false;
  bool m_titleRunning = false;
  // In the application manager's listener list.
  bool m_registered = false;
  int m_pendingAction = kPendingNone;
  bool m_signInPending = false;
  // The battle scene is on its way; later records of the opponent change nothing here.
  bool m_battleOpening = false;
  engine::Vec2 m_dragStart;
  engine::Vec2 m_dragEnd;
  int64_t m_dragStartMs = 0;
  int64_t m_dragEndMs = 0;
};

}  // namespace selvo
