// The more-games screen: the maker's other games from the more-games document, twelve
// icons on a grid over the document's background. An icon opens that game's store page;
// start, close and the back key return to the title screen. Without a loaded document
// the screen is empty and only the back key leads away.
#pragma once

#include "screens/MoreManager.h"
#include "ui/ClickEvent.h"
#include "ui/KvLayer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class TouchSprite;

class MoreScene : public KvLayer {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  // Tags of the icons are kIconTag + their grid index.
  static constexpr int kIconTag = 100;
  static constexpr int kCloseTag = 1;
  static constexpr int kMoreTag = 2;
  static constexpr int kStartTag = 3;

  static engine::Scene* scene();
  static MoreScene* create();
  bool init() override;

  void onEnter() override;
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

  bool onClick_Icon(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                    bool inside);
  bool onClick_Start(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                     bool inside);
  bool onClick_More(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                    bool inside);

  // The games on the grid, by grid index; empty packages when nothing was loaded.
  const _IconInfo& getIcon(int index) const { return m_icons[index]; }
  bool hasContent() const { return m_hasContent; }

 protected:
  MoreScene() = default;

 private:
  void layOut();
  void addIcon(int index, float scale);
  void goTitle();

  _IconInfo m_icons[MoreManager::kIconCount];
  _MoreEtcImgInfo m_decoration;
  int m_layout = MoreManager::kLayoutWide;
  bool m_hasContent = false;
};
