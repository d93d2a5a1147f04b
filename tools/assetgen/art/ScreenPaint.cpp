/*
 * Paints the shared pieces of the screen images on a cairo context: captions that shrink to fit,
 * wrapped text, button plates, recesses, and small icons built from paths. Text passes through a
 * Pango layout that is measured, drawn and released within one call. Icons build a path and hand
 * it to one of two finishers, inkedStroke for open lines or fillInked for closed shapes, and both
 * consume it. The path must be empty on entry, since a leftover one would be painted along with
 * the new shape. Most painters leave their colour, line width, cap and join set on the context, so
 * a caller must set its own before drawing further.
 */
#include "tools/assetgen/art/ScreenPaint.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "tools/assetgen/common/ArtWords.h"

namespace assetgen::screen {

using namespace palette;

// Steps the state with three xor-shifts, then scales it to a fraction of the range. The order and
// shift counts fix the sequence, so changing either changes the art drawn from a given seed. A
// state of zero would stay zero and give lo for ever.
double Rng::uniform(double lo, double hi) {
  m_state ^= m_state << 13;
  m_state ^= m_state >> 17;
  m_state ^= m_state << 5;
  return lo + (hi - lo) * (m_state / 4294967296.0);
}

// Korean and Japanese come straight from the struct. Every other value, English included, goes
// through the table and falls back to the English text when the lookup gives null.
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

namespace {

// Strokes the current path in ink, wider, then in the colour; the path is consumed.
void inkedStroke(cairo_t* cr, double width, const Rgb& colour = kCream) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColour(cr, kInk);
  cairo_set_line_width(cr, width + 2 * kOutlineWidth);
  cairo_stroke_preserve(cr);
  setColour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Measuring and drawing both build their layout here, so a measured height matches the drawn one
// for the same arguments. The caller owns the result and must release it with g_object_unref.
PangoLayout* wrappedLayout(cairo_t* cr, const std::string& text, double width, double size,
                           bool bold, ArtLanguage language) {
  PangoLayout* layout = createTextLayout(cr, text, size, bold, language);
  pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  // Breaks between words where it can, and inside a word only when the word alone is wider than
  // the column.
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  // The extra gap between lines is a quarter of the size, so size 12 adds 3 units; Pango wants it
  // multiplied by PANGO_SCALE.
  pango_layout_set_spacing(layout, static_cast<int>(size * 0.25 * PANGO_SCALE));
  return layout;
}

// How much text set at size must shrink so its ink, outline and drop stay inside the
// clip above and below y, where drawText centres its line; 1 when it fits.
double verticalFit(cairo_t* cr, const std::string& text, double y, const TextStyle& style,
                   ArtLanguage language, double shadow) {
  PangoLayout* layout = createTextLayout(cr, text, style.size, style.bold, language);
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_extents(layout, &ink, &logical);
  g_object_unref(layout);
  const double line = static_cast<double>(logical.height) / PANGO_SCALE;
  const double up = line / 2 - static_cast<double>(ink.y) / PANGO_SCALE;
  const double down = static_cast<double>(ink.y + ink.height) / PANGO_SCALE - line / 2;
  double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  // The extents come back in the current user space, the same space as y, so the fit holds under a
  // translated or scaled context.
  cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
  // The outline keeps its width when the text shrinks, so it is taken off the room and not scaled
  // with the ink. The drop only costs room below.
  const double roomUp = y - clipTop - style.outline;
  const double roomDown = clipBottom - y - shadow - style.outline;
  double factor = 1;
  // An up or down of zero or less needs no room on that side, and the test also keeps it out of
  // the division. With up 8 and roomUp 7 the factor becomes 0.875.
  if (up > 0 && roomUp < up) factor = std::min(factor, roomUp / up);
  if (down > 0 && roomDown < down) factor = std::min(factor, roomDown / down);
  // The floor keeps the size positive even when the outline and drop leave no room at all.
  return std::max(factor, 0.3);
}

}  // namespace

double textWidth(cairo_t* cr, const std::string& text, double size, bool bold,
                 ArtLanguage language) {
  PangoLayout* layout = createTextLayout(cr, text, size, bold, language);
  int width = 0;
  int height = 0;
  // This is the logical width in whole pixels, which counts advances and not the outline;
  // fittedText allows for the outline itself.
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  return width;
}

// Gives the height wrappedText will return for the same text, width, size, language and weight, so
// a panel can be sized before anything is drawn. Alignment is not needed, as it does not change
// the line breaks.
double wrappedTextHeight(cairo_t* cr, const std::string& text, double width, double size,
                         ArtLanguage language, bool bold) {
  PangoLayout* layout = wrappedLayout(cr, text, width, size, bold, language);
  int w = 0;
  int h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  g_object_unref(layout);
  return h;
}

// Shrinks to the width first, then to the height of the clip, and never enlarges. The style is
// taken by value, so the caller's size stays as it was. The clip must already be set to the
// caption's area, because verticalFit reads it from the context.
void fittedText(cairo_t* cr, const std::string& text, double x, double y, double maxWidth,
                TextStyle style, ArtLanguage language, double shadow) {
  const double natural = textWidth(cr, text, style.size, style.bold, language);
  const double room = maxWidth - 2 * style.outline;
  // The outline takes its width from both sides. With maxWidth 84, outline 2 and a natural width
  // of 100, the room is 80 and size 30 becomes 24.
  if (natural > room && natural > 0) style.size *= room / natural;
  // Tall scripts (Devanagari, Vietnamese marks) can outgrow a caption's height before
  // its width; the ink does not scale quite linearly, hence the few rounds.
  for (int round = 0; round < 4; ++round) {
    const double factor = verticalFit(cr, text, y, style, language, shadow);
    if (factor >= 1) break;
    // The extra 2 per cent makes up for rounding in the glyph sizes, so the next round usually
    // passes. A factor of 0.875 takes size 24 to 20.58.
    style.size *= factor * 0.98;
  }
  if (shadow > 0) {
    TextStyle drop = style;
    drop.colour = kInk;
    drop.outlineColour = kInk;
    // The drop is drawn solid into a group and faded once as a whole. Fading the fill and outline
    // separately would show a darker band where they overlap.
    cairo_push_group(cr);
    drawText(cr, text, x, y + shadow, drop, language);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.55);
  }
  drawText(cr, text, x, y, style, language);
}

