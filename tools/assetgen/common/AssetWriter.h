// Where generated resources go, and the one way each kind is written: images as PNG
// (or WebP) under the art folders, everything else under its own folder of the
// resource root. Remembers every image it wrote, for the contact sheet.
#pragma once

#include <cairo.h>

#include <deque>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "tools/assetgen/common/ArtLanguage.h"
#include "tools/assetgen/common/TextCheck.h"

namespace assetgen {

struct WrittenImage {
  std::string name;  // as the game names it: "game/ball.png"
  std::string path;  // the file written
  int width = 0;
  int height = 0;
};

class AssetWriter {
 public:
  using Draw = std::function<void(cairo_t*, int width, int height)>;
  using LocalizedDraw = std::function<void(cairo_t*, int width, int height, ArtLanguage)>;

  explicit AssetWriter(std::string root);
  ~AssetWriter();
  AssetWriter(const AssetWriter&) = delete;
  AssetWriter& operator=(const AssetWriter&) = delete;

  const std::string& root() const { return m_root; }

  // An image without text, under "gfx/game/small". The canvas starts transparent.
  bool image(const std::string& name, int width, int height, const Draw& draw);
  // A WebP image without text, under "gfx/game/small".
  bool webpImage(const std::string& name, int width, int height, const Draw& draw);
  // An image with text: one per art language, same name and size, under the language's
  // folder ("gfx/game/en", "gfx/game/kor", "gfx/game/de", ...).
  bool localizedImage(const std::string& name, int width, int height, const LocalizedDraw& draw);
  bool localizedWebpImage(const std::string& name, int width, int height,
                          const LocalizedDraw& draw);
  // Any other file, relative to the resource root ("raw/stage_all.dat").
  bool file(const std::string& relativePath, const std::string& bytes);
  bool pngFile(const std::string& relativePath, cairo_surface_t* surface);

  const std::vector<WrittenImage>& images() const { return m_images; }
  // Waits until every image is on disk; false once any write failed.
  bool finish();

  // Every text drawn so far, checked for missing glyphs, overflow and left-over English.
  TextCheck& textCheck() { return m_textCheck; }

 private:
  bool writeSurface(const std::string& name, ArtLanguage language, const std::string& folder,
                    int width, int height, const Draw& draw, bool webp);
  bool writeLocalized(const std::string& name, int width, int height, const LocalizedDraw& draw,
                      bool webp);

  // Encoding takes most of the run, so images are encoded and written on a few threads
  // while the next ones are drawn (Pango stays on this thread).
  void encodeLater(cairo_surface_t* surface, std::string path, bool webp);
  void waitForOldest();

  std::string m_root;
  std::deque<std::future<bool>> m_pending;
  std::vector<WrittenImage> m_images;
  bool m_ok = true;
  TextCheck m_textCheck;
};

// Creates the folders of path as needed.
bool ensureParentFolder(const std::string& path);

}  // namespace assetgen
