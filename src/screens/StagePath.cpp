/*
 * Turns a zero-based stage index into a place on the winding path and hangs that stage's pictures
 * on one button. row() and column() feed buttonPosition(), which addStageButton() uses to place
 * the button. Number, stars and connector become its children, so their positions are in the
 * button's own coordinates and they move with it. markNextStage() adds its frame the same way and
 * therefore needs a button that already exists.
 */
#include "screens/StagePath.h"

#include <algorithm>
#include <string>

#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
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
// Row 3, the last one before this stage, is centred at 58 + 3 * 140 = 478 and fits the 640-point
// view unscrolled.
constexpr int kFirstScrolledStage = 16;
// A locked stage still shows its number, greyed, so the map keeps a sense of place.
constexpr engine::Color3B kLockedNumberColor{170, 170, 170};
constexpr uint8_t kLockedNumberOpacity = 190;
constexpr float kLockedNumberScale = 0.7f;
constexpr float kLockedNumberBelowTop = 22;
// The next stage to play wears a gold frame that swells and fades, over and over.
constexpr float kMarkerPulseSeconds = 0.6f;
constexpr float kMarkerLargeScale = 1.12f;
constexpr uint8_t kMarkerBrightOpacity = 255;
constexpr uint8_t kMarkerFaintOpacity = 70;
constexpr float kMarkerMargin = 3;
constexpr float kMarkerThickness = 5;
constexpr engine::Color4B kMarkerColor(255, 214, 64, 255);

void addNumber(TouchSprite* button, int stage, bool open) {
  const engine::Size& size = button->getContentSize();
  engine::Label* number = engine::Label::createWithBMFont(kNumberFont, std::to_string(stage + 1));
  number->setName("number");
  number->setAnchorPoint({0.5f, 0.5f});
  number->setPosition(size.width / 2, size.height / 2 + 10);
  if (!open) {
    // Smaller and above the lock, which fills the middle of the locked button.
    number->setPosition(size.width / 2, size.height - kLockedNumberBelowTop);
    number->setScale(kLockedNumberScale);
    number->setColor(kLockedNumberColor);
    number->setOpacity(kLockedNumberOpacity);
  }
  button->addChild(number);
}

void addStars(TouchSprite* button, int count) {
  for (int j = 0; j < count; ++j) {
    engine::Sprite* star = engine::Sprite::create(kStarImage);
    // The stars share one picture, so the first failure ends the loop.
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
  // Stage 3 ends its row, as (3 + 1) % 4 is 0, and gets the upward line; stage 4 stands straight
  // above it because the next row runs backwards.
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
    // Odd rows run right to left, so the line is mirrored and leaves from the left edge, reaching
    // 5 points into the button as it does on even rows.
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
  // Stage 5 is in row 1 with c = 1, so it stands in column 3 - 1 = 2, which buttonPosition() puts
  // at x 300, y 198.
  return row(stage) % 2 == 0 ? c : kPerRow - 1 - c;
}

engine::Vec2 buttonPosition(int stage) {
  return {60 + 120.0f * column(stage), 58 + kRowHeight * row(stage)};
}

int shownStars(int storedStars) { return std::min(std::max(storedStars, 1), kMaxStars); }

int nextStageToPlay(int questIndex, int clearedIndex) {
  // Kept at 0 or more because std::clamp below needs an upper bound no smaller than its lower one.
  // With questIndex 9, a clearedIndex of 6 gives 7, 9 gives 9 and -1 gives 0.
  const int highestOpen = std::clamp(questIndex, 0, kStageCount - 1);
  return std::clamp(clearedIndex + 1, 0, highestOpen);
}

float initialContentY(int stage) {
  if (stage < kFirstScrolledStage) return 0;
  // Puts the row's centre 198 points above the view's bottom: stage 16 is in row 4, centred at
  // 618, and the content moves by (1 - 4) * 140 = -420. From stage 484 on the content rests at its
  // end, 640 - 17500 = -16860.
  if (stage < kLastScrolledStage) return (1 - row(stage)) * kRowHeight;
  return kViewHeight - kContentHeight;
}

TouchSprite* addStageButton(engine::Node* container, int stage, const StageState& state,
                            engine::Ref* target, SEL_CLICK handler) {
  TouchSprite* button = TouchSprite::create(kOpenImage, nullptr, kLockedImage, target, handler);
  if (!button || !button->getNormalImage()) return nullptr;
  // No selected picture was passed to create(), so the button is told to make its own.
  button->setSelectedImageAutoCreate();
  button->setPosition(buttonPosition(stage));
  container->addChild(button, 0, stage);
  addNumber(button, stage, state.open);
  // Locked wins over cleared: a closed stage shows no stars even if its state says it was cleared.
  if (!state.open) {
    button->setEnabled(false);
  } else if (state.cleared) {
    addStars(button, shownStars(state.stars));
  }
  addConnector(button, stage);
  return button;
}

// The button must not be null, a result addStageButton() can give.
void markNextStage(TouchSprite* button) {
  const engine::Size& size = button->getContentSize();
  const float width = size.width + 2 * kMarkerMargin;
  const float height = size.height + 2 * kMarkerMargin;
  engine::Node* frame = engine::Node::create();
  frame->setName("next");
  frame->setContentSize(engine::Size(width, height));
  frame->setAnchorPoint({0.5f, 0.5f});
  frame->setPosition(size.width / 2, size.height / 2);
  // The fade runs on the frame, which draws nothing itself; cascading carries the opacity to the
  // four bars.
  frame->setCascadeOpacityEnabled(true);
  // Four bars; the button images have no frame of their own.
  const engine::Rect bars[] = {{0, 0, width, kMarkerThickness},
                               {0, height - kMarkerThickness, width, kMarkerThickness},
                               {0, 0, kMarkerThickness, height},
                               {width - kMarkerThickness, 0, kMarkerThickness, height}};
  for (const engine::Rect& bar : bars) {
    engine::LayerColor* side =
        engine::LayerColor::create(kMarkerColor, bar.size.width, bar.size.height);
    side->setPosition(bar.origin);
    frame->addChild(side);
  }
  button->addChild(frame);
  auto* swell = engine::Spawn::create(
      engine::ScaleTo::create(kMarkerPulseSeconds, kMarkerLargeScale),
      engine::FadeTo::create(kMarkerPulseSeconds, kMarkerFaintOpacity), nullptr);
  auto* settle = engine::Spawn::create(
      engine::ScaleTo::create(kMarkerPulseSeconds, 1),
      engine::FadeTo::create(kMarkerPulseSeconds, kMarkerBrightOpacity), nullptr);
  // Each round takes 1.2 seconds and ends at scale 1 and opacity 255, where the next one begins,
  // so the loop shows no jump.
  frame->runAction(engine::RepeatForever::create(engine::Sequence::create(swell, settle, nullptr)));
}

}  // namespace stagepath
}  // namespace selvo
