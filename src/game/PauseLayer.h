// The overlay shown while the game is paused: a dimmed screen with the sound switch and
// the menu, retry and continue buttons. Created once by the play scene, which keeps it
// and shows it through its overlay stack.
#pragma once

#include "ui/ClickEvent.h"
#include "ui/KvLayer.h"

class TouchSprite;

namespace selvo {

class PlayScene;

class PauseLayer : public KvLayer {
 public:
  static PauseLayer* create();
  bool init() override;

  void setOwner(PlayScene* owner) { m_owner = owner; }
  PlayScene* getOwner() const { return m_owner; }

  bool OnClick_Sound(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                     bool inside);
  bool OnClick_Menu(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                    bool inside);
  bool OnClick_Retry(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                     bool inside);
  bool OnClick_Continue(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                        bool inside);
  void popCancel();
  void OnClick_Hide_End();
  void gameRetry();
  // The battle's pause limit: one shot, scheduled when a battle pauses and cancelled when
  // the pause ends; firing, it leaves the match.
  void pauseCheckTimer(float dt);

 protected:
  PauseLayer() = default;

 private:
  void showSoundState(bool on);
  // The yes/no popup of menu (quit) and retry.
  void askConfirmation(const char* messageId, bool quit);

  PlayScene* m_owner = nullptr;
  TouchSprite* m_soundOn = nullptr;
  TouchSprite* m_soundOff = nullptr;
  TouchSprite* m_menu = nullptr;
  TouchSprite* m_retry = nullptr;
  TouchSprite* m_continue = nullptr;
};

}  // namespace selvo
