// The title screen: the game's logo, the mode buttons with their captions and the round
// buttons of the corners and the bottom bar.
#include <pango/pangocairo.h>

#include <cmath>

#include "tools/assetgen/art/ScreenArt.h"
#include "tools/assetgen/art/ScreenPaint.h"
#include "tools/assetgen/common/Paint.h"

namespace assetgen::screen {

using namespace palette;

namespace {

// Where the mode animations and captions sit on the big mode button (top-down).
constexpr double kModeSize = 184;
// The window is 114 high and the caption well 38, with 8 between them. On the 184 button this
// leaves the same margin of 12 above the window and below the caption.
constexpr double kWindowTop = 12, kWindowBottom = 126;
constexpr double kCaptionTop = 134, kCaptionBottom = 172;
constexpr Rgb kModeGold{1.0, 0.66, 0.22};

// Leaves the letter's outline as the current path, with the middle of its ink on the origin, and
// hands back the ink size. The caller sets the transform first and does the painting; both
// pointers must be valid.
void letterPath(cairo_t* cr, const char* letter, double size, double* width, double* height) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Bold");
  // An absolute size is in drawing units times PANGO_SCALE, so the letter does not change with the
  // font resolution.
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  // The layout keeps its own copy of the description, so this one can be freed at once.
  pango_font_description_free(font);
  pango_layout_set_text(layout, letter, -1);
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  *width = ink.width;
  *height = ink.height;
  // The layout is placed by its top left corner, while ink.x and ink.y tell how far the glyph lies
  // from it. With ink.x = 6 and a width of 80 the start is -46, and the ink spans -40 to 40.
  cairo_move_to(cr, -ink.x - ink.width / 2.0, -ink.y - ink.height / 2.0);
  pango_cairo_layout_path(cr, layout);
  g_object_unref(layout);
}

// One candy letter of the logo, centred on (cx, cy) and tilted.
double candyLetter(cairo_t* cr, const char* letter, double cx, double cy, double angle,
                   const Rgb& colour) {
  double w = 0;
  double h = 0;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle * M_PI / 180);
  // Built after the translate and rotate, so the letter tilts about its own middle.
  letterPath(cr, letter, 112, &w, &h);
  // cairo_save covers the transform and the clip but not the path, and a plain fill empties the
  // path, so a copy is kept for the body.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_save(cr);
  cairo_translate(cr, 0, 5);
  setColour(cr, kInk);
  cairo_set_line_width(cr, 10);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_append_path(cr, path);
  setColour(cr, kInk);
  cairo_set_line_width(cr, 9);
  cairo_stroke_preserve(cr);
  // The origin is the middle of the letter, so the gradient runs from the top of its ink to the
  // bottom and tilts along with it.
  cairo_pattern_t* body = cairo_pattern_create_linear(0, -h / 2, 0, h / 2);
  const Rgb top = lighter(colour, 0.45);
  const Rgb bottom = darker(colour, 0.25);
  cairo_pattern_add_color_stop_rgb(body, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(body, 0.5, colour.r, colour.g, colour.b);
  cairo_pattern_add_color_stop_rgb(body, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, body);
  // Covers the inner half of the 9 wide ink stroke, leaving 4.5 of it around the letter. The path
  // is kept because the clip below is made from it.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  // The glossy upper half of each letter.
  cairo_clip(cr);
  // Wider than the letter on purpose, as the clip trims it to the glyph. For h = 80 it runs from y
  // = -44 to -10.4, so it ends a little above the middle.
  cairo_rectangle(cr, -w, -h / 2 - 4, 2 * w, h * 0.42);
  setColour(cr, kCream, 0.32);
  cairo_fill(cr);
  // Drops the clip together with the tilt, so the next letter starts from the caller's state.
  cairo_restore(cr);
  cairo_path_destroy(path);
  return w;
}

// Later parts cover earlier ones: blocks, trail, small ball, letters, the big ball and last the
// paddle.
void drawTitleLogo(cairo_t* cr, int w, int h) {
  // Two rows of blocks with a gap where the ball broke through.
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 8; ++i) {
      // The upper row loses column 4 and the lower one columns 3 and 4, which makes the gap; the
      // upper row also loses both ends, leaving five blocks over six.
      if ((row == 1 && (i == 3 || i == 4)) || (row == 0 && i == 4)) continue;
      if (row == 0 && (i == 0 || i == 7)) continue;
      miniBlock(cr, 16 + i * 36, 4 + row * 20, 34, 18, blockColour(i + row * 3));
    }
  }
  // The ball's trail, arcing from the word up into the gap.
  for (int i = 0; i < 7; ++i) {
    // t stops at 6/7. The dots run from (262, 70) to about (180, 44), growing and getting more
    // opaque, and the small ball at (164, 40) continues the line.
    const double t = i / 7.0;
    const double x = 262 - t * 96;
    const double y = 70 - t * 26 - std::sin(t * M_PI) * 8;
    cairo_arc(cr, x, y, 2 + t * 2.5, 0, 2 * M_PI);
    setColour(cr, kCream, 0.15 + t * 0.45);
    cairo_fill(cr);
  }
  miniBall(cr, 164, 40, 8);
  const double baseline = 110;
  candyLetter(cr, "S", 44, baseline - 2, -8, blockColour(0));
  candyLetter(cr, "e", 110, baseline + 9, 5, blockColour(2));
  candyLetter(cr, "l", 160, baseline - 3, -4, blockColour(3));
  candyLetter(cr, "v", 211, baseline + 9, 6, blockColour(4));
  // The "o" is the ball itself.
  const double bx = 280, by = baseline + 6, r = 29;
  // A dark disc of radius 33.5, set 5 lower than the ball of radius 31 painted over it, so that it
  // shows as a rim below.
  cairo_arc(cr, bx, by + 5, r + 4.5, 0, 2 * M_PI);
  setColour(cr, kInk);
  cairo_fill(cr);
  miniBall(cr, bx, by, r + 2);
  cairo_arc(cr, bx - r * 0.38, by - r * 0.4, r * 0.2, 0, 2 * M_PI);
  setColour(cr, {1, 1, 1}, 0.95);
  cairo_fill(cr);
  miniPaddle(cr, w / 2.0 - 6, h - 14, 190, 18);
}