// Here y is the top of the text, not its middle as in fittedText, and x is the left edge of the
// column whatever the alignment. The returned height lets a caller place the next block below.
// Nothing is shrunk, so long text simply grows downwards.
double wrappedText(cairo_t* cr, const std::string& text, double x, double y, double width,
                   double size, const Rgb& colour, ArtLanguage language, bool bold, Align align) {
  PangoLayout* layout = wrappedLayout(cr, text, width, size, bold, language);
  pango_layout_set_alignment(layout, align == Align::CENTER  ? PANGO_ALIGN_CENTER
                                     : align == Align::RIGHT ? PANGO_ALIGN_RIGHT
                                                             : PANGO_ALIGN_LEFT);
  int w = 0;
  int h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  cairo_save(cr);
  // The check gets the layout with the same position and transform it is drawn with, and before it
  // is released.
  if (TextCheck* check = textCheckOf(cr)) check->noteLayout(cr, layout, x, y);
  cairo_move_to(cr, x, y);
  setColour(cr, colour);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
  return h;
}

// Three enlarged plates are laid over each other, growing by 2.4, 1.6 and 0.8, which gives a soft
// edge without a blur. Where all three overlap the ink adds up to about 0.32 (1 - 0.88³). It must
// be drawn before the body it belongs to.
void dropShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double offset) {
  for (int i = 3; i >= 1; --i) {
    const double grow = i * 0.8;
    roundedRectPath(cr, x - grow, y + offset - grow + 1, w + 2 * grow, h + 2 * grow, radius + grow);
    setColour(cr, kInk, 0.12);
    cairo_fill(cr);
  }
}

