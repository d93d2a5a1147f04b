// The consent screens: the check box of the terms agreement, and the board, texts and
// buttons of the privacy consent, in the player's language.
#include <cmath>

#include "tools/assetgen/art/ScreenArt.h"
#include "tools/assetgen/art/ScreenPaint.h"
#include "tools/assetgen/common/Paint.h"

namespace assetgen::screen {

using namespace palette;

namespace {

// The board's title sits at y 412 of 450 (from the bottom), in the header band.
constexpr int kBoardSize = 450;
// The board's title centre, 412 from the bottom, is 450 - 412 = 38 from the top, which is half of
// 76. The band and the title therefore share a centre, and changing this height alone would part
// them.
constexpr double kHeaderHeight = 76;
constexpr int kAnswerWidth = 190, kAnswerHeight = 64;
constexpr int kContentWidth = 400, kContentHeight = 156;

// The tick sits at (17, 13) from the box image's lower left corner.
constexpr int kCheckWidth = 320, kCheckHeight = 30;
// Cairo counts y downwards, so the tick's 13 from the bottom becomes 30 - 13 = 17 from the top.
// The 24 wide box then spans 5 to 29 on both axes.
constexpr double kBoxCentreX = 17, kBoxCentreY = kCheckHeight - 13;

// Draws the empty box and the caption beside it in one image. The tick is left out because
// drawTick paints it into an image of its own, which has to line up with kBoxCentreX and
// kBoxCentreY.
void drawCheckCaption(cairo_t* cr, int w, int, ArtLanguage language) {
  static const Words kAgree{"I agree to the terms above", "위 약관에 동의합니다",
                            "上記の内容に同意します"};
  roundedRectPath(cr, kBoxCentreX - 12, kBoxCentreY - 12, 24, 24, 5);
  setColour(cr, {1, 1, 1});
  // Keeping the path lets the outline follow exactly the shape just filled. The stroke has to come
  // second, or the fill would cover its inner half.
  cairo_fill_preserve(cr);
  setColour(cr, kInk);
  cairo_set_line_width(cr, kOutlineWidth);
  cairo_stroke(cr);
  roundedRectPath(cr, kBoxCentreX - 9, kBoxCentreY - 9, 18, 18, 3);
  setColour(cr, kPanelEdge, 0.25);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  TextStyle style;
  style.size = 19;
  style.colour = kCream;
  style.outline = 2;
  style.align = Align::LEFT;
  // The caption starts 20 right of the box centre, at 37, and gets 320 - 37 - 4 = 279 of width.
  const double left = kBoxCentreX + 20;
  const double room = w - left - 4;
  // The clip cuts off whatever still runs past the room after fitting. It reaches 3 beyond the
  // text on both sides, from 34 to 319, so that the 2 wide outline of the first and last letters
  // survives. The save and restore keep the clip from affecting later drawing.
  cairo_save(cr);
  cairo_rectangle(cr, left - 3, 0, room + 6, kCheckHeight);
  cairo_clip(cr);
  fittedText(cr, kAgree.in(language), left, kBoxCentreY - 1, room, style, language, 1.5);
  cairo_restore(cr);
}

// In the 34 by 30 image this centres the tick at (17, 15) with a size of 26.
void drawTick(cairo_t* cr, int w, int h) { iconCheck(cr, w / 2.0, h / 2.0, w - 8, kMint); }

// Paints from back to front: shadow, cream body, header band, gold rule, outline and shield. The
// body is inset by 4 at the top and sides and ends 6 above the image's bottom edge, which leaves
// the shadow some space. The same rounded rectangle is built three times and must keep the same
// numbers each time.
void drawBoard(cairo_t* cr, int w, int h) {
  dropShadow(cr, 4, 4, w - 8, h - 10, 18, 4);
  roundedRectPath(cr, 4, 4, w - 8, h - 10, 18);
  setColour(cr, kCream);
  cairo_fill_preserve(cr);
  setColour(cr, kInk);
  cairo_set_line_width(cr, kOutlineWidth);
  cairo_stroke(cr);
  // The header band under the title.
  cairo_save(cr);
  // The band is a plain rectangle, so the board's own shape is used as a clip to round its upper
  // corners.
  roundedRectPath(cr, 4, 4, w - 8, h - 10, 18);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, 0, w, kHeaderHeight);
  cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 0, kHeaderHeight);
  const Rgb top = lighter(kDusk, 0.2);
  cairo_pattern_add_color_stop_rgb(band, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(band, 1, kDusk.r, kDusk.g, kDusk.b);
  cairo_set_source(cr, band);
  cairo_fill(cr);
  // The context holds its own reference to the pattern while it is the source. Dropping this one
  // here frees the pattern once the source changes.
  cairo_pattern_destroy(band);
  cairo_rectangle(cr, 0, kHeaderHeight, w, 3);
  setColour(cr, kGold);
  cairo_fill(cr);
  cairo_restore(cr);
  // The outline is centred on the board's edge, and the band has just painted over its inner half
  // along the header. Stroking it again restores the full width there.
  roundedRectPath(cr, 4, 4, w - 8, h - 10, 18);
  setColour(cr, kInk);
  cairo_set_line_width(cr, kOutlineWidth);
  cairo_stroke(cr);
  // The board starts at y 4, so the visible band runs from 4 to 76 and its middle is 76 / 2 + 2 =
  // 40.
  iconShield(cr, 34, kHeaderHeight / 2 + 2, 30);
}

// The entries of a Words value are English, Korean and Japanese, in that order. A swapped pair
// would still compile and put the wrong language on the image.
const Words kPrivacyTitle{"Your Privacy", "개인정보 보호", "プライバシー"};
const Words kNoticeTitle{"Notice", "알림", "お知らせ"};
// The text names the button by its caption, so a change to kAgreeAnswer needs the same change here
// in that language.
const Words kConsent{
    "Selvo and its partners use your device's advertising ID and game data to show you ads, "
    "measure them and improve the game. Tap Agree to allow this. You can withdraw your consent "
    "at any time in Options.",
    "Selvo와 파트너는 광고를 보여 주고 측정하며 게임을 개선하기 위해 기기의 광고 ID와 게임 "
    "데이터를 사용합니다. 허용하려면 동의를 누르세요. 동의는 옵션에서 언제든지 철회할 수 있습니다.",
    "Selvoとパートナーは、広告の表示と測定、ゲームの改善のために、端末の広告IDとゲームデータを"
    "使用します。許可する場合は「同意する」をタップしてください。同意はオプションからいつでも"
    "撤回できます。"};
const Words kNotice{
    "If you withdraw your consent, the game will close now. The next time you start it, we "
    "will ask for your consent again.\nWithdraw your consent?",
    "동의를 철회하면 게임이 지금 종료됩니다. 다음에 게임을 시작할 때 다시 동의를 요청합니다.\n"
    "동의를 철회할까요?",
    "同意を撤回すると、ゲームはすぐに終了します。次回の起動時に、もう一度同意をお願いします。\n"
    "同意を撤回しますか?"};
const Words kLearnMore{"Learn more \u203A", "자세히 보기 \u203A", "詳しく見る \u203A"};
const Words kAgreeAnswer{"Agree", "동의", "同意する"};
const Words kDisagreeAnswer{"Disagree", "거부", "同意しない"};
const Words kYesAnswer{"Yes", "예", "はい"};
const Words kNoAnswer{"No", "아니요", "いいえ"};

// Consent texts start at this size and shrink for the languages that need more room.
constexpr double kContentTextSize = 16;
// The floor for the shrinking in drawContent. A text that is still too tall at this size is drawn
// at it anyway and overruns its box.
constexpr double kSmallestContentTextSize = 10;

void drawTitle(cairo_t* cr, int w, int h, const char* text, ArtLanguage language) {
  TextStyle style;
  style.size = 28;
  style.outline = 2.5;
  fittedText(cr, text, w / 2.0, h / 2.0, w - 8, style, language);
}

// Wrapped at the box's width and shrunk until the block fits its height.
void drawContent(cairo_t* cr, int w, int h, const char* text, ArtLanguage language) {
  // Steps down from 16 by halves, at most twelve times, until the wrapped block fits. In the 400
  // by 156 box the text may be 392 wide and 148 tall. The height has to be measured anew at each
  // size, because smaller letters also change where the lines break.
  double size = kContentTextSize;
  while (size > kSmallestContentTextSize &&
         wrappedTextHeight(cr, text, w - 8, size, language) > h - 8)
    size -= 0.5;
  // Width, size and language must be the ones measured above, or the fit found by the loop would
  // not hold. The offset of 4 is half of the 8 taken off both dimensions.
  wrappedText(cr, text, 4, 4, w - 8, size, kInk, language, false, Align::CENTER);
}

void drawLearnMore(cairo_t* cr, int w, int h, ArtLanguage language) {
  TextStyle style;
  style.size = 17;
  style.colour = darker(kPanelEdge, 0.15);
  const std::string text = kLearnMore.in(language);
  const double natural = textWidth(cr, text, style.size, style.bold, language);
  // Width is taken to grow in proportion to size, so one scaling is enough. A text 145 wide in the
  // 120 wide image has room for 116, and its size becomes 17 * 116 / 145 = 13.6.
  if (natural > w - 4) style.size *= (w - 4) / natural;
  // The returned width is what the underline is built from, so the line matches the text even
  // after shrinking.
  const double width = drawText(cr, text, w / 2.0, h / 2.0 - 2, style, language);
  cairo_rectangle(cr, (w - width) / 2.0, h / 2.0 + 9, width, 1.5);
  // No colour is set for the underline. It is filled with the source that is current when drawText
  // returns.
  cairo_fill(cr);
}

// The caption is drawn at (64 - 4) / 2 = 30, two above the middle of the button, and has 12 free
// on either side. The text is held by reference and so must outlive the drawing; the callers pass
// constants of this namespace.
void answerButton(AssetWriter& out, const char* name, int w, const Words& text, const Rgb& base) {
  out.localizedWebpImage(
      name, w, kAnswerHeight, [&text, base](cairo_t* cr, int cw, int ch, ArtLanguage language) {
        wideButton(cr, cw, ch, base);
        TextStyle style;
        style.size = 26;
        style.outline = 2.5;
        fittedText(cr, text.in(language), cw / 2.0, (ch - 4) / 2.0, cw - 24, style, language);
      });
}

}  // namespace

