// The battle's HUD on the top bar's plate: both players' names, flags and win and lose
// counts, the signal indicator, and each player's flag faintly behind their half of the
// field.
#include <string>

#include "battle/GameData.h"
#include "battle/PlayerGameInfo.h"
#include "core/AppManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/NumberText.h"
#include "game/PlayScene.h"
#include "ui/TiledSprite.h"

namespace selvo {

namespace {

constexpr float kNameFontSize = 16;
constexpr float kCountFontSize = 16;

// On the plate: the local player's side is the left one.
constexpr engine::Vec2 kMyName(20, 56);
constexpr engine::Vec2 kOppName(263, 56);
constexpr engine::Vec2 kMyFlag(174, 56);
constexpr engine::Vec2 kOppFlag(372, 56);
constexpr float kMarkY = 25;
constexpr float kMarkScale = 0.75f;
// Each mark's count sits just right of it.
constexpr float kCountGap = 22;
// Marks in count-label order: my wins, the opponent's wins, my losses, the opponent's.
constexpr float kMarkX[4] = {40, 275, 140, 340};
// Where each count must end: before the next mark, or the end of its player's strip. A
// count that would run past it is shrunk to fit.
constexpr float kCountRight[4] = {118, 318, 229, 389};
constexpr const char* kMarkImage[4] = {"game/ui_win.png", "game/ui_win.png", "game/ui_lose.png",
                                       "game/ui_lose.png"};

constexpr const char* kFlagPattern = "country/%s.png";
constexpr const char* kNoFlag = "country/none.png";
constexpr float kNoFlagScale = 0.5f;
// Behind the field, in screen points.
constexpr engine::Vec2 kMyBackdrop(240, 233);
constexpr engine::Vec2 kOppBackdrop(240, 520);
constexpr float kBackdropWidth = 400;
constexpr float kBackdropHeight = 235;
constexpr uint8_t kBackdropOpacity = 32;
constexpr engine::Vec2 kSignalIndicator(204, 707);

// The flag image of a country code; empty when the code has anything but letters.
std::string flagImage(const std::string& country) {
  if (country.empty()) return {};
  std::string code;
  for (char c : country) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return {};
    code += c;
  }
  std::string path = kFlagPattern;
  path.replace(path.find("%s"), 2, code);
  return path;
}

engine::Label* addLabel(engine::Node* parent, const std::string& text, float size,
                        const engine::Vec2& position) {
  engine::Label* label = engine::Label::createWithSystemFont(text, "", size);
  if (!label) return nullptr;
  label->setAnchorPoint(engine::Vec2(0, 0.5f));
  label->setPosition(position);
  parent->addChild(label);
  return label;
}

// The small flag on the plate and, for a known flag, its large backdrop in the field.
void addFlag(engine::Node* plate, engine::Node* field, const std::string& country,
             const engine::Vec2& flagAt, const engine::Vec2& backdropAt) {
  const std::string image = flagImage(country);
  const bool known = !image.empty() && engine::FileUtils::getInstance()->isFileExist(image);
  engine::Sprite* flag = engine::Sprite::create(known ? image : kNoFlag);
  flag->setPosition(flagAt);
  if (!known) flag->setScale(kNoFlagScale);
  plate->addChild(flag);
  if (!known) return;
  engine::Sprite* backdrop = engine::Sprite::create(image);
  const engine::Size size = backdrop->getContentSize();
  if (size.width > 0 && size.height > 0)
    backdrop->setScale(kBackdropWidth / size.width, kBackdropHeight / size.height);
  backdrop->setOpacity(kBackdropOpacity);
  backdrop->setPosition(backdropAt);
  field->addChild(backdrop);
}

}  // namespace

void PlayScene::batttle_winlose_reset() {
  const PlayerGameInfo* me = m_gameData->myInfo;
  const PlayerGameInfo* opponent = m_gameData->oppInfo;
  if (!me || !opponent) return;
  const int counts[4] = {me->win, opponent->win, me->lose, opponent->lose};
  for (int i = 0; i < 4; ++i)
    showNumber(m_countLabels[i], counts[i], kCountRight[i] - (kMarkX[i] + kCountGap));
}

void PlayScene::buildBattleHud() {
  if (!m_hudPlate || !m_backgroundLayer) return;
  const PlayerGameInfo* me = m_gameData->myInfo;
  const PlayerGameInfo* opponent = m_gameData->oppInfo;
  AppManager* manager = AppManager::sharedAppManager();

  m_myNameLabel =
      addLabel(m_hudPlate, manager->getstringDataStr("playerme"), kNameFontSize, kMyName);
  m_oppNameLabel = addLabel(m_hudPlate, opponent ? opponent->name : "", kNameFontSize, kOppName);
  for (int i = 0; i < 4; ++i) {
    engine::Sprite* mark = engine::Sprite::create(kMarkImage[i]);
    mark->setScale(kMarkScale);
    mark->setPosition(kMarkX[i], kMarkY);
    m_hudPlate->addChild(mark);
    m_countLabels[i] =
        addLabel(m_hudPlate, "0", kCountFontSize, engine::Vec2(kMarkX[i] + kCountGap, kMarkY));
  }
  addFlag(m_hudPlate, m_backgroundLayer, me ? me->country : "", kMyFlag, kMyBackdrop);
  addFlag(m_hudPlate, m_backgroundLayer, opponent ? opponent->country : "", kOppFlag, kOppBackdrop);
  // The backdrops lie on the background picture; the top bar stays over them.
  if (m_topBar) m_backgroundLayer->reorderChild(m_topBar, m_topBar->getLocalZOrder());

  m_signalIndicator = TiledSprite::create("game/ping0.png", "game/ping1.png", "game/ping2.png",
                                          "game/ping3.png", "game/ping4.png", nullptr);
  if (m_signalIndicator) {
    m_signalIndicator->setPosition(kSignalIndicator);
    m_signalIndicator->setTileIndex(m_signalLevel);
    m_backgroundLayer->addChild(m_signalIndicator);
  }
  batttle_winlose_reset();
}

}  // namespace selvo
