/*
 * Shows text either as quads from a bitmap font's pages or as one texture rendered with system
 * fonts. The factories fill the fields directly and call refresh() once; later each setter
 * compares, stores and refreshes when the value changed. refresh() recomputes the layout or the
 * texture along with the content size and line count, and draw() only replays that result. Node
 * colour and opacity are applied in draw() and need no refresh.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <utility>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/BMFontCache.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/SystemTextRenderer.h"

namespace engine {

namespace {

// The one process-wide text language, set from the device language at launch.
std::string& defaultLanguage() {
  static std::string language;
  return language;
}

}  // namespace

Label::Label() { anchorPoint_ = Vec2(0.5f, 0.5f); }

Label::~Label() {
  safeRelease(font_);
  safeRelease(texture_);
}

Label* Label::create() { return createWithSystemFont("", "", 12); }

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                               TextHAlignment align, int maxLineWidth) {
  auto* label = new Label();
  label->kind_ = FontKind::BITMAP;
  label->font_ = BMFontCache::getInstance()->getFont(fntFile);
  // The label's own reference keeps the font alive after BMFontCache is destroyed.
  if (label->font_) label->font_->retain();
  label->text_ = text;
  label->hAlignment_ = align;
  label->maxLineWidth_ = static_cast<float>(std::max(0, maxLineWidth));
  label->refresh();
  label->autorelease();
  return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
  auto* label = new Label();
  label->kind_ = FontKind::SYSTEM;
  label->text_ = text;
  label->fontName_ = font;
  label->fontSize_ = fontSize;
  label->dimensions_ = dimensions;
  label->hAlignment_ = h;
  label->vAlignment_ = v;
  label->refresh();
  label->autorelease();
  return label;
}

// Existing labels keep their rendering; a system-font label takes up the new language at its next
// refresh.
void Label::setDefaultLanguage(const std::string& language) { defaultLanguage() = language; }

const std::string& Label::getDefaultLanguage() { return defaultLanguage(); }

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  refresh();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
  if (h == hAlignment_) return;
  hAlignment_ = h;
  refresh();
}

void Label::setVerticalAlignment(TextVAlignment v) {
  if (v == vAlignment_) return;
  vAlignment_ = v;
  refresh();
}

void Label::setMaxLineWidth(float width) {
  // Clamped before the comparison, so a negative width on a label that does not wrap changes
  // nothing.
  width = std::max(0.0f, width);
  if (width == maxLineWidth_) return;
  maxLineWidth_ = width;
  refresh();
}

void Label::setTextColor(const Color4B& color) {
  if (color == textColor_) return;
  // This colour is rendered into the pixels, unlike the node colour, so a change means a new
  // rendering.
  textColor_ = color;
  refresh();
}

void Label::setSystemFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  refresh();
}

void Label::setSystemFontName(const std::string& font) {
  if (font == fontName_) return;
  fontName_ = font;
  refresh();
}

void Label::setDimensions(float width, float height) {
  const Size box(width, height);
  if (box == dimensions_) return;
  dimensions_ = box;
  refresh();
}

void Label::enableOutline(const Color4B& color, int size) {
  if (color == outlineColor_ && size == outlineSize_) return;
  outlineColor_ = color;
  outlineSize_ = std::max(0, size);
  refresh();
}

void Label::disableOutline() { enableOutline(outlineColor_, 0); }

void Label::refresh() {
  if (kind_ == FontKind::BITMAP) {
    layoutBitmapGlyphs();
  } else {
    renderSystemFont();
  }
}

void Label::layoutBitmapGlyphs() {
  // Without a font the layout stays empty and the content size is left as it was.
  if (!font_) return;
  bitmapLayout_ = layoutBitmapText(*font_, text_, hAlignment_, maxLineWidth_);
  lineCount_ = bitmapLayout_.lineCount;
  setContentSize(bitmapLayout_.size);
}

void Label::renderSystemFont() {
  SystemTextStyle style;
  style.fontName = fontName_;
  style.fontSize = fontSize_;
  style.dimensions = dimensions_;
  style.hAlignment = hAlignment_;
  style.vAlignment = vAlignment_;
  style.color = textColor_;
  style.outlineSize = outlineSize_;
  style.outlineColor = outlineColor_;
  style.language = defaultLanguage();
  SystemTextImage image = renderSystemText(text_, style);
  // Taken over even when no pixels came back, so an empty text still updates the size and line
  // count.
  unknownGlyphs_ = image.unknownGlyphs;
  lineCount_ = image.lineCount;
  setContentSize(image.contentSize);

  // No pixels means nothing to show: the old texture must go, or draw() would keep showing the
  // previous text.
  if (image.rgba.empty()) {
    safeRelease(texture_);
    return;
  }
  // A texture of the same pixel size is refilled in place; any other size needs a new one.
  if (texture_ && texture_->getPixelsWide() == image.width &&
      texture_->getPixelsHigh() == image.height) {
    texture_->updatePixels(std::move(image.rgba));
    return;
  }
  safeRelease(texture_);
  texture_ = Texture2D::createWithPixels(image.width, image.height, std::move(image.rgba));
  // This reference is held until the image size changes, the text renders empty or the label is
  // destroyed.
  if (texture_) texture_->retain();
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, uint32_t) {
  if (displayedOpacity_ == 0) return;
  const Color4B tint(displayedColor_, displayedOpacity_);
  if (kind_ == FontKind::SYSTEM) {
    if (texture_)
      renderer.drawTexture(
          texture_, Rect(0, 0, texture_->getContentSize().width, texture_->getContentSize().height),
          texture_->getContentSize(), transform, tint);
    return;
  }
  if (!font_) return;
  for (const PlacedGlyph& g : bitmapLayout_.glyphs) {
    Texture2D* page = font_->getPage(g.page);
    if (!page) continue;
    // Each origin is relative to the text box's lower-left corner, so it is applied inside the
    // label's own transform.
    renderer.drawTexture(page, g.rect, g.rect.size,
                         transform.concat(AffineTransform::translation(g.origin.x, g.origin.y)),
                         tint);
  }
}

}  // namespace engine
