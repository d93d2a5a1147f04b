// The title's popups: the one-time version check, the cross-promotion popups and the
// service's messages.
#include <json/json.h>

#include <algorithm>

#include "config/VarList.h"
#include "core/AppManager.h"
#include "core/DesignArea.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "host/HostCalls.h"
#include "promo/CrossManager.h"
#include "screens/TitleScene.h"
#include "ui/PopLayer.h"
#include "ui/TouchSprite.h"

namespace selvo {

namespace {

constexpr float kCrossPopSize = 480;
constexpr uint8_t kCrossLayerOpacity = 204;
constexpr float kCrossMessageY = 0.3f;

// Works on its own copy, so the caller's text keeps its bars.
std::string withLineBreaks(std::string text) {
  std::replace(text.begin(), text.end(), '|', '\n');
  return text;
}

// The entry's image in the writable folder: the URL's last part, which cannot name a
// folder. Empty when the URL gives no usable file name.
std::string crossImagePath(const std::string& url) {
  const size_t slash = url.find_last_of('/');
  const std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
  // An address that ends in a slash leaves an empty name, and a backslash can separate folders on
  // some systems. Both give an empty path, which checkPopUpProcess treats like a missing image.
  if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos)
    return "";
  return engine::FileUtils::getInstance()->getWritablePath() + name;
}

void sendCrossReport(const char* event, const char* key, const std::string& package) {
  Json::Value param(Json::objectValue);
  param["key"] = key;
  param["value"] = 1;
  param["package"] = package;
  Json::Value report(Json::objectValue);
  // The first append turns the member into an array, so params is a list holding this one object.
  report["params"].append(param);
  Json::StyledWriter writer;
  host::cross_sendAnalytics(event, writer.write(report));
}

}  // namespace

void TitleScene::checkVarVersion() {
  VarList* vars = VarList::getInstance();
  // The flag is kept in VarList and not in the title, so a title built later in the same run skips
  // the check and only looks for an invite.
  if (vars->versionChecked) {
    checkGoogleInvite();
    return;
  }
  vars->versionChecked = true;
  vars->checkVarList();
  if (checkGoogleInvite()) return;
  showPlusButton(true);
}

// Showing or skipping entry 2 of 3 stores index 3, and as 3 >= 3 the promotion is turned off. That
// is what ends the loop in checkPopUpProcess, so each pass that shows nothing must call this.
void TitleScene::advanceCrossIndex(int index, int count) {
  CrossManager* cross = CrossManager::getInstance();
  cross->setCrossIndex(index + 1);
  if (index + 1 >= count) cross->setCrossOn(false);
}

// Shows at most one popup per call. Both of its buttons call this again, so the entries come one
// after another until the promotion is off and the ordinary ad returns.
void TitleScene::checkPopUpProcess() {
  CrossManager* cross = CrossManager::getInstance();
  AppManager* app = AppManager::sharedAppManager();
  // Entries whose image is missing are skipped until one shows or the list ends.
  for (;;) {
    if (app->getPlayCnt() <= 1 || !cross->getCrossOn()) {
      cross->setCrossCDNEnable(false);
      host::showAd(0);
      return;
    }
    host::hideAd();
    const int count = cross->getCrossCnt();
    const int index = cross->getCrossIndex();
    const std::string package = cross->getCrossPackage(index);
    const std::string path = crossImagePath(cross->getCrossUrl(index));
    // The probe is not added to the screen. It shows that the file can be loaded as an image, and
    // gives the size the popup is fitted to.
    engine::Sprite* probe = nullptr;
    if (!path.empty() && engine::FileUtils::getInstance()->isFileExist(path))
      probe = engine::Sprite::create(path);
    PopLayer* popup = probe && probe->getTexture() ? PopLayer::create() : nullptr;
    if (!popup) {
      advanceCrossIndex(index, count);
      continue;
    }

    popup->setPopSize(kCrossPopSize, kCrossPopSize);
    popup->setOpacity(kCrossLayerOpacity);
    popup->hide_Back_Btn();
    popup->setMessage("");
    popup->setMessagePositionY(kCrossMessageY);
    engine::Scale9Sprite* board = popup->getBoard();
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(kDesignWidth / 2, kDesignHeight / 2);
    board->setOpacity(0);
    const engine::Size size = probe->getContentSize();
    // The smaller ratio lets the whole image fit without distortion: with 0.5 by height and 0.8 by
    // width, it is scaled by 0.5 in both directions.
    const float scale = std::min(kDesignHeight / size.height, kDesignWidth / size.width);
    const float width = size.width * scale;
    const float height = size.height * scale;
    // Replaces the square size set above, so the board matches the scaled picture and width,
    // height is its top right corner, where the close button goes.
    popup->setPopSize(width, height);
    if (TouchSprite* image = popup->addYesBtn(path.c_str(), width / 2, height / 2, this,
                                              callfunc_selector(TitleScene::cross_ok)))
      image->setScale(scale);
    if (TouchSprite* close = popup->addNoBtn("common/cross_close.png", width, height, this,
                                             callfunc_selector(TitleScene::cross_close)))
      close->setAnchorPoint({1, 1});
    addLayer(popup, true, 0);
    // Done as soon as the entry is shown, not when it is answered, so either button leads on to
    // the next one.
    advanceCrossIndex(index, count);

    sendCrossReport("show_noti_cross", "cross_show", package);
    host::sendTrackerInfo("TITLESCENE", "NOTI_CROSS", "SHOW", "REVIEW", 1);
    return;
  }
}

void TitleScene::cross_ok() {
  // The index already points past the entry on show, so one is taken off: after entry 0 it is 1.
  // It has to be read before checkPopUpProcess moves it on.
  const std::string package = CrossManager::getInstance()->getCrossPackage(
      CrossManager::getInstance()->getCrossIndex() - 1);
  host::goMarketApp(host::kStore, package);
  sendCrossReport("click_noti_cross", "cross_click", package);
  host::sendTrackerInfo("TITLESCENE", "NOTI_CROSS", "SELECT", "REVIEW", 1);
  checkPopUpProcess();
}

void TitleScene::cross_close() { checkPopUpProcess(); }

void TitleScene::showPopupWithOk(const std::string& text) {
  PopLayer* popup = PopLayer::create();
  if (!popup) return;
  popup->hide_Back_Btn();
  popup->setMessage(withLineBreaks(text));
  // No target and no handler are passed, as the title has nothing to do after this popup.
  popup->addOkBtn("common/ok.png", popup->getPopWidth() * 0.5f, PopLayer::kButtonRowY, nullptr,
                  nullptr);
  addLayer(popup, true, 0);
  AppManager::sharedAppManager()->playSoundEffect("POP_WARN");
}

}  // namespace selvo
