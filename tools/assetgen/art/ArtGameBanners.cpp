// The big words of the play screen: the start banner, the five result titles (all one
// size, as they are frames of one sprite), the continue question and the result labels.
#include <cmath>

#include "tools/assetgen/art/GamePaint.h"

namespace assetgen::gameart {

namespace {

// The start banner shares this size with the result titles. The sparkle positions in bannerImage
// and the tail widths in ribbon are fixed numbers chosen within it, so they need checking if it
// changes.
constexpr int kTitleWidth = 380;
constexpr int kTitleHeight = 110;

struct Banner {
  const char* name;
  Words words;
  Rgb ribbon;
  bool sparkles;
};

// A ribbon with folded tails, lit from the top like every plate.
void ribbon(cairo_t* cr, double w, double h, const Rgb& colour) {
  // At a height of 110 the band runs from 33 to 92.4. The tails hang 8 lower, down to 100.4, which
  // makes them look as if they were behind it.
  const double top = h * 0.30;
  const double bottom = h * 0.84;
  const double tail = 26;
  const Rgb back = darker(colour, 0.35);
  // The side is -1 for the left tail and 1 for the right. Multiplying each x offset by it mirrors
  // the shape, so one set of numbers serves both ends.
  for (const double side : {-1.0, 1.0}) {
    const double edge = side < 0 ? 4 : w - 4;
    // At a width of 380 the left tail runs from 4 to 52 while the band starts at 30. The 22 of
    // overlap hides the tail's inner end once the band is drawn over it.
    const double inner = edge - side * (tail + 22);
    cairo_move_to(cr, inner, top + 8);
    cairo_line_to(cr, edge, top + 8);
    // The notch of the swallowtail, cut 12 towards the band halfway up the tail.
    cairo_line_to(cr, edge - side * 12, (top + bottom) / 2 + 8);
    cairo_line_to(cr, edge, bottom + 8);
    cairo_line_to(cr, inner, bottom + 8);
    cairo_close_path(cr);
    fillGradientInked(cr, top + 8, bottom + 8, back, darker(back, 0.3), 2);
    // The fold where the tail turns behind the band.
    const double fold = edge - side * tail;
    // The fold lies where the band will end, at 30 on the left and 350 on the right. The triangle
    // bridges the 8 between the band's lower edge and the tail's.
    cairo_move_to(cr, fold, bottom);
    cairo_line_to(cr, fold, bottom + 8);
    cairo_line_to(cr, fold + side * 10, bottom + 8);
    cairo_close_path(cr);
    setColour(cr, darker(colour, 0.65));
    cairo_fill_preserve(cr);
    setColour(cr, palette::kInk, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  // Has to follow the loop, since it covers the inner ends of both tails.
  bevelledPlate(cr, tail + 4, top, w - 2 * tail - 8, bottom - top, 6, colour);
  // Stitching along the band.
  cairo_set_dash(cr, (const double[]){4, 3}, 2, 0);
  for (const double y : {top + 4.5, bottom - 4.5}) {
    cairo_move_to(cr, tail + 12, y);
    cairo_line_to(cr, w - tail - 12, y);
  }
  setColour(cr, lighter(colour, 0.55), 0.7);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The dash pattern is part of the context's state. Left on, it would break up the outlines of
  // the sparkles and letters drawn next.
  cairo_set_dash(cr, nullptr, 0, 0);
}

// The outline is stroked before the fill, so the fill covers its inner half and a rim 1 wide
// remains outside the star.
void sparkleMark(cairo_t* cr, double x, double y, double size) {
  starPath(cr, x, y, size, size * 0.3, 4);
  setColour(cr, palette::kInk, 0.85);
  cairo_set_line_width(cr, 2);
  cairo_stroke_preserve(cr);
  setColour(cr, palette::kCream);
  cairo_fill(cr);
}

// Layers the ribbon, then the sparkles, then the words. The sparkles on the right are placed from
// w, those on the left from 0, so both groups keep their distance from the edges.
void bannerImage(cairo_t* cr, int w, int h, const Banner& banner, ArtLanguage language) {
  ribbon(cr, w, h, banner.ribbon);
  if (banner.sparkles) {
    sparkleMark(cr, 40, 22, 8);
    sparkleMark(cr, w - 44, 18, 10);
    sparkleMark(cr, w - 22, 40, 5);
    sparkleMark(cr, 20, 44, 5);
  }
  DisplayStyle style;
  style.size = 44;
  style.top = {1, 1, 0.92};
  style.bottom = palette::kGold;
  style.outline = 4;
  style.shadow = 3;
  // At a width of 380 this allows 310, which keeps the words within the 320 wide band.
  style.maxWidth = w - 70;
  displayText(cr, banner.words.in(language), w / 2.0, h * 0.52, style, language);
}

// Each entry becomes one image in generateBannerArt, so a new title needs only a new line here.
const Banner kTitles[] = {
    {"game/win.png", {"YOU WIN!", "승리!", "勝利!"}, {0.95, 0.62, 0.14}, true},
    {"game/lose.png", {"YOU LOSE", "패배", "敗北"}, {0.36, 0.40, 0.58}, false},
    {"game/clear.png",
     {"STAGE CLEAR", "스테이지 클리어", "ステージクリア"},
     {0.22, 0.70, 0.52},
     true},
    {"game/gameover.png", {"GAME OVER", "게임 오버", "ゲームオーバー"}, {0.85, 0.30, 0.30}, false},
    {"game/result.png", {"RESULT", "결과", "リザルト"}, {0.30, 0.42, 0.80}, false},
};

const Banner kStart{"game/start.png", {"START!", "시작!", "スタート!"}, {0.20, 0.62, 0.85}, true};

// The lambda holds the words, colours and size by reference, and the calls below pass temporaries.
// It must therefore have run for every language by the time label returns.
void label(AssetWriter& out, const char* name, int w, int h, const Words& words, const Rgb& top,
           const Rgb& bottom, double size) {
  out.localizedImage(name, w, h, [&](cairo_t* cr, int cw, int ch, ArtLanguage language) {
    DisplayStyle style;
    style.size = size;
    style.top = top;
    style.bottom = bottom;
    style.outline = 3;
    style.shadow = 2;
    style.maxWidth = cw - 4;
    displayText(cr, words.in(language), cw / 2.0, ch / 2.0, style, language);
  });
}

void newBadge(cairo_t* cr, int w, int h, ArtLanguage language) {
  // A radius of half the plate's height makes the ends full half circles: 26 tall with a radius of
  // 13 in the 32 tall image.
  bevelledPlate(cr, 2, 3, w - 4, h - 6, (h - 6) / 2.0, palette::kCoral);
  DisplayStyle style;
  style.size = 17;
  style.top = {1, 1, 1};
  style.bottom = lighter(palette::kGold, 0.4);
  style.outline = 2;
  style.shadow = 1.5;
  style.maxWidth = w - 12;
  displayText(cr, Words{"NEW!", "신기록!", "新記録!"}.in(language), w / 2.0, h / 2.0, style,
              language);
}

}  // namespace

void generateBannerArt(AssetWriter& out) {
  for (const Banner& banner : kTitles) {
    // The lambda refers to an entry of the constant table, not to a copy, so the reference stays
    // valid for the whole run.
    out.localizedImage(banner.name, kTitleWidth, kTitleHeight,
                       [&banner](cairo_t* cr, int w, int h, ArtLanguage language) {
                         bannerImage(cr, w, h, banner, language);
                       });
  }
  out.localizedImage(kStart.name, kTitleWidth, kTitleHeight,
                     [](cairo_t* cr, int w, int h, ArtLanguage language) {
                       bannerImage(cr, w, h, kStart, language);
                     });
  const Rgb gold = palette::kGold;
  label(out, "game/text_continue.png", 340, 60, {"CONTINUE?", "이어서 할까요?", "コンティニュー?"},
        lighter(gold, 0.6), gold, 36);
  label(out, "game/score.png", 112, 38, {"SCORE", "점수", "スコア"}, palette::kCream,
        darker(palette::kCream, 0.2), 24);
  label(out, "game/best.png", 112, 38, {"BEST", "최고 기록", "ベスト"}, {1.0, 0.72, 0.68},
        {0.84, 0.32, 0.32}, 24);
  out.localizedImage("game/new.png", 96, 32, newBadge);
}

}  // namespace assetgen::gameart
