// Drawing pieces shared by the menu and consent screens: texts in three languages, text
// that shrinks to fit or wraps, round and wide buttons, line icons, and the little
// blocks, balls and paddles of the menu art. Kept in their own namespace so they never
// clash with the play-screen helpers.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "tools/assetgen/common/AssetWriter.h"
#include "tools/assetgen/common/Paint.h"

namespace assetgen::screen {

// A small fixed-seed generator, so speckles and sparks are the same on every run.
class Rng {
 public:
  explicit Rng(uint32_t seed) : m_state(seed ? seed : 1) {}
  double uniform(double lo, double hi);

 private:
  uint32_t m_state;
};

// One text in English, Korean and Japanese; the other languages come from ArtWords.
struct Words {
  const char* english;
  const char* korean;
  const char* japanese;
  const char* in(ArtLanguage language) const;
};

// Display text shrunk until it fits maxWidth, centred on (x, y); a soft ink drop below.
void fittedText(cairo_t* cr, const std::string& text, double x, double y, double maxWidth,
                TextStyle style, ArtLanguage language, double shadow = 2);
// The width of text set on one line.
double textWidth(cairo_t* cr, const std::string& text, double size, bool bold,
                 ArtLanguage language);
// The height of text wrapped at width, as wrappedText sets it.
double wrappedTextHeight(cairo_t* cr, const std::string& text, double width, double size,
                         ArtLanguage language, bool bold = false);
// Text wrapped at width, its block's top left at (x, y); returns the block's height.
double wrappedText(cairo_t* cr, const std::string& text, double x, double y, double width,
                   double size, const Rgb& colour, ArtLanguage language, bool bold = false,
                   Align align = Align::LEFT);

// A soft dark shadow under a rounded rectangle, drawn before the shape itself.
void dropShadow(cairo_t* cr, double x, double y, double w, double h, double radius,
                double offset = 3);
// A round glossy button filling a square canvas, lit from the top left.
void roundButton(cairo_t* cr, double size, const Rgb& base);
// A wide bevelled button with a soft shadow, inset so the outline stays on the canvas.
void wideButton(cairo_t* cr, double w, double h, const Rgb& base);
// A recessed dark well, for screens inside buttons and for score zones.
void insetWell(cairo_t* cr, double x, double y, double w, double h, double radius);

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner);
// Fills the current path with the colour and strokes it in ink; the path is consumed.
void fillInked(cairo_t* cr, const Rgb& colour, double outline = kOutlineWidth);

// Icons drawn in cream with an ink outline, centred on (cx, cy), about size across.
void iconArrowLeft(cairo_t* cr, double cx, double cy, double size);
void iconGear(cairo_t* cr, double cx, double cy, double size);
void iconCross(cairo_t* cr, double cx, double cy, double size);
void iconShare(cairo_t* cr, double cx, double cy, double size);
void iconGrid(cairo_t* cr, double cx, double cy, double size);
void iconGamepad(cairo_t* cr, double cx, double cy, double size);
void iconPeople(cairo_t* cr, double cx, double cy, double size);
void iconPlay(cairo_t* cr, double cx, double cy, double size);
void iconSpeaker(cairo_t* cr, double cx, double cy, double size, bool on);
void iconTrophy(cairo_t* cr, double cx, double cy, double size);
void iconMedal(cairo_t* cr, double cx, double cy, double size);
void iconEnvelope(cairo_t* cr, double cx, double cy, double size);
void iconPersonPlus(cairo_t* cr, double cx, double cy, double size);
void iconVersus(cairo_t* cr, double cx, double cy, double size);
void iconPadlock(cairo_t* cr, double cx, double cy, double size);
void iconShield(cairo_t* cr, double cx, double cy, double size);
void iconDoor(cairo_t* cr, double cx, double cy, double size, bool in);
void iconCheck(cairo_t* cr, double cx, double cy, double size, const Rgb& colour);

// The game's pieces in miniature, for the title art and the mode animations.
void miniBlock(cairo_t* cr, double x, double y, double w, double h, const Rgb& base);
void miniBall(cairo_t* cr, double cx, double cy, double radius);
void miniPaddle(cairo_t* cr, double cx, double cy, double w, double h);

// The eight block colours of the game, in order.
Rgb blockColour(int index);

}  // namespace assetgen::screen
