// The title's option panel buttons, the more-games button of the quit question and the
// studio's own cross-promotion picture.
#include <cmath>

#include "tools/assetgen/art/ScreenArt.h"
#include "tools/assetgen/art/ScreenPaint.h"
#include "tools/assetgen/common/Paint.h"

namespace assetgen::screen {

using namespace palette;

namespace {

// Shared by the PNG buttons and the WebP privacy button, so they all come out the same size.
constexpr int kOptionWidth = 280, kOptionHeight = 64;

using Icon = void (*)(cairo_t*, double, double, double);

// The wrappers fix the on flag, which gives the speaker the three-number signature that Icon
// requires.
void speakerOn(cairo_t* cr, double x, double y, double s) { iconSpeaker(cr, x, y, s, true); }
void speakerOff(cairo_t* cr, double x, double y, double s) { iconSpeaker(cr, x, y, s, false); }
void reviewStar(cairo_t* cr, double x, double y, double s) {
  // For an icon size of 28 the radii are 14 and about 6.4; the star is set 1 unit lower to look
  // centred in its disc.
  starPath(cr, x, y + 1, s / 2, s / 4.4);
  fillInked(cr, kGold);
}

// At a height of 64 the centre is y = 30. The dark disc covers x = 13 to 55, and the icon of 28
// fits within its diameter of 42.
void optionButton(cairo_t* cr, int w, int h, const Rgb& base, Icon icon) {
  wideButton(cr, w, h, base);
  const double cy = (h - 4) / 2.0;
  cairo_arc(cr, 34, cy, 21, 0, 2 * M_PI);
  setColour(cr, darker(base, 0.45));
  cairo_fill(cr);
  icon(cr, 34, cy, 28);
}

void optionLabel(cairo_t* cr, int w, int h, const char* text, ArtLanguage language) {
  TextStyle style;
  style.size = 23;
  style.outline = 2.5;
  // The label is centred at x = 164 and limited to 200 units, so it stays between 64 and 264,
  // clear of the disc that ends at 55. The vertical centre uses the same formula as the icon.
  fittedText(cr, text, w / 2.0 + 24, (h - 4) / 2.0, w - 80, style, language);
}

void option(AssetWriter& out, const char* name, const Rgb& base, Icon icon, const Words& words) {
  out.localizedImage(name, kOptionWidth, kOptionHeight,
                     [=](cairo_t* cr, int w, int h, ArtLanguage language) {
                       optionButton(cr, w, h, base, icon);
                       optionLabel(cr, w, h, words.in(language), language);
                     });
}

void promoCard(cairo_t* cr, double cx, double cy, double angle, const Rgb& base, int motif) {
  cairo_save(cr);
  // Moving the origin to the card's centre lets the plate and its motif use fixed coordinates
  // around zero and tilt together. The angle is given in degrees.
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle * M_PI / 180);
  dropShadow(cr, -60, -60, 120, 120, 22, 5);
  bevelledPlate(cr, -60, -60, 120, 120, 22, base);
  if (motif == 0) {
    // Six blocks in rows of three: i = 4 is column 1, row 1, at (-13, -13). The step of 29 leaves
    // 3 units between blocks 26 wide.
    for (int i = 0; i < 6; ++i)
      miniBlock(cr, -42 + (i % 3) * 29, -30 + (i / 3) * 17, 26, 14, blockColour(i + 2));
    miniBall(cr, 8, 26, 9);
  } else if (motif == 1) {
    // The middle star is raised by 12, so the three form an arch.
    for (int i = 0; i < 3; ++i) {
      starPath(cr, -34 + i * 34, 4 - (i == 1 ? 12 : 0), 17, 7.5);
      fillInked(cr, kGold);
    }
  } else {
    iconTrophy(cr, 0, 4, 70);
  }
  cairo_restore(cr);
}

void drawCallHome(cairo_t* cr, int w, int h, ArtLanguage language) {
  roundedRectPath(cr, 2, 2, w - 4, h - 4, 20);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(fill, 0, 0.20, 0.26, 0.52);
  cairo_pattern_add_color_stop_rgb(fill, 1, kNight.r, kNight.g, kNight.b);
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  setColour(cr, kGold);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // The generator is built anew from the same seed on each call, so the specks do not change from
  // one language to the next.
  Rng rng(4242);
  for (int i = 0; i < 60; ++i) {
    cairo_arc(cr, rng.uniform(20, w - 20), rng.uniform(20, h - 20), rng.uniform(0.6, 2), 0,
              2 * M_PI);
    setColour(cr, kCream, rng.uniform(0.15, 0.5));
    cairo_fill(cr);
  }
  static const Words kHeadline{"More fun from", "더 많은 재미", "もっと楽しい"};
  static const Words kTagline{"Tap to see all our games!", "눌러서 다른 게임을 만나 보세요!",
                              "タップして他のゲームをチェック!"};
  static const Words kButton{"Take a look", "보러 가기", "見てみる"};
  TextStyle headline;
  headline.size = 34;
  headline.outline = 3;
  fittedText(cr, kHeadline.in(language), w / 2.0, 62, w - 60, headline, language);
  // Copying the headline style keeps its outline; only size and colour differ.
  TextStyle studio = headline;
  studio.size = 58;
  studio.colour = kGold;
  // The name is written the same way everywhere, so it is laid out as English whatever language
  // the picture is for.
  fittedText(cr, "KORVANE", w / 2.0, 124, w - 60, studio, ArtLanguage::ENGLISH, 3);
  // With a width of 480 the cards are centred at 110, 370 and 240. A square of 120 tilted by 10
  // degrees reaches about 69.5 sideways, so the left card ends near 179.5, just short of the
  // middle card at 180.
  promoCard(cr, w / 2.0 - 130, 290, -10, kCoral, 0);
  promoCard(cr, w / 2.0 + 130, 290, 10, kMint, 2);
  promoCard(cr, w / 2.0, 270, 0, kPanelEdge, 1);
  TextStyle tagline;
  tagline.size = 24;
  tagline.outline = 2;
  fittedText(cr, kTagline.in(language), w / 2.0, 420, w - 50, tagline, language);
  cairo_save(cr);
  // wideButton takes a size but no position, so the origin is moved instead. The label's
  // coordinates are therefore relative to the button, which covers x = 120 to 360 and y = 470 to
  // 546.
  cairo_translate(cr, w / 2.0 - 120, 470);
  wideButton(cr, 240, 76, kGold);
  TextStyle button = tagline;
  button.size = 30;
  fittedText(cr, kButton.in(language), 120, 35, 210, button, language);
  cairo_restore(cr);
}

}  // namespace

