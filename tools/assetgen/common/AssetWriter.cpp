#include "tools/assetgen/common/AssetWriter.h"

#include <webp/encode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace assetgen {

namespace {

constexpr const char* kPlainArtFolder = "gfx/game/small";
constexpr ArtLanguage kArtLanguages[] = {ArtLanguage::ENGLISH, ArtLanguage::KOREAN,
                                         ArtLanguage::JAPANESE};

// Cairo keeps premultiplied native-endian ARGB; WebP wants straight RGBA bytes.
std::vector<uint8_t> straightRgba(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      auto unpremultiply = [a](uint32_t c) {
        return static_cast<uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
      };
      out[0] = unpremultiply((p >> 16) & 0xFF);
      out[1] = unpremultiply((p >> 8) & 0xFF);
      out[2] = unpremultiply(p & 0xFF);
      out[3] = static_cast<uint8_t>(a);
    }
  }
  return rgba;
}

bool writeWebp(const std::string& path, cairo_surface_t* surface) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const std::vector<uint8_t> rgba = straightRgba(surface);
  uint8_t* encoded = nullptr;
  const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &encoded);
  if (size == 0 || !encoded) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(encoded), static_cast<std::streamsize>(size));
  WebPFree(encoded);
  return static_cast<bool>(out);
}

}  // namespace

bool ensureParentFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  return !error;
}

AssetWriter::AssetWriter(std::string root) : m_root(std::move(root)) {}

const char* AssetWriter::folderOf(ArtLanguage language) {
  switch (language) {
    case ArtLanguage::KOREAN: return "gfx/game/kor";
    case ArtLanguage::JAPANESE: return "gfx/game/ja";
    default: return "gfx/game/en";
  }
}

bool AssetWriter::writeSurface(const std::string& name, const std::string& folder, int width,
                               int height, const Draw& draw, bool webp) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  draw(cr, width, height);
  cairo_destroy(cr);
  const std::string path = m_root + "/" + folder + "/" + name;
  bool written = ensureParentFolder(path);
  if (written) {
    written = webp ? writeWebp(path, surface)
                   : cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  }
  cairo_surface_destroy(surface);
  if (!written) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    m_ok = false;
    return false;
  }
  m_images.push_back({name, path, width, height});
  return true;
}

bool AssetWriter::image(const std::string& name, int width, int height, const Draw& draw) {
  return writeSurface(name, kPlainArtFolder, width, height, draw, false);
}

bool AssetWriter::webpImage(const std::string& name, int width, int height, const Draw& draw) {
  return writeSurface(name, kPlainArtFolder, width, height, draw, true);
}

bool AssetWriter::localizedImage(const std::string& name, int width, int height,
                                 const LocalizedDraw& draw) {
  bool all = true;
  for (ArtLanguage language : kArtLanguages) {
    all = writeSurface(
              name, folderOf(language), width, height,
              [&](cairo_t* cr, int w, int h) { draw(cr, w, h, language); }, false) &&
          all;
  }
  return all;
}

bool AssetWriter::file(const std::string& relativePath, const std::string& bytes) {
  const std::string path = m_root + "/" + relativePath;
  std::ofstream out;
  if (ensureParentFolder(path)) out.open(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    m_ok = false;
    return false;
  }
  return true;
}

bool AssetWriter::pngFile(const std::string& relativePath, cairo_surface_t* surface) {
  const std::string path = m_root + "/" + relativePath;
  if (!ensureParentFolder(path) ||
      cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    m_ok = false;
    return false;
  }
  return true;
}

}  // namespace assetgen
