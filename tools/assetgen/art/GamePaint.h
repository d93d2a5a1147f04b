// Drawing pieces shared by the play-screen art: a seeded random source, shape paths
// (stars, hearts, flames), candy block plates, glossy balls, outlined display text with
// gradient fills, and the groups of play-screen images, one function per group.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "tools/assetgen/common/AssetWriter.h"
#include "tools/assetgen/common/Paint.h"

namespace assetgen::gameart {

// A small fixed-seed generator, so every run draws the same speckles and sparks.
class GameRng {
 public:
  explicit GameRng(uint32_t seed) : m_state(seed ? seed : 1) {}
  uint32_t next();
  // Uniform in [lo, hi).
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

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5,
              double rotationDegrees = 0);
void heartPath(cairo_t* cr, double cx, double cy, double width, double height);
void flamePath(cairo_t* cr, double cx, double bottom, double width, double height);

// A red horseshoe magnet with silver poles, size wide.
void magnetIcon(cairo_t* cr, double cx, double cy, double size);

// Fills the current path with a vertical gradient from top to bottom colour, then strokes
// it in ink; the path is consumed.
void fillGradientInked(cairo_t* cr, double top, double bottom, const Rgb& topColour,
                       const Rgb& bottomColour, double outline = kOutlineWidth);

// A glossy sphere lit from the top left.
void glossyBall(cairo_t* cr, double cx, double cy, double radius, const Rgb& base,
                double outline = 1.2);

// The body of a block: a candy plate with a bevelled rim, lit from the top left; the
// pattern callback draws inside the clipped face before the gloss goes on.
using FacePattern = void (*)(cairo_t* cr, double w, double h, const Rgb& base);
void candyBlock(cairo_t* cr, double w, double h, const Rgb& base, FacePattern pattern);

struct DisplayStyle {
  double size = 28;
  Rgb top = palette::kCream;
  Rgb bottom = palette::kCream;
  double outline = 3;   // ink around the glyphs
  double shadow = 2;    // ink drop below the glyphs
  double maxWidth = 0;  // shrink the size to fit; 0 for no limit
  Align align = Align::CENTER;
};

// Display text with a gradient fill, an ink outline and a drop shadow, centred
// vertically on y; returns the width it took.
double displayText(cairo_t* cr, const std::string& text, double x, double y,
                   const DisplayStyle& style, ArtLanguage language);

// A button plate: bevelled plate with a darker ledge under it, as buttons stand out of
// the screen.
void buttonPlate(cairo_t* cr, double x, double y, double w, double h, const Rgb& base);

// Button icons in cream with an ink outline, size points across, centred on (cx, cy).
void homeIcon(cairo_t* cr, double cx, double cy, double size);
void retryIcon(cairo_t* cr, double cx, double cy, double size);
void playIcon(cairo_t* cr, double cx, double cy, double size);
void speakerIcon(cairo_t* cr, double cx, double cy, double size, bool on);
void shareIcon(cairo_t* cr, double cx, double cy, double size);

// The groups of play-screen images.
void generateBlockArt(AssetWriter& out);
void generateEffectArt(AssetWriter& out);
void generateBallAndPaddleArt(AssetWriter& out);
void generateItemArt(AssetWriter& out);
void generateHudArt(AssetWriter& out);
void generateBannerArt(AssetWriter& out);
void generateResultArt(AssetWriter& out);
void generatePauseArt(AssetWriter& out);

}  // namespace assetgen::gameart