void writeOptionPanel(AssetWriter& out) {
  option(out, "title/pouse_soundon.png", kMint, speakerOn,
         {"Sound On", "사운드 켜짐", "サウンド オン"});
  option(out, "title/pouse_soundoff.png", {0.55, 0.58, 0.68}, speakerOff,
         {"Sound Off", "사운드 꺼짐", "サウンド オフ"});
  option(out, "title/review.png", kGold, reviewStar,
         {"Rate Selvo", "게임 평가하기", "レビューする"});
  option(out, "title/facebook.png", {0.32, 0.48, 0.90}, iconPeople,
         {"Our Page", "공식 페이지", "公式ページ"});
  // This button needs the WebP writer, so it repeats the two drawing steps of option rather than
  // calling it.
  out.localizedWebpImage("gdpr/bt_option_gdpr.webp", kOptionWidth, kOptionHeight,
                         [](cairo_t* cr, int w, int h, ArtLanguage language) {
                           static const Words kPrivacy{"Privacy (GDPR)", "개인정보 보호 (GDPR)",
                                                       "プライバシー (GDPR)"};
                           optionButton(cr, w, h, kPanelEdge, iconShield);
                           optionLabel(cr, w, h, kPrivacy.in(language), language);
                         });
  out.localizedImage("title/more.png", 150, 62, [](cairo_t* cr, int w, int h, ArtLanguage lang) {
    static const Words kMore{"More Games", "더 많은 게임", "他のゲーム"};
    wideButton(cr, w, h, kGold);
    TextStyle style;
    style.size = 22;
    style.outline = 2.5;
    // Without an icon the text can be centred on the whole plate, with 9 units kept free on each
    // side.
    fittedText(cr, kMore.in(lang), w / 2.0, (h - 4) / 2.0, w - 18, style, lang);
  });
  // The picture places its rows at fixed heights, down to the button's end at 546, so it depends
  // on this height of 600.
  out.localizedImage("title/callhome.png", 480, 600, drawCallHome);
}

}  // namespace assetgen::screen
