// A node that shows text, either from a bitmap font (.fnt with its atlas) or rendered
// with the system's fonts. Its content size is the text's extent (or the fixed box of
// a system-font label) and its anchor is the centre. The node colour and opacity tint
// the text; a system-font label also has a text colour it is rendered in.
#pragma once

#include <string>

#include "engine/scene/BitmapTextLayout.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextAlignment.h"

namespace engine {

class BitmapFont;
class Texture2D;

class Label : public Node {
 public:
  enum class FontKind { BITMAP, SYSTEM };

  // An empty system-font label.
  static Label* create();
  // Never null: a missing .fnt gives a label that shows nothing. maxLineWidth 0: no
  // wrapping.
  static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                 TextHAlignment align = TextHAlignment::LEFT, int maxLineWidth = 0);
  // fontSize in points (pixels at the design scale). See SystemTextStyle for the box.
  static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                     float fontSize, const Size& dimensions = Size(0, 0),
                                     TextHAlignment h = TextHAlignment::LEFT,
                                     TextVAlignment v = TextVAlignment::TOP);
  ~Label() override;

  // The language system-font labels render for from now on ("ko_KR", "zh_TW"), so
  // Han characters take that region's forms.
  static void setDefaultLanguage(const std::string& language);
  static const std::string& getDefaultLanguage();

  FontKind getFontKind() const { return kind_; }
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setHorizontalAlignment(TextHAlignment h);
  TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
  void setVerticalAlignment(TextVAlignment v);
  TextVAlignment getVerticalAlignment() const { return vAlignment_; }
  // Bitmap fonts: wrap lines longer than this many points; 0 turns wrapping off.
  void setMaxLineWidth(float width);
  float getMaxLineWidth() const { return maxLineWidth_; }
  int getLineCount() const { return lineCount_; }

  // System fonts.
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return textColor_; }
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return fontSize_; }
  void setSystemFontName(const std::string& font);
  const std::string& getSystemFontName() const { return fontName_; }
  void setDimensions(float width, float height);
  const Size& getDimensions() const { return dimensions_; }
  void enableOutline(const Color4B& color, int size = 1);
  void disableOutline();
  // Characters of the last rendering drawn as boxes for want of a font.
  int getUnknownGlyphsCount() const { return unknownGlyphs_; }
  // The rendered text; null while it is empty.
  Texture2D* getTexture() const { return texture_; }

  void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

 protected:
  Label();

 private:
  // Rebuilds what is drawn after a change of text or style.
  void refresh();
  void layoutBitmapGlyphs();
  void renderSystemFont();

  FontKind kind_ = FontKind::SYSTEM;
  std::string text_;
  TextHAlignment hAlignment_ = TextHAlignment::LEFT;
  TextVAlignment vAlignment_ = TextVAlignment::TOP;

  BitmapFont* font_ = nullptr;
  float maxLineWidth_ = 0;
  BitmapTextLayout bitmapLayout_;
  int lineCount_ = 0;

  std::string fontName_;
  float fontSize_ = 12;
  Size dimensions_;
  Color4B textColor_;
  Color4B outlineColor_{0, 0, 0, 255};
  int outlineSize_ = 0;
  int unknownGlyphs_ = 0;
  Texture2D* texture_ = nullptr;
};

}  // namespace engine
