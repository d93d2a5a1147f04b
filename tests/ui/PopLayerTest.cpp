/*
 * Checks the popups from outside: their layout, what each button and the back key call, and when
 * they leave the screen. The fixture writes the images to a temporary folder, makes it the
 * resource root and puts a Screen in the running scene for popups to be stacked on. Taps and keys
 * go through the dispatcher, and the callbacks count in Owner. A callback runs during the input
 * itself while the popup goes on a later tick, so the tests run frames before they look for an
 * empty stack.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "tests/support/RunningSceneFixture.h"
#include "tests/support/TestImages.h"
#include "ui/GdprPopLayer.h"
#include "ui/PopLayer.h"
#include "ui/TouchSprite.h"

namespace {

using selvo::testing::TempFolder;
using selvo::testing::writeSolidPng;

// A bare layer for popups to be stacked on; it adds nothing to KvLayer but a create().
class Screen : public KvLayer {
 public:
  static Screen* create() {
    auto* layer = new Screen();
    if (!layer->init()) {
      delete layer;
      return nullptr;
    }
    layer->autorelease();
    return layer;
  }
};

// The target of the button callbacks, with one counter for each kind. As a member of the fixture
// it is still alive when TearDown destroys the director, so a popup that is up at that point keeps
// a valid target.
class Owner : public engine::Ref {
 public:
  void onYes() { ++yes; }
  void onNo() { ++no; }
  void onOk() { ++ok; }
  void onExtra() { ++extra; }
  void reset() { yes = no = ok = extra = 0; }
  int yes = 0, no = 0, ok = 0, extra = 0;
};

// The popup's board is 400 x 280 centred at (240, 400): its lower-left corner is (40, 260).
constexpr float kBoardLeft = 40;
constexpr float kBoardBottom = 260;

class PopLayerTest : public RunningSceneFixture {
 protected:
  void SetUp() override {
    RunningSceneFixture::SetUp();
    // file() just joins names, so the subfolders have to be made before the images are written.
    std::filesystem::create_directories(folder.file("common"));
    std::filesystem::create_directories(folder.file("gdpr"));
    // A failed ASSERT here ends SetUp, and the test body is then skipped.
    ASSERT_TRUE(writeSolidPng(folder.file("common/popup.png"), 48, 48, {250, 250, 250, 255}));
    ASSERT_TRUE(writeSolidPng(folder.file("common/popup_close.png"), 30, 30, {200, 0, 0, 255}));
    ASSERT_TRUE(writeSolidPng(folder.file("button.png"), 100, 40, {0, 120, 200, 255}));
    // PNG data under a .webp name, in the 450 x 500 size that the tap points of the GDPR tests are
    // worked out from.
    ASSERT_TRUE(writeSolidPng(folder.file("gdpr/board.webp"), 450, 500, {250, 250, 250, 255}));
    // Has to come before a test creates its popup, so that the image names resolve to this folder.
    engine::FileUtils::getInstance()->setResourceRoot(folder.path());
    screen = Screen::create();
    scene->addChild(screen);
  }
  void TearDown() override {
    // The director goes first, while the file singleton still exists. Dropping that singleton
    // afterwards keeps the next test from inheriting a resource root that has been deleted.
    RunningSceneFixture::TearDown();
    engine::FileUtils::destroyInstance();
  }

  // Stacks the popup as a modal and runs a frame, so it has been through the main loop before
  // input arrives.
  PopLayer* push(PopLayer* popup) {
    screen->addLayer(popup, true, 0);
    frames(1);
    return popup;
  }
  // A tap at a point given on the popup's board.
  static void tapOnBoard(float x, float y) {
    // Board point (70, 60) becomes scene point (110, 320).
    touchBegin(kBoardLeft + x, kBoardBottom + y);
    touchEnd(kBoardLeft + x, kBoardBottom + y);
  }
  static void back() {
    dispatcher()->handleKey(engine::KeyCode::KEY_BACK, true);
    dispatcher()->handleKey(engine::KeyCode::KEY_BACK, false);
  }
  // Reads from the popup, so it must still be alive. Once it may be gone, the tests look at the
  // screen's stack instead.
  bool stillUp(KvLayer* popup) const { return popup->getParent() == screen; }

  TempFolder folder;
  Screen* screen = nullptr;
  Owner owner;
};

TEST_F(PopLayerTest, CreatedWithItsDefaultBoard) {
  PopLayer* popup = PopLayer::create();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getBoard()->getContentSize(), engine::Size(400, 280));
  EXPECT_EQ(popup->getBoard()->getPosition(), engine::Vec2(240, 400));
  // The close button sits 28 in from the right and top edges: 400 - 28 and 280 - 28. The label is
  // centred across, 40 above the middle: 280 / 2 + 40 = 180.
  EXPECT_EQ(popup->getCloseButton()->getPosition(), engine::Vec2(372, 252));
  EXPECT_EQ(popup->getMessageLabel()->getPosition(), engine::Vec2(200, 180));
  EXPECT_EQ(popup->getMessageLabel()->getDimensions(), engine::Size(358, 0));
  EXPECT_EQ(popup->getOpacity(), 196);
  // The same offsets must hold after a resize: 300 - 28 = 272, 200 - 28 = 172 and 200 / 2 + 40 =
  // 140.
  popup->setPopSize(300, 200);
  EXPECT_EQ(popup->getCloseButton()->getPosition(), engine::Vec2(272, 172));
  EXPECT_EQ(popup->getMessageLabel()->getPosition(), engine::Vec2(150, 140));
}

TEST_F(PopLayerTest, MessagePositionIsClampedToTheBoard) {
  PopLayer* popup = PopLayer::create();
  ASSERT_NE(popup, nullptr);
  // The ratio runs over the heights from 31 to 269, so 0.65 gives 31 + 0.65 * 238 = 185.7. Ratios
  // outside 0 to 1 end at the nearer limit.
  const struct { float r, y; } cases[] = {{0.65f, 185.7f}, {2, 269}, {1, 269}, {0, 31}, {-3, 31}};
  for (const auto& c : cases) {
    popup->setMessagePositionY(c.r);
    EXPECT_NEAR(popup->getMessageLabel()->getPositionY(), c.y, 0.001f) << c.r;
  }
}

TEST_F(PopLayerTest, EachButtonCallsItsCallbackAndCloses) {
  struct Case {
    int button;  // 0 yes, 1 no, 2 ok
    int yes, no, ok;
  };
  for (const Case& c : {Case{0, 1, 0, 0}, Case{1, 0, 1, 0}, Case{2, 0, 0, 1}}) {
    SCOPED_TRACE(c.button);
    // The counters outlast each pass of the loop, so they are cleared before the next popup.
    owner.reset();
    PopLayer* popup = PopLayer::create();
    popup->addYesBtn("button.png", 70, 60, &owner, callfunc_selector(Owner::onYes));
    popup->addNoBtn("button.png", 200, 60, &owner, callfunc_selector(Owner::onNo));
    popup->addOkBtn("button.png", 330, 60, &owner, callfunc_selector(Owner::onOk));
    push(popup);
    // The buttons stand 130 apart, so index 0, 1 or 2 gives x = 70, 200 or 330, the positions used
    // above.
    tapOnBoard(70 + 130 * c.button, 60);
    EXPECT_EQ(owner.yes, c.yes);
    EXPECT_EQ(owner.no, c.no);
    EXPECT_EQ(owner.ok, c.ok);
    EXPECT_TRUE(popup->isClosing());
    EXPECT_TRUE(stillUp(popup));  // removed on the next tick, not inside its own handler
    frames(2);
    EXPECT_TRUE(screen->getLayerStack().empty());
    EXPECT_TRUE(screen->isInputEnabled());
  }
}

TEST_F(PopLayerTest, AButtonWithoutCallbackStillCloses) {
  PopLayer* popup = PopLayer::create();
  // With neither target nor selector there is nothing to call, yet the press must still close the
  // popup.
  popup->addOkBtn("button.png", 200, 60, nullptr, nullptr);
  push(popup);
  tapOnBoard(200, 60);
  frames(2);
  EXPECT_TRUE(screen->getLayerStack().empty());
}

TEST_F(PopLayerTest, APressEndingOutsideDoesNothing) {
  PopLayer* popup = PopLayer::create();
  popup->addYesBtn("button.png", 200, 60, &owner, callfunc_selector(Owner::onYes));
  push(popup);
  touchBegin(kBoardLeft + 200, kBoardBottom + 60);
  // The button is 40 high around y = 60, so y = 200 is well outside it though still on the board.
  // The release there must neither call back nor close.
  touchMove(kBoardLeft + 200, kBoardBottom + 200);
  touchEnd(kBoardLeft + 200, kBoardBottom + 200);
  frames(2);
  EXPECT_EQ(owner.yes, 0);
  EXPECT_FALSE(popup->isClosing());
  EXPECT_TRUE(stillUp(popup));
}

TEST_F(PopLayerTest, TheCloseButtonClosesWithoutCallbacks) {
  PopLayer* popup = PopLayer::create();
  popup->addNoBtn("button.png", 200, 60, &owner, callfunc_selector(Owner::onNo));
  push(popup);
  // Half the 30 x 30 image is added to the button's position, which gives board point (387, 267).
  // The "no" button is there to show that this way of closing does not count as an answer.
  tapOnBoard(372 + 15, 252 + 15);
  frames(2);
  EXPECT_EQ(owner.no, 0);
  EXPECT_TRUE(screen->getLayerStack().empty());
}

TEST_F(PopLayerTest, BackKeyAnswersByTheButtonsPresent) {
  struct Case {
    // The flags choose which buttons are added and whether the close button is hidden; the numbers
    // are the calls expected after one back key.
    bool yesNo, okOnly, hideClose;
    int yes, no, ok;
  };
  const Case cases[] = {
      {true, false, true, 0, 1, 0},   // a question: back answers "no"
      {false, true, true, 0, 0, 1},   // a message without close button: back is "ok"
      {false, true, false, 0, 0, 0},  // with the close button showing back only closes
  };
  for (const Case& c : cases) {
    owner.reset();
    PopLayer* popup = PopLayer::create();
    if (c.yesNo) {
      popup->addYesBtn("button.png", 100, 60, &owner, callfunc_selector(Owner::onYes));
      popup->addNoBtn("button.png", 300, 60, &owner, callfunc_selector(Owner::onNo));
    }
    if (c.okOnly) popup->addOkBtn("button.png", 200, 60, &owner, callfunc_selector(Owner::onOk));
    if (c.hideClose) popup->hide_Back_Btn();
    push(popup);
    back();
    // Checked before any frame runs: the answer is given during the key press, and just the
    // removal waits.
    EXPECT_EQ(owner.yes, c.yes);
    EXPECT_EQ(owner.no, c.no);
    EXPECT_EQ(owner.ok, c.ok);
    frames(2);
    EXPECT_TRUE(screen->getLayerStack().empty());
  }
}

TEST_F(PopLayerTest, ClosingIsQueuedOnce) {
  PopLayer* popup = PopLayer::create();
  popup->addOkBtn("button.png", 200, 60, &owner, callfunc_selector(Owner::onOk));
  push(popup);
  // Starts closing without an answer. The tap that follows in the same frame still reaches "ok",
  // but the popup must leave the stack cleanly with the screen's input on again.
  popup->OnClick_Hide_End();
  EXPECT_TRUE(popup->isClosing());
  tapOnBoard(200, 60);
  EXPECT_EQ(owner.ok, 1);
  frames(2);
  EXPECT_TRUE(screen->getLayerStack().empty());
  EXPECT_TRUE(screen->isInputEnabled());
}

TEST_F(PopLayerTest, GdprExtraButtonKeepsThePopupUp) {
  GdprPopLayer* popup = GdprPopLayer::create();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->getCloseButton()->isVisible());
  // Unlike the other buttons, this one must run its callback and leave the popup open.
  popup->addExtraBtn("button.png", 380, 185, &owner, callfunc_selector(Owner::onExtra));
  popup->addNoBtn("button.png", 115, 88, &owner, callfunc_selector(Owner::onNo));
  screen->addLayer(popup, true, 0);
  frames(1);
  // The 450 x 500 board centred at (240, 400) has its lower-left corner at (15, 150).
  touchBegin(15 + 380, 150 + 185);
  touchEnd(15 + 380, 150 + 185);
  frames(2);
  EXPECT_EQ(owner.extra, 1);
  EXPECT_FALSE(popup->isClosing());
  EXPECT_TRUE(stillUp(popup));
  // Scene point (130, 238), the centre of the "no" button. tapOnBoard does not fit here, as it
  // adds the corner of the 400 x 280 board.
  touchBegin(15 + 115, 150 + 88);
  touchEnd(15 + 115, 150 + 88);
  frames(2);
  EXPECT_EQ(owner.no, 1);
  EXPECT_TRUE(screen->getLayerStack().empty());
}

TEST_F(PopLayerTest, GdprPopupRemovedUnansweredSaysNoOnce) {
  GdprPopLayer* popup = GdprPopLayer::create();
  ASSERT_NE(popup, nullptr);
  popup->addNoBtn("button.png", 115, 88, &owner, callfunc_selector(Owner::onNo));
  screen->addLayer(popup, true, 0);
  frames(1);
  // Removed directly, with no button or key. No frame follows, so the "no" must have been reported
  // by the time removeLayer returns.
  screen->removeLayer(popup);
  EXPECT_EQ(owner.no, 1);
}

TEST_F(PopLayerTest, GdprBackKeyPrefersNoThenTheHideCallback) {
  GdprPopLayer* withNo = GdprPopLayer::create();
  withNo->addNoBtn("button.png", 115, 88, &owner, callfunc_selector(Owner::onNo));
  // Both answers are set, and "no" must win. Its count is read after the popup is gone, so a
  // second "no" from the removal would show up as 2.
  withNo->setHideCallback(&owner, callfunc_selector(Owner::onExtra));
  screen->addLayer(withNo, true, 0);
  frames(1);
  back();
  frames(2);
  EXPECT_EQ(owner.no, 1);
  EXPECT_EQ(owner.extra, 0);
  EXPECT_TRUE(screen->getLayerStack().empty());

  GdprPopLayer* withoutNo = GdprPopLayer::create();
  // Without a "no" button the back key must go to the hide callback and not to "ok", which differs
  // from the plain popup with its close button hidden.
  withoutNo->addOkBtn("button.png", 225, 88, &owner, callfunc_selector(Owner::onOk));
  withoutNo->setHideCallback(&owner, callfunc_selector(Owner::onExtra));
  screen->addLayer(withoutNo, true, 0);
  frames(1);
  back();
  // The first half left this counter at 0, so the single call comes from this popup.
  EXPECT_EQ(owner.extra, 1);
  EXPECT_EQ(owner.ok, 0);
}

}  // namespace
