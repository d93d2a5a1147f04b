#include "screens/StagePath.h"

#include <algorithm>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "ui/TouchSprite.h"

namespace selvo {
namespace stagepath {

namespace {

constexpr const char* kOpenImage = "stage/stage000.png";
constexpr const char* kLockedImage = "stage/stage001.png";
constexpr const char* kNumberFont = "fonts/num2.fnt";
constexpr const char* kStarImage = "stage/star.png";
constexpr const char* kLineAcross = "stage/line_h.png";
constexpr const char* kLineUp = "stage/line_v.png";
constexpr int kMaxStars = 3;
// Rows past which the view cannot scroll: the last 640 points of content.
constexpr int kLastScrolledStage = 484;
constexpr int kFirstScrolledStage = 16;

void addNumber(TouchSprite* button, int stage, bool open) {
  const engine::Size& size = button->getContentSize();
  engine::Label* number = engine::Label::createWithBMFont(kNumberFont, std::to_string(stage + 1));
  number->setName("number");
  number->setAnchorPoint({0.5f, 0.5f});
  number->setPosition(size.width / 2, size.height / 2 + 10);
  number->setVisible(open);
  button->addChild(number);
}

void addStars(TouchSprite* button, int count) {
  for (int j = 0; j < count; ++j) {
    engine::Sprite* star = engine::Sprite::create(kStarImage);
    if (!star) return;
    star->setName("star");
    star->setAnchorPoint({0.5f, 0.5f});
    star->setPosition(28 + 26.0f * j, 24);
    button->addChild(star);
  }
}

void addConnector(TouchSprite* button, int stage) {
  if (stage >= kStageCount - 1) return;
  const engine::Size& size = button->getContentSize();
  const bool sameRow = (stage + 1) % kPerRow != 0;
  engine::Sprite* line = engine::Sprite::create(sameRow ? kLineAcross : kLineUp);
  if (!line) return;
  line->setName("line");
  if (!sameRow) {
    line->setAnchorPoint({0.5f, 0});
    line->setPosition(size.width / 2, size.height);
  } else if (row(stage) % 2 == 0) {
    line->setAnchorPoint({0, 0.5f});
    line->setPosition(size.width - 5, size.height / 2);
  } else {
    line->setFlippedX(true);
    line->setAnchorPoint({1, 0.5f});
    line->setPosition(5, size.height / 2);
  }
  button->addChild(line);
}

}  // namespace

int row(int stage) { return stage / kPerRow; }

int column(int stage) {
  const int c = stage % kPerRow;
  return row(stage) % 2 == 0 ? c : kPerRow - 1 - c;
}

engine::Vec2 buttonPosition(int stage) {
  return {60 + 120.0f * column(stage), 58 + kRowHeight * row(stage)};
}

int shownStars(int storedStars) { return std::min(std::max(storedStars, 1), kMaxStars); }

float initialContentY(int questIndex) {
  if (questIndex < kFirstScrolledStage) return 0;
  if (questIndex < kLastScrolledStage) return (1 - row(questIndex)) * kRowHeight;
  return kViewHeight - kContentHeight;
}

TouchSprite* addStageButton(engine::Node* container, int stage, const StageState& state,
                            engine::Ref* target, SEL_CLICK handler) {
  TouchSprite* button = TouchSprite::create(kOpenImage, nullptr, kLockedImage, target, handler);
  if (!button || !button->getNormalImage()) return nullptr;
  button->setSelectedImageAutoCreate();
  button->setPosition(buttonPosition(stage));
  container->addChild(button, 0, stage);
  addNumber(button, stage, state.open);
  if (!state.open) {
    button->setEnabled(false);
  } else if (state.cleared) {
    addStars(button, shownStars(state.stars));
  }
  addConnector(button, stage);
  return button;
}

}  // namespace stagepath
}  // namespace selvo