// Fills a square of the given size whose top left is the origin; translate the context to put it
// elsewhere. For size 40 the centre is 20 and the radius 17, and the shadow disc, 2 lower and 1
// larger, ends exactly at 40.
void roundButton(cairo_t* cr, double size, const Rgb& base) {
  const double c = size / 2;
  const double r = size / 2 - 3;
  cairo_arc(cr, c, c + 2, r + 1, 0, 2 * M_PI);
  setColour(cr, kInk, 0.35);
  cairo_fill(cr);
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, c - r, 0, c + r);
  const Rgb top = lighter(base, 0.35);
  const Rgb bottom = darker(base, 0.30);
  cairo_pattern_add_color_stop_rgb(body, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(body, 0.55, base.r, base.g, base.b);
  cairo_pattern_add_color_stop_rgb(body, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so ours can go while the source is still
  // in use.
  cairo_pattern_destroy(body);
  setColour(cr, kInk, 0.9);
  cairo_set_line_width(cr, kOutlineWidth);
  cairo_stroke(cr);
  // The rim catches light on its upper edge.
  cairo_arc(cr, c, c, r - 2.5, M_PI * 1.1, M_PI * 1.9);
  setColour(cr, kCream, 0.45);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The scale turns a unit circle into an ellipse reaching from 0.84 r above the centre down to
  // the centre. Restoring before the fill keeps the path's shape but returns to unscaled
  // coordinates, which the gloss gradient is written in.
  cairo_save(cr);
  cairo_translate(cr, c, c - r * 0.42);
  cairo_scale(cr, r * 0.72, r * 0.42);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_pattern_t* gloss = cairo_pattern_create_linear(0, c - r, 0, c);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.5);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.02);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
}

// The plate ends 4 above the bottom edge, which leaves the shadow a strip to show in.
void wideButton(cairo_t* cr, double w, double h, const Rgb& base) {
  dropShadow(cr, 2, 2, w - 4, h - 6, kCornerRadius + 2, 2);
  bevelledPlate(cr, 2, 2, w - 4, h - 6, kCornerRadius + 2, base);
}

// Looks sunken because its gradient runs from dark at the top to light at the bottom, the reverse
// of roundButton and miniBlock.
void insetWell(cairo_t* cr, double x, double y, double w, double h, double radius) {
  roundedRectPath(cr, x, y, w, h, radius);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + h);
  const Rgb top = darker(kNight, 0.35);
  const Rgb bottom = lighter(kNight, 0.06);
  cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  setColour(cr, kInk, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Light falls on the lower lip of a recess, shadow on its upper one.
  cairo_save(cr);
  roundedRectPath(cr, x, y, w, h, radius);
  cairo_clip(cr);
  // This outline is pushed down so that its upper edge falls inside the clip, covering y + 1.5 to
  // y + 4.5, while its lower edge lies almost wholly outside and is cut away. That leaves shade at
  // the top and a thin line at the sides.
  roundedRectPath(cr, x + 1, y + 3, w - 2, h - 2, radius);
  setColour(cr, kInk, 0.5);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_restore(cr);
  // The light line sits just below the well, so it has to come after the clip is lifted, and it
  // stops short of the rounded corners. Leave a little over 1 unit free under the well.
  cairo_move_to(cr, x + radius, y + h + 0.8);
  cairo_line_to(cr, x + w - radius, y + h + 0.8);
  setColour(cr, kCream, 0.25);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// Only adds the outline to the path; the caller fills or strokes it. Ten corners 36 degrees apart
// alternate between the two radii, starting with an outer point straight up.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 10; ++i) {
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const double r = i % 2 ? inner : outer;
    cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  cairo_close_path(cr);
}

// The stroke is centred on the path, so it is drawn at twice the outline and the fill then hides
// its inner half. The ink therefore extends the shape by outline on every side, and callers must
// leave room for it.
void fillInked(cairo_t* cr, const Rgb& colour, double outline) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColour(cr, kInk);
  cairo_set_line_width(cr, outline * 2);
  cairo_stroke_preserve(cr);
  setColour(cr, colour);
  cairo_fill(cr);
}

void iconArrowLeft(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  cairo_move_to(cr, cx + s * 0.75, cy);
  cairo_line_to(cr, cx - s * 0.7, cy);
  cairo_move_to(cr, cx - s * 0.1, cy - s * 0.62);
  cairo_line_to(cr, cx - s * 0.72, cy);
  cairo_line_to(cr, cx - s * 0.1, cy + s * 0.62);
  // Shaft and head are stroked together, so no ink line divides them where they meet.
  inkedStroke(cr, size * 0.16);
}

