// The stage select: the 500 stages of the stage mode on a winding path of buttons in a
// vertical scroll view, locked past the highest opened stage, with the stars of the
// cleared ones, the next stage to play marked and in view, and the total stage score on top. An
// opened stage starts the play scene in stage mode; the back button and the back key return to the
// title screen.
#pragma once

#include <vector>

#include "battle/KvPlayGameListener.h"
#include "ui/ClickEvent.h"
#include "ui/KvLayer.h"

namespace engine {
class Scene;
}

class KVZoomScrollView;
class TouchSprite;

namespace selvo {

class StageScene : public KvLayer, public KvPlayGameListener {
 public:
  // A drag longer than this (view pixels) was a scroll, not a tap.
  static constexpr float kTapSlopX = 107;
  static constexpr float kTapSlopY = 93;
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kBackKeyDelay = 0.5f;

  static engine::Scene* scene();
  static StageScene* create();
  bool init() override;

  bool onClick_Stage(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                     bool inside);
  bool onClick_Menu(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                    bool inside);
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

  void onEnter() override;
  void onExitTransitionDidStart() override;

  const std::vector<TouchSprite*>& getStageButtons() const { return m_stageButtons; }
  KVZoomScrollView* getScrollView() const { return m_scrollView; }

 protected:
  StageScene() = default;

 private:
  void buildLayout();
  void buildPath(engine::Node* container);
  void buildScoreZone(engine::Node* parent);
  // The stage the map marks and opens on: the first opened one not yet cleared.
  int nextStage() const;
  // Only the buttons near the view port are drawn and touchable.
  void showButtonsInView();
  bool isInView(const engine::Touch* touch) const;
  bool movedTooFar() const;
  void startStage(int stage);
  void goToTitle();
  void backKeyTimer(float dt);

  std::vector<TouchSprite*> m_stageButtons;
  KVZoomScrollView* m_scrollView = nullptr;
  bool m_entered = false;
  float m_touchStartX = 0;
  float m_touchStartY = 0;
  float m_touchCurrentX = 0;
  float m_touchCurrentY = 0;
};

}  // namespace selvo
