/*
 * Draws the shapes and text of the art on a cairo canvas. Plates are built from a rounded path
 * that is filled, outlined and then given a gloss. Text goes from a Pango layout to a glyph path,
 * which is stroked and filled like any other shape. On the way layoutPath reports the layout to
 * the canvas's TextCheck, so text drawn around it would go unchecked.
 */
#include "tools/assetgen/common/Paint.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

void setColour(cairo_t* cr, const Rgb& c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Moves each channel the given part of the way to white: 0.5 with amount 0.2 becomes 0.6. Amounts
// from 0 to 1 keep the result in range.
Rgb lighter(const Rgb& c, double amount) {
  return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount};
}

Rgb darker(const Rgb& c, double amount) {
  return {c.r * (1 - amount), c.g * (1 - amount), c.b * (1 - amount)};
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // Limits the radius to half the shorter side so that opposite corners cannot overlap: a 40 x 10
  // box with radius 8 gets 5.
  const double r = std::max(0.0, std::min(radius, std::min(w, h) / 2));
  // Without a new sub-path the first arc would be joined by a line to wherever the path last
  // ended. The straight sides come from cairo joining one arc to the next.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void bevelledPlate(cairo_t* cr, double x, double y, double w, double h, double radius,
                   const Rgb& base) {
  cairo_save(cr);
  roundedRectPath(cr, x, y, w, h, radius);
  cairo_pattern_t* body = cairo_pattern_create_linear(x, y, x, y + h);
  const Rgb top = lighter(base, 0.35);
  const Rgb bottom = darker(base, 0.30);
  cairo_pattern_add_color_stop_rgb(body, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(body, 0.55, base.r, base.g, base.b);
  cairo_pattern_add_color_stop_rgb(body, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, body);
  // Keeps the path, because the outline below strokes the same shape.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  setColour(cr, palette::kInk, 0.85);
  // Thins the outline on small plates: at 8 pixels high it is 1 wide instead of 2.
  cairo_set_line_width(cr, std::min(kOutlineWidth, std::min(w, h) / 8));
  cairo_stroke(cr);
  // The highlight band across the upper half, where the light from the top left falls.
  const double inset = std::min(w, h) * 0.12;
  roundedRectPath(cr, x + inset, y + inset * 0.6, w - 2 * inset, h * 0.38,
                  std::max(0.0, radius - inset / 2));
  cairo_pattern_t* gloss = cairo_pattern_create_linear(x, y, x, y + h * 0.45);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.05);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
  cairo_restore(cr);
}

PangoLayout* createTextLayout(cairo_t* cr, const std::string& text, double size, bool bold,
                              ArtLanguage language) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, fontFamilyFor(language));
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in device units, so the canvas's font resolution does not change it.
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(
      attributes, pango_attr_language_new(pango_language_from_string(pangoLanguageTag(language))));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

void layoutPath(cairo_t* cr, PangoLayout* layout, double x, double y) {
  if (TextCheck* check = textCheckOf(cr)) check->noteLayout(cr, layout, x, y);
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, layout);
}

double drawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style,
                ArtLanguage language) {
  PangoLayout* layout = createTextLayout(cr, text, style.size, style.bold, language);
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  double left = x;
  // Only CENTER and RIGHT move the start; LEFT keeps x. A text 101 wide centred on x starts at x -
  // 50.5.
  if (style.align == Align::CENTER) left = x - width / 2.0;
  if (style.align == Align::RIGHT) left = x - width;
  cairo_save(cr);
  layoutPath(cr, layout, left, y - height / 2.0);
  if (style.outline > 0) {
    setColour(cr, style.outlineColour);
    cairo_set_line_width(cr, style.outline * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  setColour(cr, style.colour);
  cairo_fill(cr);
  cairo_restore(cr);
  g_object_unref(layout);
  // The layout's width, without the outline.
  return width;
}

}  // namespace assetgen
