/*
 * Records each text as it is laid out and collects the faults found in it. A canvas carries a
 * pointer to its check, so drawing code can report without being handed one. Missing glyphs and
 * overflow are found at once, but left-over English needs the English texts too, so
 * findUntranslated belongs after the last image is drawn.
 */
#include "tools/assetgen/common/TextCheck.h"

#include <algorithm>

#include "tools/assetgen/common/ArtWords.h"

namespace assetgen {

namespace {

// Cairo compares the address of this key, not its content.
const cairo_user_data_key_t kTextCheckKey{};

// Antialiasing may lay half a pixel past an edge without anything being cut.
constexpr double kEdgeTolerance = 0.75;

}  // namespace

void attachTextCheck(cairo_t* cr, TextCheck* check) {
  // No destroy function is given, so the canvas does not own the check, which has to outlive its
  // use there.
  cairo_set_user_data(cr, &kTextCheckKey, check, nullptr);
}

TextCheck* textCheckOf(cairo_t* cr) {
  return static_cast<TextCheck*>(cairo_get_user_data(cr, &kTextCheckKey));
}

void TextCheck::beginImage(const std::string& name, ArtLanguage language) {
  m_image = name;
  m_language = language;
}

void TextCheck::report(const std::string& what, const std::string& text) {
  m_problems.push_back(std::string(artFolder(m_language)) + "/" + m_image + ": " + what + " \"" +
                       text + "\"");
}

void TextCheck::noteLayout(cairo_t* cr, PangoLayout* layout, double x, double y) {
  const std::string text = pango_layout_get_text(layout);
  // Recorded before the early return below, so blank texts still count in the report.
  m_drawn.push_back({m_image, m_language, text});
  if (pango_layout_get_unknown_glyphs_count(layout) > 0) report("has missing glyphs", text);
  PangoRectangle ink;
  pango_layout_get_extents(layout, &ink, nullptr);
  if (ink.width <= 0 || ink.height <= 0) return;
  double left = x + static_cast<double>(ink.x) / PANGO_SCALE;
  double top = y + static_cast<double>(ink.y) / PANGO_SCALE;
  double right = left + static_cast<double>(ink.width) / PANGO_SCALE;
  double bottom = top + static_cast<double>(ink.height) / PANGO_SCALE;
  double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  // Clip extents come in user space like x and y, so both sides of the comparison share one scale.
  cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
  if (left < clipLeft - kEdgeTolerance || top < clipTop - kEdgeTolerance ||
      right > clipRight + kEdgeTolerance || bottom > clipBottom + kEdgeTolerance)
    report("overflows", text);
}

std::string TextCheck::report() const {
  std::string text = "checked " + std::to_string(m_drawn.size()) + " texts\n";
  for (const std::string& problem : m_problems) text += problem + "\n";
  return text;
}

// Scans the whole list for each text, so it does not matter whether English was drawn first. It
// also changes the current image, so beginImage has to come before further texts are noted. A
// second call would report the same faults again.
void TextCheck::findUntranslated() {
  for (const DrawnText& drawn : m_drawn) {
    if (drawn.language == ArtLanguage::ENGLISH || isSameInEveryLanguage(drawn.text)) continue;
    const bool sameAsEnglish = std::any_of(m_drawn.begin(), m_drawn.end(), [&](const DrawnText& e) {
      return e.language == ArtLanguage::ENGLISH && e.image == drawn.image && e.text == drawn.text;
    });
    if (sameAsEnglish && !isDeliberatelyEnglish(drawn.text, drawn.language)) {
      m_image = drawn.image;
      m_language = drawn.language;
      report("is left in English", drawn.text);
    }
  }
}

}  // namespace assetgen
