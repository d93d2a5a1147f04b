/*
 * Turns a string and a style into pixels in one pass. The style becomes a Pango layout, whose
 * measured extent or the fixed box gives the image size; Cairo then paints the outline and the
 * fill, and the surface is converted to straight-alpha bytes. No state is kept between calls, and
 * the font map used is Pango's default one.
 */
#include "engine/scene/SystemTextRenderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <strings.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kFallbackFamily = "Sans";

// Pango objects of one rendering, released together.
struct PangoText {
  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;

  ~PangoText() {
    if (layout) g_object_unref(layout);
    if (context) g_object_unref(context);
  }
};

// Reduces a path to a bare name: "fonts/Marker Felt.ttf" loses its folder, then its extension, and
// gives "Marker Felt".
std::string baseName(const std::string& fontName) {
  std::string name = fontName;
  const size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // A dot in first place is kept, as cutting there would leave an empty name.
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

bool familyInstalled(const std::string& family) {
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  bool found = false;
  for (int i = 0; i < count && !found; ++i)
    found = strcasecmp(pango_font_family_get_name(families[i]), family.c_str()) == 0;
  // Only the array belongs to the caller; the families in it are owned by the font map and must
  // not be released.
  g_free(families);
  return found;
}

PangoAlignment toPango(TextHAlignment a) {
  switch (a) {
    case TextHAlignment::CENTER: return PANGO_ALIGN_CENTER;
    case TextHAlignment::RIGHT: return PANGO_ALIGN_RIGHT;
    case TextHAlignment::LEFT: break;
  }
  return PANGO_ALIGN_LEFT;
}

// Pango expects valid UTF-8, so broken sequences are replaced before the text reaches the layout.
std::string validUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out = fixed ? fixed : "";
  g_free(fixed);
  return out;
}

void buildLayout(PangoText& pt, const std::string& text, const SystemTextStyle& style) {
  pt.context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  // Glyph metrics stay unrounded, so advances scale with the font size instead of snapping to
  // whole pixels.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(pt.context, options);
  cairo_font_options_destroy(options);
  if (!style.language.empty())
    pango_context_set_language(pt.context, pango_language_from_string(style.language.c_str()));

  pt.layout = pango_layout_new(pt.context);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, resolveFontFamily(style.fontName).c_str());
  // Sizes below one pixel, including zero and negative ones, are raised to 1.
  const double size = std::max(1.0, static_cast<double>(style.fontSize));
  // Absolute sizes are device units times PANGO_SCALE (1024), so 12 pixels become 12288. The
  // non-absolute setter would take points and depend on the resolution.
  pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
  pango_layout_set_font_description(pt.layout, desc);
  // The layout has made its own copy of the description, so this one can go.
  pango_font_description_free(desc);

  const std::string valid = validUtf8(text);
  pango_layout_set_text(pt.layout, valid.c_str(), static_cast<int>(valid.size()));
  pango_layout_set_alignment(pt.layout, toPango(style.hAlignment));
  // Without a width the layout keeps its default of no wrapping, and alignment only acts between
  // the lines of the text.
  if (style.dimensions.width > 0) {
    pango_layout_set_width(pt.layout, static_cast<int>(style.dimensions.width * PANGO_SCALE));
    // Lines break between words, and inside a word only when it does not fit on a line by itself.
    pango_layout_set_wrap(pt.layout, PANGO_WRAP_WORD_CHAR);
  }
}

void setSource(cairo_t* cr, const Color4B& c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// Cairo keeps native-endian premultiplied ARGB words.
std::vector<uint8_t> toStraightRgba(cairo_surface_t* surface, int width, int height) {
  // Pending drawing must reach the pixel memory before it is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Starts out all zero, so the loop can skip fully transparent pixels, which also avoids a
  // division by zero alpha.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    uint8_t* out = rgba.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, out += 4) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      if (a == 0) continue;
      // Divides the alpha back out, rounding to nearest: a stored 64 at alpha 128 gives (64 * 255
      // + 64) / 128 = 128. The cap holds the result in a byte if rounding pushes it past 255.
      auto unpremultiply = [a](uint32_t c) {
        return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
      };
      out[0] = unpremultiply((p >> 16) & 0xFF);
      out[1] = unpremultiply((p >> 8) & 0xFF);
      out[2] = unpremultiply(p & 0xFF);
      out[3] = static_cast<uint8_t>(a);
    }
  }
  return rgba;
}

}  // namespace

std::string resolveFontFamily(const std::string& fontName) {
  const std::string name = baseName(fontName);
  if (name.empty() || !familyInstalled(name)) return kFallbackFamily;
  return name;
}

SystemTextImage renderSystemText(const std::string& text, const SystemTextStyle& style) {
  SystemTextImage image;
  const Size& box = style.dimensions;
  const bool fixedWidth = box.width > 0;
  // A height without a width is ignored, as the box counts as fixed in height only when its width
  // is fixed too.
  const bool fixedHeight = fixedWidth && box.height > 0;
  // Empty text still reports the size of its box, but has no pixels and a line count of 0.
  if (text.empty()) {
    image.contentSize = Size(fixedWidth ? box.width : 0, fixedHeight ? box.height : 0);
    return image;
  }

  PangoText pt;
  buildLayout(pt, text, style);
  image.unknownGlyphs = pango_layout_get_unknown_glyphs_count(pt.layout);
  image.lineCount = pango_layout_get_line_count(pt.layout);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(pt.layout, nullptr, &logical);

  const int pad = std::max(0, style.outlineSize);
  // A free-size image grows by the outline on both sides: text 50 wide with outline 2 gives 54. A
  // fixed box is not enlarged.
  const int width = fixedWidth ? static_cast<int>(std::ceil(box.width)) : logical.width + 2 * pad;
  const int height =
      fixedHeight ? static_cast<int>(std::ceil(box.height)) : logical.height + 2 * pad;
  image.contentSize = Size(static_cast<float>(width), static_cast<float>(height));
  if (width <= 0 || height <= 0) return image;

  // With a fixed width Pango has already aligned the lines inside the layout, so it starts at 0.
  // Otherwise the logical origin is moved to just inside the outline margin.
  double x = fixedWidth ? 0 : pad - logical.x;
  double y = pad - logical.y;
  if (fixedHeight) {
    // A box 100 high with text 40 high leaves 60: centred text moves down 30, bottom text 60. Text
    // taller than the box makes this negative, so centred text overflows equally at both ends.
    const double spare = height - logical.height;
    y = -logical.y;
    if (style.vAlignment == TextVAlignment::CENTER) y += spare / 2;
    if (style.vAlignment == TextVAlignment::BOTTOM) y += spare;
  }

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    // The content size is already set, but width, height and pixels stay empty, so the caller can
    // still lay the text out.
    return image;
  }
  cairo_t* cr = cairo_create(surface);
  if (pad > 0) {
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, pt.layout);
    setSource(cr, style.outlineColor);
    // A stroke is centred on the glyph edge, so twice the outline size reaches the wanted distance
    // outwards. The fill is painted afterwards, over the inner half.
    cairo_set_line_width(cr, 2.0 * pad);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  // Stroking cleared the path and the current point, so the position has to be set again.
  cairo_move_to(cr, x, y);
  setSource(cr, style.color);
  pango_cairo_show_layout(cr, pt.layout);
  cairo_destroy(cr);

  image.width = width;
  image.height = height;
  image.rgba = toStraightRgba(surface, width, height);
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace engine