void iconGear(cairo_t* cr, double cx, double cy, double size) {
  const double outer = size / 2;
  const double inner = outer * 0.74;
  constexpr int kTeeth = 8;
  cairo_new_sub_path(cr);
  for (int i = 0; i < kTeeth; ++i) {
    const double a = i * 2 * M_PI / kTeeth;
    // With 8 teeth the pitch is 45 degrees and half is 11.25. Each tooth covers 22.5 degrees
    // either side of a, so its last arc ends where the next tooth's first begins. The 0.7 narrows
    // the tip, and the lines cairo adds between arcs become sloping flanks.
    const double half = M_PI / kTeeth * 0.5;
    cairo_arc(cr, cx, cy, inner, a - 2 * half, a - half);
    cairo_arc(cr, cx, cy, outer, a - half * 0.7, a + half * 0.7);
    cairo_arc(cr, cx, cy, inner, a + half, a + 2 * half);
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, outer * 0.34, 2 * M_PI, 0);
  cairo_close_path(cr);
  // Even-odd leaves the inner circle unfilled whichever way it is wound, so the background shows
  // through the hub.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  fillInked(cr, kCream);
  // The fill rule stays on the context, and shapes made of overlapping parts, such as the cross in
  // iconGamepad, would get a hole under even-odd.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void iconCross(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2 * 0.7;
  cairo_move_to(cr, cx - s, cy - s);
  cairo_line_to(cr, cx + s, cy + s);
  cairo_move_to(cr, cx + s, cy - s);
  cairo_line_to(cr, cx - s, cy + s);
  inkedStroke(cr, size * 0.2);
}

void iconShare(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  const double ax = cx + s * 0.5, ay = cy - s * 0.55;
  const double bx = cx - s * 0.55, by = cy;
  const double dx = cx + s * 0.5, dy = cy + s * 0.55;
  cairo_move_to(cr, ax, ay);
  cairo_line_to(cr, bx, by);
  cairo_line_to(cr, dx, dy);
  inkedStroke(cr, size * 0.1);
  // The dots come after the lines so that they cover the line ends.
  for (auto [x, y] : {std::pair{ax, ay}, {bx, by}, {dx, dy}}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, s * 0.27, 0, 2 * M_PI);
    fillInked(cr, kCream);
  }
}

void iconGrid(cairo_t* cr, double cx, double cy, double size) {
  const double cell = size * 0.4;
  const double gap = size * 0.12;
  for (int i = 0; i < 4; ++i) {
    // The low bit of i picks the column and i / 2 the row, so i == 3 is the bottom right cell. For
    // size 50 a cell is 20 and the gap 6, which puts the columns at cx - 23 and cx + 3.
    const double x = cx - cell - gap / 2 + (i % 2) * (cell + gap);
    const double y = cy - cell - gap / 2 + (i / 2) * (cell + gap);
    roundedRectPath(cr, x, y, cell, cell, 3);
    fillInked(cr, i == 3 ? kGold : kCream, 1.5);
  }
}

void iconGamepad(cairo_t* cr, double cx, double cy, double size) {
  const double w = size, h = size * 0.6;
  const double x = cx - w / 2, y = cy - h / 2;
  cairo_new_sub_path(cr);
  // Two half circles, the left one and then the right, are joined by the straight edges cairo adds
  // between them.
  cairo_arc(cr, x + h * 0.45, y + h * 0.55, h * 0.45, M_PI * 0.5, M_PI * 1.5);
  cairo_arc(cr, x + w - h * 0.45, y + h * 0.55, h * 0.45, M_PI * 1.5, M_PI * 0.5);
  cairo_close_path(cr);
  fillInked(cr, kCream);
  const double bar = h * 0.14;
  const double px = x + h * 0.5, py = y + h * 0.5;
  // Both bars go into one path and fill as a single cross, which relies on the winding fill rule.
  cairo_rectangle(cr, px - h * 0.3, py - bar / 2, h * 0.6, bar);
  cairo_rectangle(cr, px - bar / 2, py - h * 0.3, bar, h * 0.6);
  setColour(cr, kInk);
  cairo_fill(cr);
  const double bx = x + w - h * 0.5;
  cairo_arc(cr, bx + h * 0.16, py - h * 0.1, h * 0.1, 0, 2 * M_PI);
  setColour(cr, kCoral);
  cairo_fill(cr);
  cairo_arc(cr, bx - h * 0.12, py + h * 0.14, h * 0.1, 0, 2 * M_PI);
  setColour(cr, darker(kMint, 0.2));
  cairo_fill(cr);
}

