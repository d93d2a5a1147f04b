// The pause layer's buttons: a plate each with a pictogram on the left and its word.
#include "tools/assetgen/art/GamePaint.h"

namespace assetgen::gameart {

namespace {

constexpr int kButtonWidth = 260;
constexpr int kButtonHeight = 66;

// One row describes one button in all its languages. The icon number has to agree with the cases
// in drawIcon.
struct PauseButton {
  const char* name;
  Words words;
  Rgb colour;
  int icon;  // 0 speaker on, 1 speaker off, 2 home, 3 retry, 4 play
};

const PauseButton kButtons[] = {
    {"game/pouse_soundon.png", {"SOUND ON", "사운드 켜짐", "サウンド ON"}, {0.35, 0.68, 0.95}, 0},
    {"game/pouse_soundoff.png",
     {"SOUND OFF", "사운드 꺼짐", "サウンド OFF"},
     {0.45, 0.48, 0.58},
     1},
    {"game/pouse_menu.png", {"MENU", "메뉴", "メニュー"}, palette::kPanelEdge, 2},
    {"game/pouse_retry.png", {"RETRY", "다시 하기", "リトライ"}, {1.0, 0.70, 0.18}, 3},
    {"game/pouse_continue.png", {"CONTINUE", "계속하기", "つづける"}, palette::kMint, 4},
};

void drawIcon(cairo_t* cr, int icon, double cx, double cy, double size) {
  switch (icon) {
    case 0: speakerIcon(cr, cx, cy, size, true); break;
    case 1: speakerIcon(cr, cx, cy, size, false); break;
    case 2: homeIcon(cr, cx, cy, size); break;
    case 3: retryIcon(cr, cx, cy, size); break;
    // Any number without a case of its own draws the play triangle, so a new pictogram needs a
    // case here as well as a table row.
    default: playIcon(cr, cx, cy, size); break;
  }
}

void pauseButton(cairo_t* cr, int w, int h, const PauseButton& button, ArtLanguage language) {
  buttonPlate(cr, 2, 2, w - 4, h - 4, button.colour);
  // For a height of 66 this gives 32, one unit above the true middle. Icon and word share it, so
  // they stay level.
  const double middle = (h - 3) / 2.0 + 0.5;
  drawIcon(cr, button.icon, 40, middle, 34);
  DisplayStyle style;
  style.size = 24;
  style.outline = 2.5;
  style.shadow = 2;
  // The icon covers x = 23 to 57. The word is centred at 150 with at most 168 units, x = 66 to
  // 234, so a long translation keeps clear of both icon and edge.
  style.maxWidth = w - 92;
  displayText(cr, button.words.in(language), 40 + (w - 40) / 2.0, middle, style, language);
}

}  // namespace

void generatePauseArt(AssetWriter& out) {
  for (const PauseButton& button : kButtons) {
    out.localizedImage(button.name, kButtonWidth, kButtonHeight,
                       [&button](cairo_t* cr, int w, int h, ArtLanguage language) {
                         pauseButton(cr, w, h, button, language);
                       });
  }
}

}  // namespace assetgen::gameart
