/*
 * Paints the shared shapes and lettering of the game art and supplies the random numbers and the
 * choice of wording. The star, heart and flame builders add a closed outline to the cairo path and
 * leave the painting to the caller, for instance through fillGradientInked, which uses the path
 * up. The ball, block, magnet, text and button painters draw finished pictures straight onto the
 * context. Nothing is shared between calls but the cairo context, whose current path carries over
 * from one call to the next, and the state inside each GameRng.
 */
#include "tools/assetgen/art/GamePaint.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "tools/assetgen/common/ArtWords.h"

namespace assetgen::gameart {

// Each call replaces the state and returns it, so equal states give equal sequences. A state of 1
// becomes 8193, stays so through the right shift, and ends as 270369. A state of 0 would stay 0
// for ever.
uint32_t GameRng::next() {
  // xorshift32: tiny, fast and the same everywhere.
  m_state ^= m_state << 13;
  m_state ^= m_state >> 17;
  m_state ^= m_state << 5;
  return m_state;
}

// Keeps the draw's remainder by a million, so results fall on a grid of a million steps that
// starts at lo and stops one step short of hi. A draw of 270369 between 0.5 and 1 gives 0.6351845.
double GameRng::uniform(double lo, double hi) {
  return lo + (hi - lo) * (next() % 1000000) / 1000000.0;
}

// Korean and Japanese travel with the entry itself. Every other language, English included, is
// looked up with the English text as the key, so rewording that text also changes what is looked
// up.
const char* Words::in(ArtLanguage language) const {
  switch (language) {
    case ArtLanguage::KOREAN: return korean;
    case ArtLanguage::JAPANESE: return japanese;
    default: {
      // Left in English only when the table lacks it; the text check reports that.
      const char* translated = translatedText(english, language);
      return translated ? translated : english;
    }
  }
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotationDegrees) {
  // Leaves no current point, so the first cairo_line_to starts the outline and no line is drawn
  // from an earlier shape.
  cairo_new_sub_path(cr);
  // y grows downwards, so -90 degrees points straight up and an unrotated star stands on its
  // notches.
  const double start = -M_PI / 2 + rotationDegrees * M_PI / 180;
  for (int i = 0; i < points * 2; ++i) {
    // Even steps are tips and odd ones notches. Five points give ten corners, 36 degrees apart.
    const double radius = i % 2 ? inner : outer;
    const double angle = start + i * M_PI / points;
    cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
  }
  cairo_close_path(cr);
}

// Goes from the bottom tip up the left side to the dip, then down the right. The right side uses
// the left side's factors with the sign of w turned, so a change to one half has to be made in the
// other.
void heartPath(cairo_t* cr, double cx, double cy, double width, double height) {
  const double w = width / 2;
  const double top = cy - height / 2;
  const double bottom = cy + height / 2;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, bottom);
  cairo_curve_to(cr, cx - w * 0.35, bottom - height * 0.22, cx - w, cy + height * 0.05, cx - w,
                 top + height * 0.3);
  cairo_curve_to(cr, cx - w, top + height * 0.02, cx - w * 0.5, top - height * 0.06, cx,
                 top + height * 0.22);
  cairo_curve_to(cr, cx + w * 0.5, top - height * 0.06, cx + w, top + height * 0.02, cx + w,
                 top + height * 0.3);
  cairo_curve_to(cr, cx + w, cy + height * 0.05, cx + w * 0.35, bottom - height * 0.22, cx, bottom);
  cairo_close_path(cr);
}

// Stands on its bottom edge, not around a centre, so a change of height leaves the base in place.
// The shape is lopsided: a small tongue on the left at 0.7 of the height, and the main tip
// slightly right of the middle. The factors of w are in half widths.
void flamePath(cairo_t* cr, double cx, double bottom, double width, double height) {
  const double w = width / 2;
  const double top = bottom - height;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, bottom);
  cairo_curve_to(cr, cx - w * 1.05, bottom, cx - w * 1.1, bottom - height * 0.45, cx - w * 0.55,
                 bottom - height * 0.7);
  cairo_curve_to(cr, cx - w * 0.45, bottom - height * 0.5, cx - w * 0.2, bottom - height * 0.5,
                 cx - w * 0.15, bottom - height * 0.62);
  cairo_curve_to(cr, cx - w * 0.3, bottom - height * 0.85, cx, top + height * 0.05, cx + w * 0.15,
                 top);
  cairo_curve_to(cr, cx + w * 0.2, top + height * 0.25, cx + w * 0.5, top + height * 0.35,
                 cx + w * 0.75, top + height * 0.5);
  cairo_curve_to(cr, cx + w * 1.15, bottom - height * 0.3, cx + w * 0.9, bottom, cx, bottom);
  cairo_close_path(cr);
}

