// The withdrawal of GDPR consent from the title screen: the consent question again and,
// on refusal, a notice to confirm it. Confirming stores the refusal and ends the
// application shortly after. It lives as an invisible child of the owning screen, so it
// goes when the screen goes.
#pragma once

#include <functional>

#include "engine/scene/Node.h"

class KvLayer;

class GdprWithdraw : public engine::Node {
 public:
  // Called by the leaving screen just before it stops taking input.
  using LeaveHandler = std::function<void()>;

  static constexpr float kStartDelay = 0.02f;
  static constexpr float kEndDelay = 0.3f;

  // Pushes the consent question onto owner; null when owner is null.
  static GdprWithdraw* show(KvLayer* owner, LeaveHandler onLeave = {});

  void onClick_Gdpr();
  // Keeps the consent: the question simply closes.
  void onClick_Agree();
  void onClick_DisAgree();
  void onClick_Gdpr_Notice_Yes();
  void onClick_Gdpr_Notice_No();
  void onDisAgreeStart();
  void onDisAgreeEnd();
  void goDetailView();

 private:
  GdprWithdraw() = default;

  KvLayer* owner() const;

  LeaveHandler m_onLeave;
  bool m_leaving = false;
};