// Uses the width for both sides and ignores the height, so the image has to be square.
void modeButton(cairo_t* cr, int w, int) {
  wideButton(cr, w, w, kModeGold);
  insetWell(cr, 14, kWindowTop, w - 28, kWindowBottom - kWindowTop, 8);
  // A dim field grid inside the window, like the game seen from afar.
  cairo_save(cr);
  // Repeats the well's rounded outline as a clip, so that the grid lines do not run over its
  // corners.
  roundedRectPath(cr, 14, kWindowTop, w - 28, kWindowBottom - kWindowTop, 8);
  cairo_clip(cr);
  // Gives twelve lines, from x = 14 to x = 168 on the 184 button.
  for (double x = 14; x < w - 14; x += 14) {
    cairo_move_to(cr, x, kWindowTop);
    cairo_line_to(cr, x, kWindowBottom);
  }
  setColour(cr, kPanelEdge, 0.08);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The clip must go before the caption well is drawn: that well lies wholly below the window and
  // would be cut away.
  cairo_restore(cr);
  insetWell(cr, 14, kCaptionTop, w - 28, kCaptionBottom - kCaptionTop, 8);
}

// On the 380 by 96 image the well is 212 by 56, which leaves room for the separate 200 by 48
// caption; the emblems are centred 46 from either side.
void battleButton(cairo_t* cr, int w, int h) {
  wideButton(cr, w, h, kMint);
  insetWell(cr, 84, 18, w - 168, h - 40, 10);
  iconVersus(cr, 46, (h - 4) / 2.0, 50);
  iconVersus(cr, w - 46, (h - 4) / 2.0, 50);
}

void smallModeButton(cairo_t* cr, int w, int h, bool leaderboard) {
  wideButton(cr, w, h, kPanelEdge);
  if (leaderboard) {
    iconTrophy(cr, w / 2.0, 32, 44);
  } else {
    iconMedal(cr, w / 2.0, 30, 46);
  }
  // The caption sits 20 below the centre of the button.
  insetWell(cr, 14, h / 2.0 + 4, w - 28, 34, 8);
}

// Captions are images of their own, so the button pictures carry no words and need no copy per
// language.
void caption(AssetWriter& out, const char* name, int w, int h, double size, const Words& words) {
  out.localizedImage(name, w, h, [=](cairo_t* cr, int cw, int ch, ArtLanguage language) {
    TextStyle style;
    style.size = size;
    style.outline = 2.5;
    fittedText(cr, words.in(language), cw / 2.0, ch / 2.0 - 1, cw - 4, style, language);
  });
}

// The image is square, and the icon's size follows it: 28.8 on a button of 60.
void barButton(AssetWriter& out, const char* name, int size, const Rgb& base,
               void (*icon)(cairo_t*, double, double, double)) {
  out.image(name, size, size, [=](cairo_t* cr, int w, int) {
    roundButton(cr, w, base);
    icon(cr, w / 2.0, w / 2.0, w * 0.48);
  });
}

}  // namespace

void writeTitleLogo(AssetWriter& out) { out.image("title/title.png", 320, 190, drawTitleLogo); }

void writeTitleMenu(AssetWriter& out) {
  out.image("title/main_button.png", kModeSize, kModeSize, modeButton);
  out.image("title/main_multi.png", 380, 96, battleButton);
  // The lambdas fix the flag, so that one painter with an extra parameter serves both buttons.
  out.image("title/main_leader.png", 184, 116,
            [](cairo_t* cr, int w, int h) { smallModeButton(cr, w, h, true); });
  out.image("title/main_achieve.png", 184, 116,
            [](cairo_t* cr, int w, int h) { smallModeButton(cr, w, h, false); });
  caption(out, "title/txt_main_survival.png", 150, 34, 24, {"SURVIVAL", "서바이벌", "サバイバル"});
  caption(out, "title/txt_main_stage.png", 150, 34, 24, {"STAGE", "스테이지", "ステージ"});
  caption(out, "title/txt_main_multi.png", 200, 48, 32, {"BATTLE", "2인 대전", "2人対戦"});
  caption(out, "title/txt_main_leader.png", 150, 30, 20, {"RANKINGS", "순위표", "ランキング"});
  caption(out, "title/txt_main_achieve.png", 150, 30, 20, {"ACHIEVEMENTS", "업적", "実績"});
  barButton(out, "title/option.png", 60, kPanelEdge, iconGear);
  barButton(out, "title/more_btn.png", 58, kGold, iconGrid);
  barButton(out, "title/share.png", 58, kMint, iconShare);
  barButton(out, "title/facebook_btn.png", 58, {0.32, 0.48, 0.90}, iconPeople);
  barButton(out, "title/youtube_btn.png", 58, kCoral, iconPlay);
  barButton(out, "title/control.png", 58, blockColour(6), iconGamepad);
}

}  // namespace assetgen::screen
