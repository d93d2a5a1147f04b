// The shared drawing vocabulary of the art: the palette, rounded and bevelled shapes,
// and text set with Pango in the art language's font. Every image uses these, so the
// game looks like one game.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

#include "tools/assetgen/common/AssetWriter.h"

namespace assetgen {

struct Rgb {
  double r, g, b;
};

// The palette (see README.md).
namespace palette {
constexpr Rgb kNight{0.07, 0.09, 0.18};      // backgrounds, deepest
constexpr Rgb kDusk{0.14, 0.18, 0.34};       // panels
constexpr Rgb kPanelEdge{0.36, 0.44, 0.72};  // panel outlines
constexpr Rgb kCream{1.0, 0.97, 0.90};       // light text, highlights
constexpr Rgb kInk{0.10, 0.08, 0.12};        // outlines, dark text
constexpr Rgb kGold{1.0, 0.78, 0.20};        // stars, scores, accents
constexpr Rgb kMint{0.30, 0.85, 0.65};       // positive buttons
constexpr Rgb kCoral{0.95, 0.38, 0.36};      // negative buttons, warnings
}  // namespace palette

// Corner radius of panels and buttons, in points, and the outline width.
constexpr double kCornerRadius = 8;
constexpr double kOutlineWidth = 2;

void setColour(cairo_t* cr, const Rgb& c, double alpha = 1);
Rgb lighter(const Rgb& c, double amount);
Rgb darker(const Rgb& c, double amount);
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
// A glossy, bevelled plate lit from the top left: gradient body, a soft highlight band
// and a dark outline.
void bevelledPlate(cairo_t* cr, double x, double y, double w, double h, double radius,
                   const Rgb& base);

enum class Align { LEFT, CENTER, RIGHT };

struct TextStyle {
  double size = 20;  // pixels
  bool bold = true;
  Rgb colour = palette::kCream;
  double outline = 0;  // pixels of dark outline around the glyphs; 0 for none
  Rgb outlineColour = palette::kInk;
  Align align = Align::CENTER;
};

// A Pango layout of text in the language's font and with its language set (so Han
// characters take their regional forms); the caller unrefs it.
PangoLayout* createTextLayout(cairo_t* cr, const std::string& text, double size, bool bold,
                              ArtLanguage language);
// Draws the layout's outline path with its top left at (x, y), after noting it for the
// canvas's text check.
void layoutPath(cairo_t* cr, PangoLayout* layout, double x, double y);
// Draws text centred vertically on y, aligned on x; returns its width.
double drawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style,
                ArtLanguage language = ArtLanguage::ENGLISH);

}  // namespace assetgen
