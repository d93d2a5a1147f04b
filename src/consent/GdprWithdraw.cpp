/*
 * Runs the withdrawal as a chain of popups over the owner, with this node as the target of their
 * buttons. Refusing the question opens the notice, and confirming the notice stores the refusal
 * and starts a timed leave; the other answers change no stored value. The leave is an action on
 * this node, so the node has to stay attached until it finishes.
 */
#include "consent/GdprWithdraw.h"

#include "consent/GdprManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "ui/GdprPopLayer.h"
#include "ui/KvLayer.h"

GdprWithdraw* GdprWithdraw::show(KvLayer* owner, LeaveHandler onLeave) {
  if (!owner) return nullptr;
  auto* withdraw = new GdprWithdraw();
  if (!withdraw->init()) {
    delete withdraw;
    return nullptr;
  }
  withdraw->autorelease();
  withdraw->m_onLeave = std::move(onLeave);
  // Attached before the popup is built: owner() is the parent, and without one onClick_Gdpr()
  // returns without showing anything.
  owner->addChild(withdraw);
  withdraw->onClick_Gdpr();
  return withdraw;
}

// The parent serves as the owner, so no separate pointer can outlive it. Null when the node is
// detached or its parent is not a KvLayer.
KvLayer* GdprWithdraw::owner() const { return dynamic_cast<KvLayer*>(getParent()); }

void GdprWithdraw::onClick_Gdpr() {
  KvLayer* layer = owner();
  GdprPopLayer* popup = GdprPopLayer::create();
  if (!layer || !popup) return;
  popup->addBoardImage("gdpr/title_gdpr.webp", 215, 412);
  popup->addBoardImage("gdpr/content_gdpr.webp", 225, 280);
  popup->addExtraBtn("gdpr/learnmore.webp", 380, 185, this,
                     callfunc_selector(GdprWithdraw::goDetailView));
  // Yes and no answer the withdrawal here, so the agree image belongs to the no button and the
  // disagree image to the yes button.
  popup->addNoBtn("gdpr/bt_agree_b.webp", 115, 88, this,
                  callfunc_selector(GdprWithdraw::onClick_Agree));
  popup->addYesBtn("gdpr/bt_disagree.webp", 335, 88, this,
                   callfunc_selector(GdprWithdraw::onClick_DisAgree));
  layer->addLayer(popup, true, 0);
}

void GdprWithdraw::onClick_Agree() {}

void GdprWithdraw::onClick_DisAgree() {
  KvLayer* layer = owner();
  GdprPopLayer* popup = GdprPopLayer::create();
  if (!layer || !popup) return;
  popup->addBoardImage("gdpr/title_notice.webp", 225, 412);
  popup->addBoardImage("gdpr/content_notice.webp", 225, 280);
  popup->addExtraBtn("gdpr/learnmore.webp", 380, 185, this,
                     callfunc_selector(GdprWithdraw::goDetailView));
  popup->addYesBtn("gdpr/bt_yes.webp", 115, 88, this,
                   callfunc_selector(GdprWithdraw::onClick_Gdpr_Notice_Yes));
  popup->addNoBtn("gdpr/bt_no.webp", 335, 88, this,
                  callfunc_selector(GdprWithdraw::onClick_Gdpr_Notice_No));
  popup->hide_CloseX_Btn();
  layer->addLayer(popup, true, 0);
}

void GdprWithdraw::onClick_Gdpr_Notice_Yes() {
  // A second press would otherwise queue a second leave sequence.
  if (m_leaving) return;
  m_leaving = true;
  // Stored before the delays, so the refusal does not depend on the sequence running to its end.
  GdprManager::getInstance()->setDisAgree();
  // The popup's own removal (0.01 s) turns the owner's input back on; the start of the
  // leave comes after it and switches it off for good.
  runAction(engine::Sequence::create(
      engine::DelayTime::create(kStartDelay),
      engine::CallFunc::create([this] { onDisAgreeStart(); }), engine::DelayTime::create(kEndDelay),
      engine::CallFunc::create([this] { onDisAgreeEnd(); }), nullptr));
}

void GdprWithdraw::onClick_Gdpr_Notice_No() {}

void GdprWithdraw::onDisAgreeStart() {
  if (m_onLeave) m_onLeave();
  if (KvLayer* layer = owner()) layer->setInputEnabled(false);
}

// Reached about 0.32 s after the yes press: 0.02 s before the start step and 0.3 s after it.
void GdprWithdraw::onDisAgreeEnd() { engine::Director::getInstance()->end(); }

void GdprWithdraw::goDetailView() { GdprManager::getInstance()->goDetailView(); }
