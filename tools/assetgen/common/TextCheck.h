// What the text of the art is checked for while it is drawn: glyphs the font lacks
// (drawn as boxes), ink outside the image or its clip, and text left in English in
// another language's image. The writer attaches one check to every canvas it draws.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <string>
#include <vector>

#include "tools/assetgen/common/ArtLanguage.h"

namespace assetgen {

class TextCheck {
 public:
  // Later texts belong to this image until the next call.
  void beginImage(const std::string& name, ArtLanguage language);
  // A layout about to be drawn with its top left at (x, y) in the canvas's user space.
  void noteLayout(cairo_t* cr, PangoLayout* layout, double x, double y);
  // Compares every language's texts with the English ones of the same image.
  void findUntranslated();

  // One line per fault: "gfx/game/de/game/start.png: overflows \"START!\"".
  const std::vector<std::string>& problems() const { return m_problems; }
  // "checked N texts" and then the faults, one a line: what the asset tests read back.
  std::string report() const;

 private:
  struct DrawnText {
    std::string image;
    ArtLanguage language;
    std::string text;
  };
  void report(const std::string& what, const std::string& text);

  std::string m_image;
  ArtLanguage m_language = ArtLanguage::ENGLISH;
  std::vector<DrawnText> m_drawn;
  std::vector<std::string> m_problems;
};

// The check of a canvas, or null when it has none.
void attachTextCheck(cairo_t* cr, TextCheck* check);
TextCheck* textCheckOf(cairo_t* cr);

}  // namespace assetgen
