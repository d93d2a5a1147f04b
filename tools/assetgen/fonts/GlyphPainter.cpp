/*
 * Turns a code point into an image of an outlined, shaded glyph with its placement on the line.
 * The constructor creates a scratch context, works out the padding that outline and shadow need,
 * and measures the digits once; paint then relies on those results for each glyph. It lays out the
 * text, crops a box around its ink and has drawGlyph build up shadow, outline, gradient and gloss
 * in that order. Positions are in layout coordinates until paint converts them to offsets from the
 * pen and the line's top.
 */
#include "tools/assetgen/fonts/GlyphPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

namespace {

// The .fnt text in Fonts.cpp spells out this family name too, so the two must change together.
constexpr const char* kFamily = "DejaVu Sans";
// Clear pixels above and below the outlined digits within a line.
constexpr int kLineMargin = 2;
// Box blur passes: three boxes come close to a gaussian.
constexpr int kBlurPasses = 3;

// Handles code points up to 0xFFFF, in one to three bytes: 0xE9 becomes C3 A9.
std::string utf8Of(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// One horizontal or vertical pass of a box blur over an alpha image.
void blurPass(std::vector<double>& alpha, int width, int height, int radius, bool horizontal) {
  // Reading from a copy keeps pixels already blurred in this pass out of later sums.
  const std::vector<double> source = alpha;
  const int lines = horizontal ? height : width;
  const int length = horizontal ? width : height;
  const double scale = 1.0 / (2 * radius + 1);
  for (int line = 0; line < lines; ++line) {
    auto at = [&](int i) -> double {
      if (i < 0 || i >= length) return 0;
      return horizontal ? source[line * width + i] : source[i * width + line];
    };
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < length; ++i) {
      (horizontal ? alpha[line * width + i] : alpha[i * width + line]) = sum * scale;
      sum += at(i + radius + 1) - at(i - radius);
    }
  }
}

// Expects an A8 surface, one byte per pixel. Rows are addressed by stride because Cairo may pad
// them, and the passes run on doubles so that rounding happens just once, at the end. Flushing
// before and marking dirty after are required when pixels are touched directly.
void blurMask(cairo_surface_t* mask, int radius) {
  if (radius <= 0) return;
  cairo_surface_flush(mask);
  const int width = cairo_image_surface_get_width(mask);
  const int height = cairo_image_surface_get_height(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  std::vector<double> alpha(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) alpha[y * width + x] = data[y * stride + x];
  for (int pass = 0; pass < kBlurPasses; ++pass) {
    blurPass(alpha, width, height, radius, true);
    blurPass(alpha, width, height, radius, false);
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      data[y * stride + x] =
          static_cast<unsigned char>(std::clamp(std::lround(alpha[y * width + x]), 0L, 255L));
  cairo_surface_mark_dirty(mask);
}

// Bounds of the visible ink in pixels, relative to the layout's origin; the values can be
// fractional.
struct InkBox {
  double x, y, width, height;
};

InkBox inkOf(PangoLayout* layout, PangoRectangle* logical = nullptr) {
  PangoRectangle ink;
  PangoRectangle logicalRect;
  pango_layout_get_extents(layout, &ink, &logicalRect);
  // The logical rectangle is handed on in Pango units, unlike the ink box, so the caller has to
  // divide it by PANGO_SCALE.
  if (logical) *logical = logicalRect;
  const double s = PANGO_SCALE;
  return {ink.x / s, ink.y / s, ink.width / s, ink.height / s};
}

}  // namespace

GlyphPainter::GlyphPainter(const GlyphStyle& style) : m_style(style) {
  m_scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  m_context = cairo_create(m_scratch);
  const int shadowReach =
      static_cast<int>(std::ceil(std::max(std::fabs(style.shadowDx), std::fabs(style.shadowDy))));
  // Each blur pass spreads the shadow by its radius, hence the multiplication. The default style
  // needs 2 + 3 * 2 + 2 + 1 = 11 pixels a side; with less, the shadow would be cut off at the
  // image edge.
  m_padding = static_cast<int>(std::ceil(style.outline)) +
              kBlurPasses * std::max(0, style.shadowBlur) + shadowReach + 1;
  measureLine();
}

GlyphPainter::~GlyphPainter() {
  cairo_destroy(m_context);
  cairo_surface_destroy(m_scratch);
}

// The caller must release the returned layout with g_object_unref.
PangoLayout* GlyphPainter::layoutOf(const std::string& text) const {
  PangoLayout* layout = pango_cairo_create_layout(m_context);
  // Fixed rendering options, so the machine's font settings cannot change the atlas.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  // Pango has to be told that the context's options changed, or the layout may keep using what it
  // computed before.
  pango_layout_context_changed(layout);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, kFamily);
  pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_font_description_set_absolute_size(font, m_style.size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

void GlyphPainter::measureLine() {
  PangoLayout* layout = layoutOf("0123456789");
  const InkBox ink = inkOf(layout);
  const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  g_object_unref(layout);
  m_metrics.inkTop = ink.y;
  m_metrics.inkBottom = ink.y + ink.height;
  m_metrics.lineHeight =
      static_cast<int>(std::ceil(ink.height + 2 * m_style.outline)) + 2 * kLineMargin;
  // Puts the middle of the digits' ink on the middle of the line. With ink from 5 to 22 and an
  // outline of 2, the line is 25 high and layoutTop is -1, so the digits span 4 to 21 with 4
  // pixels free on both sides.
  m_metrics.layoutTop =
      static_cast<int>(std::lround(m_metrics.lineHeight / 2.0 - (ink.y + ink.height / 2)));
  m_metrics.base = m_metrics.layoutTop + static_cast<int>(std::lround(baseline));
}

PaintedGlyph GlyphPainter::paint(uint32_t codePoint) const {
  PaintedGlyph glyph;
  glyph.codePoint = codePoint;
  PangoLayout* layout = layoutOf(utf8Of(codePoint));
  PangoRectangle logical;
  const InkBox ink = inkOf(layout, &logical);
  // A space has no ink: its image stays null and its advance comes from the logical width instead.
  if (ink.width <= 0 || ink.height <= 0) {
    glyph.xAdvance =
        static_cast<int>(std::lround(static_cast<double>(logical.width) / PANGO_SCALE));
    g_object_unref(layout);
    return glyph;
  }
  const int left = static_cast<int>(std::floor(ink.x)) - m_padding;
  const int top = static_cast<int>(std::floor(ink.y)) - m_padding;
  const int right = static_cast<int>(std::ceil(ink.x + ink.width)) + m_padding;
  const int bottom = static_cast<int>(std::ceil(ink.y + ink.height)) + m_padding;
  glyph.width = right - left;
  glyph.height = bottom - top;
  // Advances follow each glyph's own ink, so a "1" or a "," takes less room than a "0".
  const int outline = static_cast<int>(std::ceil(m_style.outline));
  // Moves the glyph so that its outline, not its padding, begins at the pen. For ink.x 1.4, ink
  // width 11.3, outline 2 and padding 11, left is -10 and penToLayout 1, giving an xOffset of -9
  // and an advance of 12 + 4 = 16.
  const int penToLayout = outline - static_cast<int>(std::floor(ink.x));
  glyph.xOffset = left + penToLayout;
  glyph.yOffset = m_metrics.layoutTop + top;
  glyph.xAdvance = static_cast<int>(std::ceil(ink.width)) + 2 * outline;

  glyph.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, glyph.width, glyph.height);
  cairo_t* cr = cairo_create(glyph.image);
  // Layout point (left, top) lands on the image's first pixel, so drawGlyph can draw in layout
  // coordinates.
  cairo_translate(cr, -left, -top);
  drawGlyph(cr, layout, glyph.width, glyph.height);
  cairo_destroy(cr);
  cairo_surface_flush(glyph.image);
  g_object_unref(layout);
  return glyph;
}

void GlyphPainter::drawGlyph(cairo_t* cr, PangoLayout* layout, int width, int height) const {
  cairo_matrix_t placement;
  cairo_get_matrix(cr, &placement);

  // The shadow: the outlined shape, blurred, below and to the right (light from top left).
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* shadow = cairo_create(mask);
  // With the same placement as the image, the mask's pixels match it one to one, apart from the
  // shadow's shift.
  cairo_set_matrix(shadow, &placement);
  cairo_translate(shadow, m_style.shadowDx, m_style.shadowDy);
  cairo_move_to(shadow, 0, 0);
  pango_cairo_layout_path(shadow, layout);
  cairo_set_line_width(shadow, 2 * m_style.outline);
  cairo_set_line_join(shadow, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(shadow);
  cairo_fill(shadow);
  cairo_destroy(shadow);
  blurMask(mask, m_style.shadowBlur);
  cairo_save(cr);
  // The mask is already in image pixels; the glyph's translation would move it a second time.
  cairo_identity_matrix(cr);
  setColour(cr, palette::kInk, m_style.shadowAlpha);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(mask);

  // Ink outline with round joins, which keeps the bold digits soft at the corners.
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 0);
  pango_cairo_layout_path(cr, layout);
  setColour(cr, palette::kInk);
  // Half of a stroke falls inside the shape and is covered by the fill later, so double the width
  // leaves the full outline visible.
  cairo_set_line_width(cr, 2 * m_style.outline);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);

  // The fill runs over the digits' height, so every glyph of the font shades alike.
  const double inkTop = m_metrics.inkTop;
  const double inkBottom = m_metrics.inkBottom;
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, inkTop, 0, inkBottom);
  cairo_pattern_add_color_stop_rgb(fill, 0, m_style.top.r, m_style.top.g, m_style.top.b);
  cairo_pattern_add_color_stop_rgb(fill, 1, m_style.bottom.r, m_style.bottom.g, m_style.bottom.b);
  cairo_set_source(cr, fill);
  // The path is kept because the clip below needs it to hold the gloss inside the glyph.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);

  // A gloss on the upper half, like the plates of the rest of the art.
  cairo_clip(cr);
  const double middle = inkTop + (inkBottom - inkTop) * 0.5;
  cairo_pattern_t* gloss = cairo_pattern_create_linear(0, inkTop, 0, middle);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.0);
  cairo_set_source(cr, gloss);
  // The oversized rectangle also reaches parts that rise above the digits, where the gradient
  // holds its first stop, and it ends at the middle, where the gloss has faded out.
  cairo_rectangle(cr, -1000, inkTop - 1000, 2000, middle - inkTop + 1000);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
  cairo_reset_clip(cr);
}

}  // namespace assetgen
