// Where generated resources go, and the one way each kind is written: images as PNG
// (or WebP) under the art folders, everything else under its own folder of the
// resource root. Remembers every image it wrote, for the contact sheet.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// The languages that have their own text-bearing art.
enum class ArtLanguage { ENGLISH, KOREAN, JAPANESE };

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

  const std::string& root() const { return m_root; }

  // An image without text, under "gfx/game/small". The canvas starts transparent.
  bool image(const std::string& name, int width, int height, const Draw& draw);
  // A WebP image without text, under "gfx/game/small".
  bool webpImage(const std::string& name, int width, int height, const Draw& draw);
  // An image with text: one per art language, same name and size, under
  // "gfx/game/en", "gfx/game/kor" and "gfx/game/ja".
  bool localizedImage(const std::string& name, int width, int height, const LocalizedDraw& draw);
  // Any other file, relative to the resource root ("raw/stage_all.dat").
  bool file(const std::string& relativePath, const std::string& bytes);
  bool pngFile(const std::string& relativePath, cairo_surface_t* surface);

  const std::vector<WrittenImage>& images() const { return m_images; }
  // False once any write failed.
  bool ok() const { return m_ok; }

  static const char* folderOf(ArtLanguage language);

 private:
  bool writeSurface(const std::string& name, const std::string& folder, int width, int height,
                    const Draw& draw, bool webp);

  std::string m_root;
  std::vector<WrittenImage> m_images;
  bool m_ok = true;
};

// Creates the folders of path as needed.
bool ensureParentFolder(const std::string& path);

}  // namespace assetgen
