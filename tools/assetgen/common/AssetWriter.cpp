/*
 * Draws images with cairo and writes them below the root folder, encoding them on a few background
 * threads. An image is drawn on the calling thread in writeSurface, then encodeLater hands its
 * surface to a task that encodes, writes and frees it. The tasks only return their success, which
 * waitForOldest gathers into m_ok on the calling thread. True from an image method therefore means
 * drawn and queued; the outcome of the tasks comes from finish. The methods file and pngFile write
 * at once instead.
 */
#include "tools/assetgen/common/AssetWriter.h"

#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace assetgen {

namespace {

constexpr const char* kPlainArtFolder = "gfx/game/small";
// Images being encoded at once: the build runs other jobs beside this one.
constexpr size_t kMaxEncoders = 4;

// Cairo keeps premultiplied native-endian ARGB; WebP wants straight RGBA bytes.
std::vector<uint8_t> straightRgba(cairo_surface_t* surface) {
  // Pending drawing has to reach the pixels before they are read directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Rows start stride bytes apart, which may be more than width * 4; the output has no such
    // padding.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      // Divides the alpha out again, rounding to nearest: 64 at alpha 128 gives (64 * 255 + 64) /
      // 128 = 128. Alpha 0 would divide by zero, and such a pixel has no colour left to recover.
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
  // The encoder allocated this buffer, so it goes back through WebP's own free.
  WebPFree(encoded);
  return static_cast<bool>(out);
}

}  // namespace

bool ensureParentFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  // A folder that already exists is no error, so this can run before each write.
  return !error;
}

AssetWriter::AssetWriter(std::string root) : m_root(std::move(root)) {}

// Waits for the tasks still running, but drops their result; call finish beforehand to learn it.
AssetWriter::~AssetWriter() { finish(); }

// Needs a non-empty queue. Blocks until the oldest task ends, and one failure leaves m_ok false
// from then on.
void AssetWriter::waitForOldest() {
  if (!m_pending.front().get()) m_ok = false;
  m_pending.pop_front();
}

bool AssetWriter::finish() {
  while (!m_pending.empty()) waitForOldest();
  return m_ok;
}

// Takes over the surface: the task destroys it, so the caller must not use it afterwards. Waiting
// while the queue is full also limits how many surfaces are held in memory.
void AssetWriter::encodeLater(cairo_surface_t* surface, std::string path, bool webp) {
  // hardware_concurrency may return 0 when the count is unknown. At least 1 keeps the loop below
  // from waiting on an empty queue: 0 gives 1, 2 gives 2 and 16 gives 4.
  const size_t encoders =
      std::max<size_t>(1, std::min<size_t>(kMaxEncoders, std::thread::hardware_concurrency()));
  while (m_pending.size() >= encoders) waitForOldest();
  m_pending.push_back(std::async(std::launch::async, [surface, path = std::move(path), webp] {
    const bool written =
        webp ? writeWebp(path, surface)
             : cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!written) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return written;
  }));
}

bool AssetWriter::writeSurface(const std::string& name, ArtLanguage language,
                               const std::string& folder, int width, int height, const Draw& draw,
                               bool webp) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  m_textCheck.beginImage(name, language);
  attachTextCheck(cr, &m_textCheck);
  draw(cr, width, height);
  cairo_destroy(cr);
  const std::string path = m_root + "/" + folder + "/" + name;
  if (!ensureParentFolder(path)) {
    cairo_surface_destroy(surface);
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    m_ok = false;
    return false;
  }
  encodeLater(surface, path, webp);
  m_images.push_back({name, path, width, height});
  return true;
}

bool AssetWriter::image(const std::string& name, int width, int height, const Draw& draw) {
  // English is only the language given to the text check here; the folder does not depend on it.
  return writeSurface(name, ArtLanguage::ENGLISH, kPlainArtFolder, width, height, draw, false);
}

bool AssetWriter::webpImage(const std::string& name, int width, int height, const Draw& draw) {
  return writeSurface(name, ArtLanguage::ENGLISH, kPlainArtFolder, width, height, draw, true);
}

bool AssetWriter::writeLocalized(const std::string& name, int width, int height,
                                 const LocalizedDraw& draw, bool webp) {
  bool all = true;
  for (ArtLanguage language : kArtLanguages) {
    // The call stands to the left of && so that the remaining languages are still drawn after one
    // has failed.
    all = writeSurface(
              name, language, artFolder(language), width, height,
              [&](cairo_t* cr, int w, int h) { draw(cr, w, h, language); }, webp) &&
          all;
  }
  return all;
}

bool AssetWriter::localizedImage(const std::string& name, int width, int height,
                                 const LocalizedDraw& draw) {
  return writeLocalized(name, width, height, draw, false);
}

bool AssetWriter::localizedWebpImage(const std::string& name, int width, int height,
                                     const LocalizedDraw& draw) {
  return writeLocalized(name, width, height, draw, true);
}

bool AssetWriter::file(const std::string& relativePath, const std::string& bytes) {
  const std::string path = m_root + "/" + relativePath;
  std::ofstream out;
  // If the folder cannot be made, the stream stays closed and the write below puts it in an error
  // state, so this case ends in the same error branch.
  if (ensureParentFolder(path)) out.open(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    m_ok = false;
    return false;
  }
  return true;
}

// The surface stays the caller's, unlike one given to encodeLater.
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
