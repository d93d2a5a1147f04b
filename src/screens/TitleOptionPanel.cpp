// The title's option panel: sound switch, review, social page, the GDPR withdrawal and
// the version label.
#include "consent/GdprManager.h"
#include "consent/GdprWithdraw.h"
#include "core/AppManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "host/HostCalls.h"
#include "screens/TitleScene.h"
#include "screens/TitleWidgets.h"
#include "ui/TouchSprite.h"

namespace selvo {

namespace {

constexpr float kPanelWidth = 400;
constexpr float kPanelHeight = 450;
constexpr float kPanelCentreY = 400;
// Option rows, from the top one down; without GDPR the panel closes up its last row.
constexpr float kFirstOptionBelowTop = 100;
constexpr float kOptionStep = 80;
constexpr float kCloseInset = 26;
constexpr float kOptionX = 200;
constexpr float kVersionFontSize = 18;
constexpr float kVersionMargin = 21;

void trackOption(const char* label) {
  host::sendTrackerInfo("TITLE", "MAINMENU", "SELECT", label, 1);
}

void clickSound() { AppManager::sharedAppManager()->playSoundEffect("BTN_CLICK"); }

}  // namespace

// Builds the panel once and leaves it hidden; showOption and hideOption only switch it afterwards.
// The rows are children of the panel, so they move and disappear with it.
void TitleScene::buildOptionPanel() {
  m_optionPanel = engine::Scale9Sprite::create("common/popup.png", engine::Rect(21, 21, 6, 6));
  if (!m_optionPanel) return;
  const bool gdpr = GdprManager::getInstance()->isConsentApplies();
  const float height = gdpr ? kPanelHeight : kPanelHeight - kOptionStep;
  // Where consent applies the height is 450, elsewhere 450 - 80 = 370. The centre then moves up by
  // half the difference, from 400 to 440, which gives a top edge of 625 both times: 400 + 225 and
  // 440 + 185.
  m_optionPanel->setPreferredSize(engine::Size(kPanelWidth, height));
  // The top edge stays put, so every option is where it is in the taller panel.
  m_optionPanel->setPosition(240, kPanelCentreY + (kPanelHeight - height) / 2);
  addChild(m_optionPanel);

  // The lower left corner of the close button is put 26 in from the panel's top right corner, at
  // 374, 424 in the tall panel, and the button extends up and right from there.
  if (TouchSprite* close = titlewidgets::addButton(
          m_optionPanel, "common/popup_close.png", kPanelWidth - kCloseInset, height - kCloseInset,
          this, click_selector(TitleScene::onClick_OptionExit)))
    close->setAnchorPoint({0, 0});
  // Rows are counted from the top although y runs upwards. At height 450 they lie at 350, 270, 190
  // and 110. At height 370 the first three lie at 270, 190 and 110, which are the same places on
  // the screen because the panel's lower edge is 80 higher.
  const auto rowY = [height](int row) { return height - kFirstOptionBelowTop - kOptionStep * row; };
  m_soundOn = titlewidgets::addButton(m_optionPanel, "title/pouse_soundon.png", kOptionX, rowY(0),
                                      this, click_selector(TitleScene::onClick_Sound));
  // The on and off pictures share one place and one handler, so exactly one of them may be visible
  // at a time. onClick_Sound relies on this when it checks the sender.
  m_soundOff = titlewidgets::addButton(m_optionPanel, "title/pouse_soundoff.png", kOptionX, rowY(0),
                                       this, click_selector(TitleScene::onClick_Sound));
  const bool soundOn = AppManager::sharedAppManager()->getSoundOn();
  if (m_soundOn) m_soundOn->setVisible(soundOn);
  if (m_soundOff) m_soundOff->setVisible(!soundOn);
  titlewidgets::addButton(m_optionPanel, "title/review.png", kOptionX, rowY(1), this,
                          click_selector(TitleScene::onClick_GameReview));
  titlewidgets::addButton(m_optionPanel, "title/facebook.png", kOptionX, rowY(2), this,
                          click_selector(TitleScene::onClick_OptionGoFaceUrl));
  m_gdprButton = titlewidgets::addButton(m_optionPanel, "gdpr/bt_option_gdpr.webp", kOptionX,
                                         rowY(3), this, click_selector(TitleScene::onClick_Gdpr));
  // The button is made either way and hidden where consent does not apply, since the shorter panel
  // has no room for it: row 3 would be at 30, down by the version text.
  if (m_gdprButton) m_gdprButton->setVisible(gdpr);

  m_versionLabel = engine::Label::createWithSystemFont(std::string(kVersionText) + kBuildMark, "",
                                                       kVersionFontSize);
  if (m_versionLabel) {
    m_versionLabel->setTextColor(engine::Color4B(0, 0, 0, 255));
    m_versionLabel->setAnchorPoint({0, 0});
    m_versionLabel->setPosition(kVersionMargin, kVersionMargin);
    m_optionPanel->addChild(m_versionLabel);
  }
  m_optionPanel->setOpacity(0);
  m_optionPanel->setVisible(false);
}

// The guards read m_optionShown: while it is set, optionGuard lets the panel's buttons act, and
// mainGuard and menuGuard refuse those of the title behind it.
void TitleScene::showOption() {
  m_optionShown = true;
  if (m_dimBack) m_dimBack->setVisible(true);
  if (m_optionPanel) {
    m_optionPanel->setOpacity(255);
    m_optionPanel->setVisible(true);
  }
  showPlusButton(false);
}

// Has to undo every part of showOption. With the flag left set, the title's main buttons would go
// on refusing touches although the panel is gone.
void TitleScene::hideOption() {
  m_optionShown = false;
  if (m_dimBack) m_dimBack->setVisible(false);
  if (m_optionPanel) {
    m_optionPanel->setOpacity(0);
    m_optionPanel->setVisible(false);
  }
  showPlusButton(true);
}

bool TitleScene::onClick_OptionExit(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                    bool inside) {
  if (!optionGuard()) return false;
  // A press, a move or a release outside the button returns true without acting; only a release
  // inside goes on. The other option handlers follow the same pattern.
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  hideOption();
  return true;
}

bool TitleScene::onClick_Sound(engine::Ref* sender, engine::Touch*, tagCLICK_EVENT_ID id, int,
                               bool inside) {
  if (!optionGuard()) return false;
  AppManager* app = AppManager::sharedAppManager();
  // turnOn is the wanted state, so the sender must be the picture of the present one: with the
  // sound off, m_soundOff is accepted and m_soundOn refused.
  const bool turnOn = !app->getSoundOn();
  // Only the button that is showing counts.
  if (sender != (turnOn ? m_soundOff : m_soundOn)) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  // Sound and music are switched together. The settings change before the click is played, so
  // turning on is confirmed by a click, while turning off plays none and stops the running track.
  app->setSoundOn(turnOn);
  app->setMusicOn(turnOn);
  if (m_soundOn) m_soundOn->setVisible(turnOn);
  if (m_soundOff) m_soundOff->setVisible(!turnOn);
  if (turnOn)
    clickSound();
  else
    app->stopBackgroundTrack();
  return true;
}

bool TitleScene::onClick_GameReview(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                    bool inside) {
  if (!optionGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  trackOption("OPTION_REVIEW");
  host::gomyapp();
  return true;
}

bool TitleScene::onClick_OptionGoFaceUrl(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                         bool inside) {
  if (!optionGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  trackOption("OPTIONFACEBOOK");
  openSocialPage();
  return true;
}

bool TitleScene::onClick_Gdpr(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                              bool inside) {
  if (!optionGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  // Closed first, so m_optionShown is cleared and the option panel is not left open behind the
  // withdrawal question.
  hideOption();
  // Confirming the refusal ends the application; the title stops taking keys first.
  GdprWithdraw::show(this, [this] { setInputEnabled(false); });
  return true;
}

}  // namespace selvo