// The caption goes through the localized writer since it holds words. The tick has none and is
// written once for all languages.
void writeAgreement(AssetWriter& out) {
  out.localizedImage("agree/notice_check_00.png", kCheckWidth, kCheckHeight, drawCheckCaption);
  out.image("agree/notice_check_01.png", 34, 30, drawTick);
}

// Writes the board without any words and puts titles, texts and buttons in images of their own.
// The notice can thus use the same board as the privacy consent.
void writeGdpr(AssetWriter& out) {
  out.webpImage("gdpr/board.webp", kBoardSize, kBoardSize, drawBoard);
  out.webpImage("gdpr/bt_close.webp", 48, 48, [](cairo_t* cr, int w, int) {
    // Both the button and the cross take their measures from the width alone, so the image has to
    // stay square.
    roundButton(cr, w, kCoral);
    iconCross(cr, w / 2.0, w / 2.0, w * 0.5);
  });
  out.localizedWebpImage("gdpr/title_gdpr.webp", 320, 44,
                         [](cairo_t* cr, int w, int h, ArtLanguage language) {
                           drawTitle(cr, w, h, kPrivacyTitle.in(language), language);
                         });
  out.localizedWebpImage("gdpr/title_notice.webp", 320, 44,
                         [](cairo_t* cr, int w, int h, ArtLanguage language) {
                           drawTitle(cr, w, h, kNoticeTitle.in(language), language);
                         });
  out.localizedWebpImage("gdpr/content_gdpr.webp", kContentWidth, kContentHeight,
                         [](cairo_t* cr, int w, int h, ArtLanguage language) {
                           drawContent(cr, w, h, kConsent.in(language), language);
                         });
  out.localizedWebpImage("gdpr/content_notice.webp", kContentWidth, kContentHeight,
                         [](cairo_t* cr, int w, int h, ArtLanguage language) {
                           drawContent(cr, w, h, kNotice.in(language), language);
                         });
  out.localizedWebpImage("gdpr/learnmore.webp", 120, 30, drawLearnMore);
  // The same answer in two widths: 300, and the 190 shared by the other answers.
  answerButton(out, "gdpr/bt_agree_a.webp", 300, kAgreeAnswer, kMint);
  answerButton(out, "gdpr/bt_agree_b.webp", kAnswerWidth, kAgreeAnswer, kMint);
  answerButton(out, "gdpr/bt_disagree.webp", kAnswerWidth, kDisagreeAnswer, kCoral);
  // Yes answers the notice's question and withdraws the consent, so it takes the coral of Disagree
  // and not the mint of Agree.
  answerButton(out, "gdpr/bt_yes.webp", kAnswerWidth, kYesAnswer, kCoral);
  answerButton(out, "gdpr/bt_no.webp", kAnswerWidth, kNoAnswer, kPanelEdge);
}

}  // namespace assetgen::screen