void iconPeople(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  // The second figure is smaller, lower and gold, and overlaps the first because it is drawn
  // later.
  for (int side = 0; side < 2; ++side) {
    const double ox = cx + (side ? s * 0.3 : -s * 0.3);
    const double scale = side ? 0.85 : 1.0;
    const double oy = cy + (side ? s * 0.08 : 0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, ox, oy + s * 0.9 * scale, s * 0.55 * scale, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    fillInked(cr, side ? lighter(kGold, 0.2) : kCream, 1.5);
    cairo_new_sub_path(cr);
    cairo_arc(cr, ox, oy - s * 0.2, s * 0.3 * scale, 0, 2 * M_PI);
    fillInked(cr, side ? lighter(kGold, 0.2) : kCream, 1.5);
  }
}

void iconPlay(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  roundedRectPath(cr, cx - s, cy - s * 0.7, 2 * s, s * 1.4, s * 0.35);
  fillInked(cr, kCream);
  // The triangle reaches further right than left, which brings its centre of area close to cx.
  cairo_move_to(cr, cx - s * 0.28, cy - s * 0.38);
  cairo_line_to(cr, cx + s * 0.42, cy);
  cairo_line_to(cr, cx - s * 0.28, cy + s * 0.38);
  cairo_close_path(cr);
  setColour(cr, darker(kCoral, 0.1));
  cairo_fill(cr);
}

void iconSpeaker(cairo_t* cr, double cx, double cy, double size, bool on) {
  const double s = size / 2;
  cairo_move_to(cr, cx - s * 0.9, cy - s * 0.3);
  cairo_line_to(cr, cx - s * 0.5, cy - s * 0.3);
  cairo_line_to(cr, cx, cy - s * 0.75);
  cairo_line_to(cr, cx, cy + s * 0.75);
  cairo_line_to(cr, cx - s * 0.5, cy + s * 0.3);
  cairo_line_to(cr, cx - s * 0.9, cy + s * 0.3);
  cairo_close_path(cr);
  fillInked(cr, kCream, 1.5);
  if (on) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + s * 0.1, cy, s * 0.45, -M_PI / 4, M_PI / 4);
    // Without a new subpath cairo would draw a line from the end of the first wave to the start of
    // the second.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + s * 0.1, cy, s * 0.8, -M_PI / 4, M_PI / 4);
    inkedStroke(cr, size * 0.08);
  } else {
    cairo_move_to(cr, cx + s * 0.3, cy - s * 0.35);
    cairo_line_to(cr, cx + s * 0.9, cy + s * 0.35);
    cairo_move_to(cr, cx + s * 0.9, cy - s * 0.35);
    cairo_line_to(cr, cx + s * 0.3, cy + s * 0.35);
    inkedStroke(cr, size * 0.09, kCoral);
  }
}

