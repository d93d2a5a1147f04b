// The title's side of the play-game service: sign-in and sign-out, the battle request,
// invitations, the action a sign-in was started for, and the service's reports.
#include "battle/KvPlayGameMessage.h"
#include "core/AppManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "host/HostCalls.h"
#include "screens/TitleScene.h"
#include "ui/PopLayer.h"

namespace selvo {

namespace {

// The screen name, the action and the value 1 are the same for each report from this file; only
// the menu and the label vary.
void trackMenu(const char* menu, const char* label) {
  host::sendTrackerInfo("TITLE", menu, "SELECT", label, 1);
}

void clickSound() { AppManager::sharedAppManager()->playSoundEffect("BTN_CLICK"); }

// The title acts on the service's reports only while it is the title.
bool titleActive() { return AppManager::sharedAppManager()->titleActive; }

}  // namespace

// The timer runs changeTouchEnable once after kTouchLockSeconds, so the title becomes usable again
// even if the service never answers. An answer that reaches checkGoogleLogin can lift the lock
// earlier.
void TitleScene::lockTouchForRequest() {
  setInputEnabled(false);
  engine::Director::getInstance()->getScheduler()->schedule(
      schedule_selector(TitleScene::changeTouchEnable), this, 0, 0, kTouchLockSeconds, false);
}

void TitleScene::changeTouchEnable(float) {
  // A popup that came up meanwhile keeps the screen beneath it switched off.
  if (!isUpLayerExistAndModal()) setInputEnabled(true);
}

// Remembers what the player wanted, so that onLoginSuccess can carry it out. The plain sign-in
// button calls OnClick_GooLogin_End directly and so leaves no follow-up behind.
void TitleScene::startSignIn(int pendingAction) {
  m_pendingAction = pendingAction;
  OnClick_GooLogin_End();
  m_signInPending = true;
}

void TitleScene::OnClick_GooLogin_End() {
  host::hideMidAd();
  host::showAd(0);
  lockTouchForRequest();
  sendCommand("googlelogin");
  showPlusButton(true);
}

bool TitleScene::onClick_MultiPlayer(engine::Ref* sender, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                     bool inside) {
  if (!mainGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  // The main button and the side item share this handler; the sender decides only which label is
  // tracked.
  if (isSideItem(sender, kSideBattle))
    trackMenu("SIDEBAR", "SIDE_MULTIPLAY");
  else
    trackMenu("MAINMENU", "MAIN_MULTIPLAY");
  clickSound();
  if (signedIn()) {
    lockTouchForRequest();
    sendCommand("startmatch");
  } else {
    // The match is not lost: onLoginSuccess sends the same "startmatch" once the sign-in has
    // succeeded.
    startSignIn(kPendingBattle);
  }
  return true;
}

bool TitleScene::onClick_GooLogin(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                  bool inside) {
  if (!sideGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  trackMenu("MAINMENU", "GPLOGIN");
  clickSound();
  OnClick_GooLogin_End();
  return true;
}

bool TitleScene::onClick_GooLogout(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                   bool inside) {
  if (!sideGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  trackMenu("MAINMENU", "GPLOGOUT");
  clickSound();
  // The lock ends with the sign-out report, success or failure, as both lead to checkGoogleLogin,
  // or else with the timer.
  lockTouchForRequest();
  sendCommand("googlelogout");
  return true;
}

bool TitleScene::onClick_Invite(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                bool inside) {
  if (!sideGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  if (signedIn()) {
    trackMenu("SIDEBAR", "INVITEFRIEND");
    sendCommand("googleinvite");
  } else {
    // With kPendingNone the sign-in is not followed by the invitation; the player has to press the
    // item again.
    startSignIn(kPendingNone);
  }
  return true;
}

bool TitleScene::onClick_InviteView(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                    bool inside) {
  if (!sideGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  if (signedIn()) {
    trackMenu("SIDEBAR", "INVITATION");
    sendCommand("googleinviteview");
  } else {
    startSignIn(kPendingNone);
  }
  return true;
}

// Acknowledges at most one invitation per call, the one that came with the login first. Each flag
// is cleared before its command goes out, so the same invitation is not acknowledged twice; if
// both are set, the second waits for the next call.
bool TitleScene::checkGoogleInvite() {
  AppManager* app = AppManager::sharedAppManager();
  if (app->loginInvited) {
    app->loginInvited = false;
    sendCommand("gcminviteedok");
    return true;
  }
  if (app->inviteReceived) {
    app->inviteReceived = false;
    sendCommand("googleinviteedok");
    return true;
  }
  return false;
}

void TitleScene::onLoginSuccess() {
  if (!titleActive()) return;
  // Has to come before the switch below: it turns input on, and would undo the lock taken for a
  // pending battle if it ran afterwards.
  checkGoogleLogin();
  // A success report that no button of ours asked for only refreshes the side items.
  if (m_signInPending && signedIn()) {
    switch (m_pendingAction) {
      case kPendingLeaderboards: sendCommand("googleleaderboard"); break;
      case kPendingAchievements: sendCommand("googleachivement"); break;
      case kPendingBattle:
        lockTouchForRequest();
        sendCommand("startmatch");
        break;
      default: break;
    }
  }
  // Cleared whether or not an action was run, so a later sign-in cannot repeat it.
  m_signInPending = false;
  m_pendingAction = kPendingNone;
}

// Dropping the pending action here keeps a battle asked for before the failure from starting after
// some later, unrelated sign-in.
void TitleScene::onLoginFail() {
  if (!titleActive()) return;
  checkGoogleLogin();
  if (!m_signInPending) return;
  m_signInPending = false;
  m_pendingAction = kPendingNone;
}

void TitleScene::onLogoutSuccess() {
  if (titleActive()) checkGoogleLogin();
}

// The player may still be signed in after a failed sign-out; checkGoogleLogin asks again and shows
// the matching items.
void TitleScene::onLogoutFail() {
  if (titleActive()) checkGoogleLogin();
}

void TitleScene::onInvited() {
  if (titleActive()) checkGoogleInvite();
}

void TitleScene::onError(std::string message) {
  if (!titleActive()) return;
  const std::string text = "|[" + message + "]";
  PopLayer::showError(*this, text, [this, &text] {
    setInputEnabled(true);
    showPopupWithOk(text);
  });
}

}  // namespace selvo
