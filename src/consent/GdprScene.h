// The GDPR consent screen for players in the EU and EEA: the consent question over an
// empty screen. Agreeing stores it and goes on to the logo; refusing (the back key)
// ends the application without storing anything.
#pragma once

#include "ui/KvLayer.h"

namespace engine {
class Scene;
}

class GdprPopLayer;

class GdprScene : public KvLayer {
 public:
  static constexpr float kLogoFade = 0.1f;

  static engine::Scene* scene();
  static GdprScene* create();
  bool init() override;

  void addGdrpPopup();
  void onClick_Agree_Start();
  void onClick_NoAgree_End();
  void goDetailView();

  GdprPopLayer* getPopup() const { return m_popup; }

 protected:
  GdprScene() = default;

 private:
  GdprPopLayer* m_popup = nullptr;
  bool m_leaving = false;
};
