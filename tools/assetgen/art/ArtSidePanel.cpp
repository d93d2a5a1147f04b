// The title's sliding side panel of play-game functions: the panel, its item plates with
// their captions, and the sign-in and sign-out plates.
#include <cmath>

#include "tools/assetgen/art/ScreenArt.h"
#include "tools/assetgen/art/ScreenPaint.h"
#include "tools/assetgen/common/Paint.h"

namespace assetgen::screen {

using namespace palette;

namespace {

constexpr int kPanelWidth = 349, kPanelHeight = 620;
constexpr int kItemWidth = 300, kItemHeight = 76;
// Centre of the round icon socket. With a radius of 24 it reaches from x = 16 to x = 64, which the
// account captions have to stay clear of.
constexpr double kSocketX = 40;

using Icon = void (*)(cairo_t*, double, double, double);

// Builds the outline once and uses it for the gradient fill and both edge strokes, then lays the
// grip, the header and the separators over it.
void drawPanel(cairo_t* cr, int w, int h) {
  // Open on the right: the panel runs on past the screen's edge.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 18, 18, 16, M_PI, 1.5 * M_PI);
  // At w = 349 these corners lie at x = 369, so the closing right edge and its stroke fall outside
  // the image and no border shows there.
  cairo_line_to(cr, w + 20, 2);
  cairo_line_to(cr, w + 20, h - 2);
  cairo_arc(cr, 18, h - 18, 16, 0.5 * M_PI, M_PI);
  cairo_close_path(cr);
  // cairo_fill empties the current path, so the outline is copied first and appended again for the
  // strokes. The copy belongs to this function and has to be destroyed at its end.
  cairo_path_t* outline = cairo_copy_path(cr);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, w, 0);
  const Rgb edge = lighter(kDusk, 0.1);
  const Rgb inner = darker(kDusk, 0.2);
  cairo_pattern_add_color_stop_rgb(fill, 0, edge.r, edge.g, edge.b);
  cairo_pattern_add_color_stop_rgb(fill, 1, inner.r, inner.g, inner.b);
  cairo_set_source(cr, fill);
  cairo_fill(cr);
  cairo_pattern_destroy(fill);
  cairo_append_path(cr, outline);
  setColour(cr, kPanelEdge);
  cairo_set_line_width(cr, 6);
  // Keeps the path so that the thin ink line runs along the middle of the wide edge; in the other
  // order the wide stroke would cover it.
  cairo_stroke_preserve(cr);
  setColour(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_path_destroy(outline);
  // The grip on the left edge says the panel can be pushed away.
  for (int i = -2; i <= 2; ++i) {
    // Five bars, 9 apart, around the middle: for h = 620 their tops are at 290, 299, 308, 317 and
    // 326.
    roundedRectPath(cr, 7, h / 2.0 + i * 9 - 2, 8, 4, 2);
    setColour(cr, kCream, 0.35);
    cairo_fill(cr);
  }
  // Header: the play-game emblem between two rules.
  const double headerY = 30;
  // The step of 2 gives just -1 and 1. The left rule runs from x = 132 to 30 and the right one
  // from 208 to 310, leaving a gap for the emblem at 170.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, 170 + side * 38, headerY);
    cairo_line_to(cr, 170 + side * 140, headerY);
  }
  setColour(cr, kPanelEdge, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  iconGamepad(cr, 170, headerY, 50);
  cairo_move_to(cr, 30, 112);
  for (int i = 0; i < 4; ++i) {
    // The separators, at y = 128, 218, 308 and 398, are gathered in one path and stroked together
    // below.
    cairo_move_to(cr, 40, 128 + i * 90);
    cairo_line_to(cr, 300, 128 + i * 90);
  }
  setColour(cr, kInk, 0.25);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// Paints from back to front: plate, socket, icon. The socket and icon share a centre 2 above the
// middle of the image, at y = 36 for the height of 76.
void itemPlate(cairo_t* cr, int w, int h, const Rgb& plate, const Rgb& socket, Icon icon) {
  wideButton(cr, w, h, plate);
  const double cy = (h - 4) / 2.0;
  cairo_arc(cr, kSocketX, cy, 24, 0, 2 * M_PI);
  setColour(cr, darker(socket, 0.15));
  cairo_fill_preserve(cr);
  setColour(cr, kInk, 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  icon(cr, kSocketX, cy, 30);
}

// Writes two images, a plate without words and its caption on its own, so only the caption has to
// be drawn per language. The lambdas capture by value and so hold their own copies of the colour
// and the words.
void item(AssetWriter& out, const char* plate, const char* caption, const Rgb& socket, Icon icon,
          const Words& words) {
  out.image(plate, kItemWidth, kItemHeight,
            [=](cairo_t* cr, int w, int h) { itemPlate(cr, w, h, kPanelEdge, socket, icon); });
  out.localizedImage(caption, 170, 34, [=](cairo_t* cr, int w, int h, ArtLanguage language) {
    TextStyle style;
    style.size = 22;
    style.outline = 2.5;
    fittedText(cr, words.in(language), w / 2.0, h / 2.0 - 1, w - 4, style, language);
  });
}

// iconDoor takes a direction flag that Icon has no room for; these two wrappers fix it, so that
// either can be passed as an icon.
void doorIn(cairo_t* cr, double cx, double cy, double size) { iconDoor(cr, cx, cy, size, true); }
void doorOut(cairo_t* cr, double cx, double cy, double size) { iconDoor(cr, cx, cy, size, false); }

// Unlike item(), this paints the words onto the plate itself, so the whole plate is written as a
// localized image.
void accountPlate(AssetWriter& out, const char* name, bool signIn, const Words& words) {
  out.localizedImage(
      name, kItemWidth, kItemHeight, [=](cairo_t* cr, int w, int h, ArtLanguage language) {
        itemPlate(cr, w, h, signIn ? kMint : kCoral, kDusk, signIn ? doorIn : doorOut);
        TextStyle style;
        style.size = 24;
        style.outline = 2.5;
        // The text is centred on x = 170 with a width of 190, so it spans 75 to 265 and clears the
        // socket, which ends at 64.
        fittedText(cr, words.in(language), w / 2.0 + 20, (h - 4) / 2.0, 190, style, language);
      });
}

}  // namespace

void writeSidePanel(AssetWriter& out) {
  out.image("title/slide.png", kPanelWidth, kPanelHeight, drawPanel);
  item(out, "title/slide_multi.png", "title/txt_slide_multi.png", kMint, iconVersus,
       {"Battle", "대전하기", "対戦する"});
  item(out, "title/slide_achieve.png", "title/txt_slide_achieve.png", kGold, iconMedal,
       {"Achievements", "업적", "実績"});
  item(out, "title/slide_leader.png", "title/txt_slide_leader.png", kGold, iconTrophy,
       {"Leaderboards", "리더보드", "リーダーボード"});
  item(out, "title/slide_friend.png", "title/txt_slide_friend.png", kCoral, iconPersonPlus,
       {"Invite Friends", "친구 초대", "友達を招待"});
  item(out, "title/slide_invite.png", "title/txt_slide_invite.png", kPanelEdge, iconEnvelope,
       {"Invitations", "받은 초대", "届いた招待"});
  accountPlate(out, "title/slide_signin.png", true, {"Sign in", "로그인", "ログイン"});
  accountPlate(out, "title/slide_signout.png", false, {"Sign out", "로그아웃", "ログアウト"});
}

}  // namespace assetgen::screen
