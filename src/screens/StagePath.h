// The winding path of the stage select: four stage buttons to a row, 140 points between
// rows, left to right on even rows and back on odd ones, a connector from each stage to
// the next, every stage's number (greyed on a lock), the stars of the cleared ones and a
// pulsing frame on the next stage to play.
#pragma once

#include "engine/base/Geometry.h"
#include "ui/ClickEvent.h"

namespace engine {
class Node;
}

class TouchSprite;

namespace selvo {
namespace stagepath {

constexpr int kStageCount = 500;
constexpr int kPerRow = 4;
constexpr float kRowHeight = 140;
constexpr float kContentWidth = 480;
constexpr float kContentHeight = 17500;
constexpr float kViewHeight = 640;

// What the save record says about one stage.
struct StageState {
  bool open = false;
  bool cleared = false;
  int stars = 0;  // as stored
};

int row(int stage);
int column(int stage);
// Centre of the stage's button in the content.
engine::Vec2 buttonPosition(int stage);
// Stars a cleared stage shows: at least one, at most three.
int shownStars(int storedStars);
// The first opened stage not yet cleared; the highest opened one once all are cleared.
int nextStageToPlay(int questIndex, int clearedIndex);
// Content y that brings the stage's row into view.
float initialContentY(int stage);

// The stage's button with its number, lock, stars and connector, added to `container`
// with the stage index as tag. Null when the button image is missing.
TouchSprite* addStageButton(engine::Node* container, int stage, const StageState& state,
                            engine::Ref* target, SEL_CLICK handler);
// Puts the pulsing frame (named "next") around the button.
void markNextStage(TouchSprite* button);

}  // namespace stagepath
}  // namespace selvo