// Paints the current path and uses it up. The colours run between the given heights, and parts of
// the path beyond them take the nearer end colour. An outline of 0 leaves out the ink.
void fillGradientInked(cairo_t* cr, double top, double bottom, const Rgb& topColour,
                       const Rgb& bottomColour, double outline) {
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, top, 0, bottom);
  cairo_pattern_add_color_stop_rgb(fill, 0, topColour.r, topColour.g, topColour.b);
  cairo_pattern_add_color_stop_rgb(fill, 1, bottomColour.r, bottomColour.g, bottomColour.b);
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  if (outline > 0) {
    setColour(cr, palette::kInk, 0.9);
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  // Without an outline nothing has emptied the path yet, and the next shape would be added to this
  // one.
  cairo_new_path(cr);
}

// The path should be empty on entry: nothing clears it before the first arc, so leftovers would be
// joined to the ball and filled with it.
void glossyBall(cairo_t* cr, double cx, double cy, double radius, const Rgb& base, double outline) {
  cairo_save(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  // The light starts in a small circle up and to the left and spreads to the rim. For a radius of
  // 20 it is 7 left, 8 up and 2 in radius, well inside the ball.
  cairo_pattern_t* body = cairo_pattern_create_radial(cx - radius * 0.35, cy - radius * 0.4,
                                                      radius * 0.1, cx, cy, radius);
  const Rgb light = lighter(base, 0.55);
  const Rgb dark = darker(base, 0.45);
  cairo_pattern_add_color_stop_rgb(body, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(body, 0.55, base.r, base.g, base.b);
  cairo_pattern_add_color_stop_rgb(body, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  if (outline > 0) {
    setColour(cr, palette::kInk, 0.9);
    cairo_set_line_width(cr, outline);
    cairo_stroke(cr);
  }
  // Needed when there is no outline, since the ball's path is then still there and would be filled
  // again with the highlight.
  cairo_new_path(cr);
  cairo_arc(cr, cx - radius * 0.32, cy - radius * 0.38, radius * 0.3, 0, 2 * M_PI);
  cairo_pattern_t* spot =
      cairo_pattern_create_radial(cx - radius * 0.32, cy - radius * 0.38, 0, cx - radius * 0.32,
                                  cy - radius * 0.38, radius * 0.3);
  cairo_pattern_add_color_stop_rgba(spot, 0, 1, 1, 1, 0.95);
  // Fades to nothing exactly at the spot's rim, so the highlight has no visible edge.
  cairo_pattern_add_color_stop_rgba(spot, 1, 1, 1, 1, 0);
  cairo_set_source(cr, spot);
  cairo_fill(cr);
  cairo_pattern_destroy(spot);
  cairo_restore(cr);
}

// Leaves a margin of 1 all round, which holds the outer half of the 1.5 wide outline within w by
// h.
void candyBlock(cairo_t* cr, double w, double h, const Rgb& base, FacePattern pattern) {
  constexpr double kRadius = 4;
  const double x = 1;
  const double y = 1;
  const double bw = w - 2;
  const double bh = h - 2;
  cairo_save(cr);
  roundedRectPath(cr, x, y, bw, bh, kRadius);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + bh);
  const Rgb top = lighter(base, 0.30);
  const Rgb bottom = darker(base, 0.28);
  cairo_pattern_add_color_stop_rgb(body, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(body, 0.5, base.r, base.g, base.b);
  cairo_pattern_add_color_stop_rgb(body, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  // Holds the pattern, the rim and the gloss inside the rounded face. It also empties the path, so
  // the pattern starts with a clean one.
  cairo_clip(cr);
  // A null pattern leaves the face plain. The pattern gets the full size, not the inset one, and
  // draws before the rim and gloss so that these lie over it. It must leave the transform as it
  // found it, because the rest of the block is drawn with it.
  if (pattern) pattern(cr, w, h, base);
  // Rim: light on the top and left edges, shade on the bottom and right.
  cairo_set_line_width(cr, 1.5);
  const Rgb rim = lighter(base, 0.6);
  setColour(cr, rim, 0.8);
  // Set in by 1.75, so this 1.5 wide line starts 1 inside the edge, just clear of the 0.75 that
  // the outline covers.
  cairo_move_to(cr, x + 2, y + 1.75);
  cairo_line_to(cr, x + bw - 2, y + 1.75);
  cairo_stroke(cr);
  setColour(cr, rim, 0.45);
  cairo_move_to(cr, x + 1.75, y + 2);
  cairo_line_to(cr, x + 1.75, y + bh - 3);
  cairo_stroke(cr);
  setColour(cr, darker(base, 0.5), 0.55);
  cairo_move_to(cr, x + 2, y + bh - 1.75);
  cairo_line_to(cr, x + bw - 2, y + bh - 1.75);
  cairo_stroke(cr);
  // Gloss over the upper half.
  roundedRectPath(cr, x + 3, y + 2.5, bw - 6, bh * 0.36, 2.5);
  cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y + 2.5, 0, y + 2.5 + bh * 0.36);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.5);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.08);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
  // The face's clip would cut off the outer half of the outline. This lifts a clip of the caller's
  // as well, until cairo_restore brings it back.
  cairo_reset_clip(cr);
  roundedRectPath(cr, x, y, bw, bh, kRadius);
  setColour(cr, palette::kInk, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void magnetIcon(cairo_t* cr, double cx, double cy, double size) {
  // A horseshoe: red arc with silver poles pointing down.
  const double outer = size * 0.5;
  const double inner = size * 0.22;
  const double legs = size * 0.28;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, outer, M_PI, 2 * M_PI);
  cairo_line_to(cr, cx + outer, cy + legs);
  cairo_line_to(cr, cx + inner, cy + legs);
  cairo_line_to(cr, cx + inner, cy);
  // Runs backwards, over the top of the inner arch; a plain cairo_arc from 0 to M_PI would go
  // round underneath.
  cairo_arc_negative(cr, cx, cy, inner, 0, M_PI);
  cairo_line_to(cr, cx - inner, cy + legs);
  cairo_line_to(cr, cx - outer, cy + legs);
  cairo_close_path(cr);
  fillGradientInked(cr, cy - outer, cy + legs, lighter(palette::kCoral, 0.3),
                    darker(palette::kCoral, 0.3), 1.3);
  for (const double side : {-1.0, 1.0}) {
    // For a size of 50 the poles are 14 wide and 10 high, starting at cx - 25 and cx + 11, and so
    // cover the ends of the legs exactly.
    const double left = side < 0 ? cx - outer : cx + inner;
    cairo_rectangle(cr, left, cy + legs - size * 0.2, outer - inner, size * 0.2);
    fillGradientInked(cr, cy + legs - size * 0.2, cy + legs, {0.95, 0.96, 1.0}, {0.6, 0.63, 0.72},
                      1.1);
  }
}

// Lays the text out, shrinks it once if it is too wide, then paints shadow, outline and gradient
// in that order. The middle of the ink lands on y. The result is the ink width after shrinking,
// without the outline.
double displayText(cairo_t* cr, const std::string& text, double x, double y,
                   const DisplayStyle& style, ArtLanguage language) {
  double size = style.size;
  PangoLayout* layout = createTextLayout(cr, text, size, true, language);
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  // The outline sticks out on both sides, so it is taken off the limit twice; a limit that is set
  // must be larger than that. A maxWidth of 0 means no limit.
  const double room = style.maxWidth - 2 * style.outline;
  if (style.maxWidth > 0 && ink.width > room && ink.width > 0) {
    // With a limit of 200 and an outline of 4 the room is 192, so text of size 40 that is 256 wide
    // drops to size 30.
    size = size * room / ink.width;
    g_object_unref(layout);
    layout = createTextLayout(cr, text, size, true, language);
    pango_layout_get_pixel_extents(layout, &ink, &logical);
  }
  // Centre on the glyphs' ink, not the line box, so every script sits on the same middle.
  double left = x - ink.x - ink.width / 2.0;
  // For LEFT and RIGHT, x is where the outline ends, not the ink, so the text is moved in by the
  // outline's width.
  if (style.align == Align::LEFT) left = x - ink.x + style.outline;
  if (style.align == Align::RIGHT) left = x - ink.x - ink.width - style.outline;
  const double top = y - ink.y - ink.height / 2.0;
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (style.shadow > 0) {
    cairo_move_to(cr, left, top + style.shadow);
    pango_cairo_layout_path(cr, layout);
    setColour(cr, palette::kInk, 0.85);
    cairo_set_line_width(cr, style.outline * 2);
    cairo_stroke_preserve(cr);
    // Also empties the path, so that the outline and gradient below apply to the unshifted text
    // alone.
    cairo_fill(cr);
  }
  layoutPath(cr, layout, left, top);
  if (style.outline > 0) {
    setColour(cr, palette::kInk);
    // A stroke lies half inside the glyph, where the fill then covers it, so twice the width
    // leaves the wanted outline outside.
    cairo_set_line_width(cr, style.outline * 2);
    cairo_stroke_preserve(cr);
  }
  // Follows the ink height, so the full range of colour shows whether or not the text has tall
  // letters.
  cairo_pattern_t* fill =
      cairo_pattern_create_linear(0, y - ink.height / 2.0, 0, y + ink.height / 2.0);
  cairo_pattern_add_color_stop_rgb(fill, 0, style.top.r, style.top.g, style.top.b);
  cairo_pattern_add_color_stop_rgb(fill, 1, style.bottom.r, style.bottom.g, style.bottom.b);
  cairo_set_source(cr, fill);
  cairo_fill(cr);
  cairo_pattern_destroy(fill);
  cairo_restore(cr);
  g_object_unref(layout);
  return ink.width;
}

// Draws a dark base 3 lower than the face, both 3 shorter than h. For y = 0 and h = 40 the base
// covers 3 to 40 and the face 0 to 37, so a strip of 3 shows below as the button's thickness.
void buttonPlate(cairo_t* cr, double x, double y, double w, double h, const Rgb& base) {
  roundedRectPath(cr, x, y + 3, w, h - 3, kCornerRadius);
  setColour(cr, darker(base, 0.55));
  cairo_fill_preserve(cr);
  setColour(cr, palette::kInk, 0.9);
  cairo_set_line_width(cr, kOutlineWidth);
  cairo_stroke(cr);
  bevelledPlate(cr, x, y, w, h - 3, kCornerRadius, base);
}

}  // namespace assetgen::gameart
