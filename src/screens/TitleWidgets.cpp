/*
 * Creates touch buttons and images, places them at the given point and attaches them to a parent
 * node, which holds them from then on.
 */
#include "screens/TitleWidgets.h"

#include "engine/scene/Sprite.h"
#include "ui/TouchSprite.h"

namespace selvo {
namespace titlewidgets {

TouchSprite* addButton(engine::Node* parent, const char* image, float x, float y,
                       engine::Ref* target, SEL_CLICK handler) {
  // Checked first, so that no button is made that would have nowhere to go.
  if (!parent) return nullptr;
  TouchSprite* button = TouchSprite::create(image, nullptr, nullptr, target, handler);
  if (!button) return nullptr;
  button->setSelectedImageAutoCreate();
  button->setPosition(x, y);
  parent->addChild(button);
  return button;
}

engine::Sprite* addImage(engine::Node* parent, const char* image, float x, float y) {
  if (!parent) return nullptr;
  engine::Sprite* sprite = engine::Sprite::create(image);
  sprite->setPosition(x, y);
  parent->addChild(sprite);
  return sprite;
}

}  // namespace titlewidgets
}  // namespace selvo