void iconTrophy(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  // Handles first, so the cup covers their inner ends.
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + side * s * 0.55, cy - s * 0.4, s * 0.3, 0, 2 * M_PI);
    // Ink and colour are stroked handle by handle here, with the same widths as inkedStroke would
    // use for s * 0.12.
    cairo_set_line_width(cr, s * 0.12 + 2 * kOutlineWidth);
    setColour(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.12);
    setColour(cr, darker(kGold, 0.1));
    cairo_stroke(cr);
  }
  // The outline runs down the right side of the cup, round the foot and back up the left with
  // mirrored offsets. Change both halves together or the cup becomes lopsided.
  cairo_move_to(cr, cx - s * 0.62, cy - s * 0.8);
  cairo_line_to(cr, cx + s * 0.62, cy - s * 0.8);
  cairo_curve_to(cr, cx + s * 0.62, cy, cx + s * 0.3, cy + s * 0.2, cx + s * 0.1, cy + s * 0.25);
  cairo_line_to(cr, cx + s * 0.1, cy + s * 0.5);
  cairo_line_to(cr, cx + s * 0.45, cy + s * 0.6);
  cairo_line_to(cr, cx + s * 0.45, cy + s * 0.85);
  cairo_line_to(cr, cx - s * 0.45, cy + s * 0.85);
  cairo_line_to(cr, cx - s * 0.45, cy + s * 0.6);
  cairo_line_to(cr, cx - s * 0.1, cy + s * 0.5);
  cairo_line_to(cr, cx - s * 0.1, cy + s * 0.25);
  cairo_curve_to(cr, cx - s * 0.3, cy + s * 0.2, cx - s * 0.62, cy, cx - s * 0.62, cy - s * 0.8);
  cairo_close_path(cr);
  fillInked(cr, kGold);
  starPath(cr, cx, cy - s * 0.35, s * 0.25, s * 0.11);
  setColour(cr, kCream);
  cairo_fill(cr);
}

void iconMedal(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  // The ribbons cross below, where the right one lies on top. Their lower ends stop at cy - s *
  // 0.05, inside the disc drawn next, which hides them.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, cx + side * s * 0.15, cy - s * 0.95);
    cairo_line_to(cr, cx + side * s * 0.55, cy - s * 0.95);
    cairo_line_to(cr, cx + side * s * 0.15, cy - s * 0.05);
    cairo_line_to(cr, cx - side * s * 0.2, cy - s * 0.05);
    cairo_close_path(cr);
    fillInked(cr, side < 0 ? kCoral : lighter(kPanelEdge, 0.2), 1.5);
  }
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy + s * 0.35, s * 0.58, 0, 2 * M_PI);
  fillInked(cr, kGold);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy + s * 0.35, s * 0.42, 0, 2 * M_PI);
  setColour(cr, darker(kGold, 0.18));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The star sits a touch below the disc's centre because a five-pointed star reaches further up
  // than down from its own.
  starPath(cr, cx, cy + s * 0.37, s * 0.3, s * 0.13);
  setColour(cr, kCream);
  cairo_fill(cr);
}

void iconEnvelope(cairo_t* cr, double cx, double cy, double size) {
  const double w = size, h = size * 0.68;
  const double x = cx - w / 2, y = cy - h / 2;
  roundedRectPath(cr, x, y, w, h, 3);
  fillInked(cr, kCream);
  cairo_move_to(cr, x + 3, y + 3);
  cairo_line_to(cr, cx, cy + h * 0.12);
  cairo_line_to(cr, x + w - 3, y + 3);
  setColour(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_new_sub_path(cr);
  // The badge overhangs the corner. At size 40 its ink reaches about 26 right of cx, though half
  // the icon is only 20, so the caller needs spare room above and to the right.
  cairo_arc(cr, x + w - 2, y + 2, size * 0.17, 0, 2 * M_PI);
  fillInked(cr, kCoral, 1.5);
}

void iconPersonPlus(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  // The figure is moved left to make room for the plus sign.
  const double ox = cx - s * 0.2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, ox, cy + s * 0.9, s * 0.58, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  fillInked(cr, kCream, 1.5);
  cairo_new_sub_path(cr);
  cairo_arc(cr, ox, cy - s * 0.2, s * 0.32, 0, 2 * M_PI);
  fillInked(cr, kCream, 1.5);
  const double px = cx + s * 0.62, py = cy - s * 0.3, arm = s * 0.3;
  cairo_move_to(cr, px - arm, py);
  cairo_line_to(cr, px + arm, py);
  cairo_move_to(cr, px, py - arm);
  cairo_line_to(cr, px, py + arm);
  inkedStroke(cr, size * 0.12, kGold);
}

void iconVersus(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  // Two paddles facing each other across a ball, the battle in one picture.
  miniPaddle(cr, cx, cy - s * 0.78, s * 1.3, s * 0.26);
  miniPaddle(cr, cx, cy + s * 0.78, s * 1.3, s * 0.26);
  miniBall(cr, cx + s * 0.1, cy, s * 0.26);
}

void iconPadlock(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy - s * 0.25, s * 0.42, M_PI, 2 * M_PI);
  cairo_line_to(cr, cx + s * 0.42, cy + s * 0.1);
  cairo_move_to(cr, cx - s * 0.42, cy + s * 0.1);
  cairo_line_to(cr, cx - s * 0.42, cy - s * 0.25);
  // Butt caps end the legs flat, which is why this does not use inkedStroke with its round ones.
  // The legs stop at cy + s * 0.1, under the body that starts at cy - s * 0.1.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  setColour(cr, kInk);
  cairo_set_line_width(cr, s * 0.2 + 2 * kOutlineWidth);
  cairo_stroke_preserve(cr);
  setColour(cr, lighter(kPanelEdge, 0.45));
  cairo_set_line_width(cr, s * 0.2);
  cairo_stroke(cr);
  roundedRectPath(cr, cx - s * 0.72, cy - s * 0.1, s * 1.44, s * 1.0, s * 0.18);
  fillInked(cr, darker(kGold, 0.1));
  cairo_new_sub_path(cr);
  // Circle and slot overlap and are filled as one keyhole.
  cairo_arc(cr, cx, cy + s * 0.3, s * 0.14, 0, 2 * M_PI);
  cairo_rectangle(cr, cx - s * 0.06, cy + s * 0.3, s * 0.12, s * 0.3);
  setColour(cr, kInk);
  cairo_fill(cr);
}

