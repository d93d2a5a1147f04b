// The game's message box: a dimmed full-screen overlay with a framed board, a message
// and up to three buttons (yes, no, ok) plus a close button. Whatever is pressed, it
// plays the click sound, calls the owner's callback for that button and asks its
// parent layer to remove it on the next tick. Pushed with addLayer(popup, true, 0).
#pragma once

#include <functional>
#include <string>

#include "ui/ClickEvent.h"
#include "ui/KvLayer.h"

namespace engine {
class Label;
class Scale9Sprite;
}  // namespace engine

class TouchSprite;

using SEL_CallFunc = void (engine::Ref::*)();
#define callfunc_selector(S) static_cast<SEL_CallFunc>(&S)

// An owner's callback: target plus member function; an empty one is skipped.
struct PopCallback {
  engine::Ref* target = nullptr;
  SEL_CallFunc func = nullptr;

  bool isSet() const { return target && func; }
  void operator()() const {
    if (isSet()) (target->*func)();
  }
};

class PopLayer : public KvLayer {
 public:
  static constexpr float kDefaultWidth = 400;
  static constexpr float kDefaultHeight = 280;
  // The row the buttons sit on, from the board's bottom edge.
  static constexpr float kButtonRowY = 65;

  // The tag of an owner's error popup.
  static constexpr int kErrorTag = 7001;

  static PopLayer* create();
  bool init() override;

  // At most one error popup per owner: while one is open, a newer error only replaces its
  // message ("|" breaks lines), so a flood of errors costs one popup and one press, and
  // the player reads the latest. Otherwise open runs and must add the popup to owner.
  static void showError(KvLayer& owner, const std::string& message,
                        const std::function<void()>& open);
  // The owner's error popup that is not closing; null when none.
  static PopLayer* openErrorPopup(const KvLayer& owner);

  void setPopSize(float width, float height);
  float getPopWidth() const { return m_width; }
  float getPopHeight() const { return m_height; }
  void setMessage(const std::string& text);
  // r is clamped to 0 .. 1: the label's y runs from 31 to height - 11.
  void setMessagePositionY(float r);
  // Places node at (fx, fy) of the board's size.
  void setBackground(engine::Node* node, float fx, float fy);
  engine::Label* getMessageLabel() const { return m_messageLabel; }
  // Puts label on the board in place of the current message label.
  void setMessageLabel(engine::Label* label);
  void hide_Back_Btn();

  // Positions are on the board (origin at its lower-left corner).
  TouchSprite* addYesBtn(const char* image, float x, float y, engine::Ref* target,
                         SEL_CallFunc callback);
  TouchSprite* addNoBtn(const char* image, float x, float y, engine::Ref* target,
                        SEL_CallFunc callback);
  TouchSprite* addOkBtn(const char* image, float x, float y, engine::Ref* target,
                        SEL_CallFunc callback);

  // The end of a closing animation: queue the removal unless it is already queued.
  void OnClick_Hide_End();

  bool OnClick_Yes(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                   bool inside);
  bool OnClick_No(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                  bool inside);
  bool OnClick_Ok(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                  bool inside);
  bool OnClick_Close(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                     bool inside);
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

  engine::Scale9Sprite* getBoard() const { return m_board; }
  TouchSprite* getCloseButton() const { return m_closeButton; }
  bool isClosing() const { return m_closing; }

 protected:
  PopLayer() = default;

 private:
  TouchSprite* addButton(const char* image, float x, float y, int z, SEL_CLICK handler);
  bool handleButton(tagCLICK_EVENT_ID id, bool inside, const PopCallback& callback);
  void closeLater();

  float m_width = kDefaultWidth;
  float m_height = kDefaultHeight;
  engine::Scale9Sprite* m_board = nullptr;
  TouchSprite* m_closeButton = nullptr;
  bool m_closing = false;
  PopCallback m_yes;
  PopCallback m_no;
  PopCallback m_ok;
  engine::Label* m_messageLabel = nullptr;
};

// A button's pressed look for popups: the same image, tinted, slightly smaller.
engine::Node* makePopSelectedImage(const char* image, const engine::Color3B& color);
