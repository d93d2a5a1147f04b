// The HUD in the top bar: the plates of the single and battle modes, captions, the star
// gauge with its stars, the pause button, the signal bars and the win and lose marks.
#include <cmath>
#include <cstdio>

#include "tools/assetgen/art/GamePaint.h"

namespace assetgen::gameart {

namespace {

// Both plates use this size, and their wells and divider are placed by fixed numbers that assume a
// width of 400.
constexpr int kPlateWidth = 400;
constexpr int kPlateHeight = 84;
constexpr Rgb kBestColour{1.0, 0.97, 0.53};

// A dark recess in a plate, where labels and counters sit.
void well(cairo_t* cr, double x, double y, double w, double h, const Rgb& tint) {
  // A radius of half the height gives the recess round ends.
  roundedRectPath(cr, x, y, w, h, h / 2);
  setColour(cr, darker(tint, 0.55), 0.9);
  cairo_fill_preserve(cr);
  setColour(cr, palette::kInk, 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The lit lower lip covers only the straight part, leaving out h / 2 at each end where the edge
  // curves away.
  cairo_move_to(cr, x + h / 2, y + h - 0.75);
  cairo_line_to(cr, x + w - h / 2, y + h - 0.75);
  setColour(cr, lighter(tint, 0.4), 0.5);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// A large panel: the plate's light, but a softer gloss than on small plates.
void panel(cairo_t* cr, int w, int h) {
  // Shared base of both mode plates. They draw their own rims, tints and wells on top of it.
  roundedRectPath(cr, 1, 1, w - 2, h - 2, kCornerRadius);
  fillGradientInked(cr, 1, h - 1, lighter(palette::kDusk, 0.2), darker(palette::kDusk, 0.3));
  // The gloss covers the top 30 per cent, 25.2 of 84, and fades from 0.16 to 0.02. Its corners are
  // rounded less than the panel's because it sits further in.
  roundedRectPath(cr, 5, 4, w - 10, h * 0.3, kCornerRadius - 3);
  cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 4, 0, 4 + h * 0.3);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.16);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.02);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
}

void hudPlate(cairo_t* cr, int w, int h) {
  panel(cr, w, h);
  roundedRectPath(cr, 3.5, 3.5, w - 7, h - 7, kCornerRadius - 2);
  setColour(cr, palette::kPanelEdge, 0.7);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Rows at 56 and 27 points from the bottom.
  well(cr, 196, h - 56 - 11, 196, 22, palette::kDusk);
  // Subtracting from h turns a row's centre, counted from the bottom, into cairo's y, and 11 is
  // half the well's height. This row starts at 84 - 27 - 11 = 46. The right wells span 196 to 392
  // and the left one 10 to 188, which leaves a gap of 8.
  well(cr, 196, h - 27 - 11, 196, 22, palette::kDusk);
  well(cr, 10, h - 27 - 11, 196 - 18, 22, palette::kDusk);
}

void battlePlate(cairo_t* cr, int w, int h) {
  panel(cr, w, h);
  // The two tints are square rectangles, and the clip keeps them inside the rounded corners. It is
  // lifted before the rim is stroked.
  cairo_save(cr);
  roundedRectPath(cr, 3, 3, w - 6, h - 6, kCornerRadius - 2);
  cairo_clip(cr);
  // The local half carries mint, the opponent's coral.
  cairo_rectangle(cr, 0, 0, 243, h);
  setColour(cr, palette::kMint, 0.12);
  cairo_fill(cr);
  cairo_rectangle(cr, 243, 0, w - 243, h);
  setColour(cr, palette::kCoral, 0.12);
  cairo_fill(cr);
  cairo_restore(cr);
  roundedRectPath(cr, 3.5, 3.5, w - 7, h - 7, kCornerRadius - 2);
  setColour(cr, palette::kPanelEdge, 0.7);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The wells keep clear of the divider at 243: this one ends at 232 and the other starts at 253.
  // Both are centred 25 from the bottom.
  well(cr, 10, h - 25 - 11, 222, 22, palette::kMint);
  well(cr, 253, h - 25 - 11, 139, 22, palette::kCoral);
  cairo_move_to(cr, 243, 8);
  cairo_line_to(cr, 243, h - 8);
  setColour(cr, palette::kInk, 0.6);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void caption(AssetWriter& out, const char* name, int w, int h, const Words& words, const Rgb& top,
             const Rgb& bottom, double size) {
  // Everything is captured by reference, and the callers pass temporary Words, so the lambda has
  // to be finished with before caption returns.
  out.localizedImage(name, w, h, [&](cairo_t* cr, int cw, int ch, ArtLanguage language) {
    DisplayStyle style;
    style.size = size;
    style.top = top;
    style.bottom = bottom;
    style.outline = 2;
    style.shadow = 1.5;
    style.maxWidth = cw - 2;
    displayText(cr, words.in(language), cw / 2.0, ch / 2.0 - 0.5, style, language);
  });
}

void gaugeFrame(cairo_t* cr, int w, int h) {
  roundedRectPath(cr, 1, 1, w - 2, h - 2, (h - 2) / 2.0);
  fillGradientInked(cr, 1, h - 1, {0.05, 0.06, 0.12}, {0.16, 0.19, 0.32}, 1.5);
  // The marks stand at one and two thirds of 177, the width of the fill image: 177 / 3 = 59.
  for (const double x : {59.0, 118.0}) {
    cairo_move_to(cr, x, 4);
    cairo_line_to(cr, x, h - 4);
  }
  setColour(cr, palette::kPanelEdge, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void gaugeFill(cairo_t* cr, int w, int h) {
  // Cut on the right by the game as the score grows, so only the left end is rounded.
  cairo_new_sub_path(cr);
  // With y pointing down, this arc runs from the bottom through the left side to the top. At a
  // height of 18 it has a radius of 6 and goes from (8.5, 15) to (8.5, 3), where the top edge
  // carries on.
  cairo_arc(cr, 8.5, h / 2.0, h / 2.0 - 3, M_PI / 2, 3 * M_PI / 2);
  cairo_line_to(cr, w, 3);
  cairo_line_to(cr, w, h - 3);
  cairo_close_path(cr);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 3, 0, h - 3);
  const Rgb top = lighter(palette::kGold, 0.5);
  const Rgb bottom = darker(palette::kGold, 0.3);
  cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(fill, 0.5, palette::kGold.r, palette::kGold.g, palette::kGold.b);
  cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  cairo_save(cr);
  cairo_clip(cr);
  // The stripes lean right by h, so they start at -h to cover the left end. The clip taken from
  // the fill's path trims them to the gauge.
  for (double x = -h; x < w; x += 9) {
    cairo_move_to(cr, x, h);
    cairo_line_to(cr, x + h, 0);
  }
  cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_rectangle(cr, 0, 4, w, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
  cairo_fill(cr);
  cairo_restore(cr);
}

void gaugeStar(cairo_t* cr, int w, bool lit) {
  const double c = w / 2.0;
  // Both radii follow from the image width. At 20 the points reach 8.5 from the centre and the
  // inner corners 4.08.
  starPath(cr, c, c + 0.8, c - 1.5, (c - 1.5) * 0.48);
  if (lit) {
    fillGradientInked(cr, 1, w - 1, lighter(palette::kGold, 0.55), darker(palette::kGold, 0.2),
                      1.5);
  } else {
    fillGradientInked(cr, 1, w - 1, {0.42, 0.45, 0.55}, {0.22, 0.24, 0.32}, 1.5);
  }
}

void pauseButton(cairo_t* cr, int w, int h) {
  buttonPlate(cr, 2, 2, w - 4, h - 4, palette::kPanelEdge);
  // The bars are 6 wide and start 8 left and 2 right of the middle. In the 52 wide image they
  // cover 18 to 24 and 28 to 34, evenly about 26.
  for (const double x : {w / 2.0 - 8, w / 2.0 + 2}) {
    roundedRectPath(cr, x, 14, 6, h - 33, 1.5);
    setColour(cr, palette::kInk);
    cairo_set_line_width(cr, 3);
    // The outline is stroked before the fill, which covers its inner half and leaves a rim of 1.5
    // around each bar.
    cairo_stroke_preserve(cr);
    setColour(cr, palette::kCream);
    cairo_fill(cr);
  }
}

void signalBars(cairo_t* cr, int w, int h, int level) {
  // Level 4 is mint, 2 and 3 are gold, and 1 is coral. Level 0 also picks coral, but no bar is lit
  // then.
  const Rgb lit = level >= 4 ? palette::kMint : level >= 2 ? palette::kGold : palette::kCoral;
  for (int i = 0; i < 4; ++i) {
    // Heights run 5, 9.5, 14 and 18.5, measured up from a common base 1.5 above the bottom. In the
    // 22 tall image the tallest starts at y 2.
    const double bh = 5 + i * 4.5;
    const double x = 2 + i * 6.5;
    roundedRectPath(cr, x, h - 1.5 - bh, 5, bh, 1.2);
    if (i < level) {
      fillGradientInked(cr, h - 1.5 - bh, h - 1.5, lighter(lit, 0.3), darker(lit, 0.2), 1.2);
    } else {
      fillGradientInked(cr, h - 1.5 - bh, h - 1.5, {0.3, 0.33, 0.42}, {0.2, 0.22, 0.3}, 1.2);
    }
  }
  // The bars end at 26.5 of the 34 wide image, and the cross is centred at 29.5 in the space that
  // is left.
  if (level == 0) {
    // No answer: a small cross beside the empty bars.
    const double cx = w - 4.5;
    const double cy = 4.5;
    cairo_move_to(cr, cx - 3, cy - 3);
    cairo_line_to(cr, cx + 3, cy + 3);
    cairo_move_to(cr, cx + 3, cy - 3);
    cairo_line_to(cr, cx - 3, cy + 3);
    setColour(cr, palette::kInk);
    cairo_set_line_width(cr, 3.5);
    // The same path is stroked twice, 3.5 wide in ink and then 1.8 wide in coral, which leaves a
    // dark rim of 0.85 on each side.
    cairo_stroke_preserve(cr);
    setColour(cr, palette::kCoral);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
  }
}

// As in caption, the arguments are captured by reference and must still be alive when the images
// are drawn.
void markBadge(AssetWriter& out, const char* name, const Words& words, const Rgb& colour) {
  out.localizedImage(name, 48, 22, [&](cairo_t* cr, int w, int h, ArtLanguage language) {
    bevelledPlate(cr, 1, 1, w - 2, h - 2, 4, colour);
    DisplayStyle style;
    style.size = 14;
    style.outline = 1.5;
    style.shadow = 1;
    style.maxWidth = w - 6;
    displayText(cr, words.in(language), w / 2.0, h / 2.0, style, language);
  });
}

// Digits read the same in the three languages, so English is passed for all and the image is
// written without language variants.
void countdownDigit(cairo_t* cr, int w, int h, int digit) {
  // Light grey on white, so the game's tint colours it.
  DisplayStyle style;
  style.size = 46;
  style.top = {1, 1, 1};
  style.bottom = {0.8, 0.8, 0.8};
  style.outline = 3;
  style.shadow = 2;
  displayText(cr, std::to_string(digit), w / 2.0, h / 2.0 - 1, style, ArtLanguage::ENGLISH);
}

void spinner(cairo_t* cr, int w, int) {
  const double c = w / 2.0;
  constexpr int kDots = 10;
  for (int i = 0; i < kDots; ++i) {
    // Starts at the top and goes clockwise, as y points down. The dots grow and become more opaque
    // along the way, up to the gold one, so the still image already suggests a turn.
    const double angle = -M_PI / 2 + i * 2 * M_PI / kDots;
    // Multiplying by 3.5 first keeps the division in floating point; i / (kDots - 1) alone would
    // be 0 for all but the last dot. The radius goes from 2.5 to 6.
    const double r = 2.5 + 3.5 * i / (kDots - 1);
    const double x = c + (c - 9) * std::cos(angle);
    const double y = c + (c - 9) * std::sin(angle);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    setColour(cr, palette::kInk, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    setColour(cr, i == kDots - 1 ? palette::kGold : palette::kCream, 0.25 + 0.75 * i / (kDots - 1));
    cairo_fill(cr);
  }
}

}  // namespace

// Captions and badges go through helpers that write one image per language. Plates, gauge, stars,
// signal bars, digits and spinner hold no words and are written once.
void generateHudArt(AssetWriter& out) {
  out.image("game/ui_stage.png", kPlateWidth, kPlateHeight, hudPlate);
  out.image("game/ui_multi.png", kPlateWidth, kPlateHeight, battlePlate);
  const Rgb goldTop = lighter(palette::kGold, 0.55);
  const Rgb goldBottom = darker(palette::kGold, 0.1);
  caption(out, "game/subtitle_stage.png", 80, 26, {"STAGE", "스테이지", "ステージ"}, goldTop,
          goldBottom, 20);
  caption(out, "game/subtitle_survival.png", 120, 26, {"SURVIVAL", "서바이벌", "サバイバル"},
          goldTop, goldBottom, 20);
  caption(out, "game/text_score.png", 80, 22, {"SCORE", "점수", "スコア"}, palette::kCream,
          darker(palette::kCream, 0.15), 16);
  caption(out, "game/text_best.png", 80, 22, {"BEST", "최고", "ベスト"}, kBestColour,
          darker(kBestColour, 0.15), 16);
  out.image("game/ui_gage00.png", 180, 18, gaugeFrame);
  // The fill is 3 narrower than its frame, and the marks in gaugeFrame are spaced by this width,
  // so the two have to change together.
  out.image("game/ui_gage01.png", 177, 18, gaugeFill);
  for (int i = 0; i < 3; ++i) {
    // The three stars measure 20, 22 and 24. Each is written lit and, with _g in its name, unlit
    // at the same size.
    const int size = 20 + 2 * i;
    char name[40];
    std::snprintf(name, sizeof name, "game/ui_gage_star%02d.png", i);
    out.image(name, size, size, [](cairo_t* cr, int w, int) { gaugeStar(cr, w, true); });
    // Overwrites the buffer of the lit star's name, so the writer must be done with that name when
    // the call above returns.
    std::snprintf(name, sizeof name, "game/ui_gage_star%02d_g.png", i);
    out.image(name, size, size, [](cairo_t* cr, int w, int) { gaugeStar(cr, w, false); });
  }
  out.image("game/button_pouse.png", 52, 52, pauseButton);
  // Level 0 is the empty look with the cross, and levels 1 to 4 light that many bars.
  for (int level = 0; level < 5; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "game/ping%d.png", level);
    out.image(name, 34, 22, [level](cairo_t* cr, int w, int h) { signalBars(cr, w, h, level); });
  }
  markBadge(out, "game/ui_win.png", {"WIN", "승", "勝"}, {0.2, 0.68, 0.5});
  markBadge(out, "game/ui_lose.png", {"LOSE", "패", "負"}, {0.82, 0.3, 0.3});
  for (int digit = 1; digit <= 3; ++digit) {
    char name[32];
    std::snprintf(name, sizeof name, "game/num%02d.png", digit);
    out.image(name, 40, 50,
              [digit](cairo_t* cr, int w, int h) { countdownDigit(cr, w, h, digit); });
  }
  out.image("game/loading.png", 64, 64, spinner);
}

}  // namespace assetgen::gameart