void iconShield(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  cairo_move_to(cr, cx, cy - s);
  cairo_curve_to(cr, cx + s * 0.4, cy - s * 0.75, cx + s * 0.75, cy - s * 0.75, cx + s * 0.8,
                 cy - s * 0.7);
  cairo_curve_to(cr, cx + s * 0.8, cy + s * 0.1, cx + s * 0.5, cy + s * 0.7, cx, cy + s);
  cairo_curve_to(cr, cx - s * 0.5, cy + s * 0.7, cx - s * 0.8, cy + s * 0.1, cx - s * 0.8,
                 cy - s * 0.7);
  cairo_curve_to(cr, cx - s * 0.75, cy - s * 0.75, cx - s * 0.4, cy - s * 0.75, cx, cy - s);
  cairo_close_path(cr);
  fillInked(cr, kCream);
  // The tick has no ink edge, unlike iconCheck, since it already lies on the cream face.
  cairo_move_to(cr, cx - s * 0.35, cy);
  cairo_line_to(cr, cx - s * 0.05, cy + s * 0.3);
  cairo_line_to(cr, cx + s * 0.4, cy - s * 0.3);
  setColour(cr, darker(kMint, 0.25));
  cairo_set_line_width(cr, s * 0.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void iconDoor(cairo_t* cr, double cx, double cy, double size, bool in) {
  const double s = size / 2;
  roundedRectPath(cr, cx - s * 0.1, cy - s * 0.8, s * 0.85, s * 1.6, 3);
  fillInked(cr, lighter(kPanelEdge, 0.5), 1.5);
  // Only the arrow changes with in; the door stays put. At size 40 it runs from cx - 18 to cx + 6
  // going in and the other way going out, and dir keeps the barbs behind the head in both cases.
  const double tail = in ? cx - s * 0.9 : cx + s * 0.3;
  const double head = in ? cx + s * 0.3 : cx - s * 0.9;
  const double dir = in ? 1 : -1;
  cairo_move_to(cr, tail, cy);
  cairo_line_to(cr, head, cy);
  cairo_move_to(cr, head - dir * s * 0.35, cy - s * 0.35);
  cairo_line_to(cr, head, cy);
  cairo_line_to(cr, head - dir * s * 0.35, cy + s * 0.35);
  inkedStroke(cr, size * 0.12, in ? kMint : kCoral);
}

void iconCheck(cairo_t* cr, double cx, double cy, double size, const Rgb& colour) {
  const double s = size / 2;
  cairo_move_to(cr, cx - s * 0.75, cy - s * 0.05);
  cairo_line_to(cr, cx - s * 0.2, cy + s * 0.55);
  cairo_line_to(cr, cx + s * 0.8, cy - s * 0.7);
  inkedStroke(cr, size * 0.2, colour);
}

// Takes the top left corner, where miniBall and miniPaddle take the centre. Corner radius and
// outline are capped for large blocks and shrink with small ones: a height of 6 gives radius 2 and
// outline 1, a height of 30 gives 4 and 1.5.
void miniBlock(cairo_t* cr, double x, double y, double w, double h, const Rgb& base) {
  roundedRectPath(cr, x, y, w, h, std::min(4.0, h / 3));
  cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + h);
  const Rgb top = lighter(base, 0.35);
  const Rgb bottom = darker(base, 0.3);
  cairo_pattern_add_color_stop_rgb(body, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(body, 0.5, base.r, base.g, base.b);
  cairo_pattern_add_color_stop_rgb(body, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  setColour(cr, kInk, 0.9);
  cairo_set_line_width(cr, std::min(1.5, h / 6));
  cairo_stroke(cr);
  roundedRectPath(cr, x + w * 0.1, y + h * 0.14, w * 0.8, h * 0.3, h * 0.12);
  setColour(cr, kCream, 0.45);
  cairo_fill(cr);
}

void miniBall(cairo_t* cr, double cx, double cy, double radius) {
  // There is no new subpath here, so a current point left by the caller would be joined to the
  // circle by a line. In iconVersus the paddle's last fill has already cleared the path.
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  // The gradient starts from a small circle up and to the left, which puts the highlight there and
  // the shade at the lower right.
  cairo_pattern_t* body = cairo_pattern_create_radial(cx - radius * 0.35, cy - radius * 0.35,
                                                      radius * 0.1, cx, cy, radius);
  cairo_pattern_add_color_stop_rgb(body, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(body, 0.5, kCream.r, kCream.g, kCream.b * 0.92);
  cairo_pattern_add_color_stop_rgb(body, 1, 0.78, 0.74, 0.70);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  setColour(cr, kInk);
  cairo_set_line_width(cr, std::max(1.0, radius * 0.22));
  cairo_stroke(cr);
}

void miniPaddle(cairo_t* cr, double cx, double cy, double w, double h) {
  const double x = cx - w / 2, y = cy - h / 2;
  roundedRectPath(cr, x, y, w, h, h / 2);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(body, 0, 0.85, 0.92, 1.0);
  cairo_pattern_add_color_stop_rgb(body, 0.5, 0.55, 0.68, 0.95);
  cairo_pattern_add_color_stop_rgb(body, 1, 0.30, 0.38, 0.66);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  setColour(cr, kInk);
  cairo_set_line_width(cr, std::max(1.0, h * 0.16));
  cairo_stroke(cr);
  // Gold caps at both ends, like the game's paddle.
  for (int side = 0; side < 2; ++side) {
    // The caps mirror each other a tenth of the height in from each end. For a paddle 50 by 10
    // they cover 1 to 9 and 41 to 49.
    const double ex = side ? x + w - h * 0.9 : x + h * 0.1;
    roundedRectPath(cr, ex, y + h * 0.18, h * 0.8, h * 0.64, h * 0.3);
    setColour(cr, kGold);
    cairo_fill(cr);
  }
}

// Any index is valid, since the eight colours repeat in both directions.
Rgb blockColour(int index) {
  static constexpr Rgb kColours[] = {{0.95, 0.38, 0.36}, {1.0, 0.62, 0.25},  {1.0, 0.84, 0.30},
                                     {0.45, 0.85, 0.40}, {0.30, 0.80, 0.85}, {0.35, 0.52, 0.95},
                                     {0.66, 0.45, 0.92}, {0.95, 0.50, 0.75}};
  // The remainder of a negative number is negative in C++, so 8 is added before the second
  // remainder: -1 gives 7, and 10 gives 2. Both divisors and the added 8 must match the length of
  // the table.
  return kColours[((index % 8) + 8) % 8];
}

}  // namespace assetgen::screen
