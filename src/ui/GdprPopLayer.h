// The popup of the consent screens: a dimmed screen with a fixed board picture on which
// the owner places its images, yes/no/ok buttons that close it like PopLayer's, and an
// extra button that keeps it up. A popup taken away by its owner without an answer
// still tells the owner "no".
#pragma once

#include "ui/ClickEvent.h"
#include "ui/KvLayer.h"
#include "ui/PopLayer.h"

namespace engine {
class Sprite;
}

class TouchSprite;

class GdprPopLayer : public KvLayer {
 public:
  static GdprPopLayer* create();
  bool init() override;

  // Positions are on the board (origin at its lower-left corner).
  TouchSprite* addYesBtn(const char* image, float x, float y, engine::Ref* target,
                         SEL_CallFunc callback);
  TouchSprite* addNoBtn(const char* image, float x, float y, engine::Ref* target,
                        SEL_CallFunc callback);
  TouchSprite* addOkBtn(const char* image, float x, float y, engine::Ref* target,
                        SEL_CallFunc callback);
  // Calls back without closing the popup.
  TouchSprite* addExtraBtn(const char* image, float x, float y, engine::Ref* target,
                           SEL_CallFunc callback);
  // What the back key calls when there is no no-callback.
  void setHideCallback(engine::Ref* target, SEL_CallFunc callback) { m_hide = {target, callback}; }
  void hide_CloseX_Btn();
  void OnClick_Hide_End();

  bool OnClick_Yes(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                   bool inside);
  bool OnClick_No(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                  bool inside);
  bool OnClick_Ok(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                  bool inside);
  bool OnClick_Extra(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                     bool inside);
  bool OnClick_Close(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                     bool inside);
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
  void onExit() override;

  engine::Sprite* getBoard() const { return m_board; }
  // A picture of the owner's content on the board, centred at (x, y) in board points.
  void addBoardImage(const char* image, float x, float y);
  TouchSprite* getCloseButton() const { return m_closeButton; }
  bool isClosing() const { return m_closing; }

 protected:
  GdprPopLayer() = default;

 private:
  TouchSprite* addButton(const char* image, float x, float y, SEL_CLICK handler);
  bool handleButton(tagCLICK_EVENT_ID id, bool inside, const PopCallback& callback, bool close);
  void closeLater();

  engine::Sprite* m_board = nullptr;
  TouchSprite* m_closeButton = nullptr;
  bool m_closing = false;
  // Set once the owner has had its answer, so "no" is not told again on removal.
  bool m_answered = false;
  PopCallback m_yes;
  PopCallback m_no;
  PopCallback m_ok;
  PopCallback m_extra;
  PopCallback m_hide;
};
