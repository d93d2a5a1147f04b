// Small builders the title screen's files share: buttons with their pressed look and
// images centred on a parent.
#pragma once

#include "ui/ClickEvent.h"

namespace engine {
class Node;
class Ref;
class Sprite;
}  // namespace engine

class TouchSprite;

namespace selvo {
namespace titlewidgets {

// A button with an auto-created selected image, added to parent at (x, y); null when
// the button cannot be made.
TouchSprite* addButton(engine::Node* parent, const char* image, float x, float y,
                       engine::Ref* target, SEL_CLICK handler);
// An image on parent at (x, y); null when parent is null.
engine::Sprite* addImage(engine::Node* parent, const char* image, float x, float y);

}  // namespace titlewidgets
}  // namespace selvo
