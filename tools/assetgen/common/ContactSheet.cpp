/*
 * Lays the written images out on one large sheet and saves it as a PNG. For each image the file is
 * read back from disk, by a WebP or a PNG path depending on its ending, then shrunk to fit a cell
 * and labelled with its name and size. The image files therefore have to be complete before
 * writeContactSheet runs, so AssetWriter::finish comes first. A picture that cannot be read leaves
 * its cell empty but still labelled.
 */
#include "tools/assetgen/common/ContactSheet.h"

#include <webp/decode.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/assetgen/common/Paint.h"

namespace assetgen {

namespace {

constexpr int kColumns = 8;
constexpr int kCell = 150;
constexpr int kLabelHeight = 28;
constexpr int kPadding = 8;

// The caller owns the returned surface. A file that cannot be opened gives no bytes, so decoding
// fails and the result is null, as for damaged data.
cairo_surface_t* loadWebp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  int width = 0;
  int height = 0;
  uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
  if (!rgba) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
      const uint32_t a = p[3];
      // WebP gives straight alpha in R, G, B, A byte order, while cairo's ARGB32 wants
      // premultiplied colour in one native 32-bit word. Red 200 at alpha 128 becomes 200 * 128 /
      // 255 = 100.
      row[x] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
    }
  }
  // The pixels were written behind cairo's back, so it has to be told before the surface is used
  // as a source.
  cairo_surface_mark_dirty(surface);
  WebPFree(rgba);
  return surface;
}

cairo_surface_t* loadImage(const std::string& path) {
  // The length test keeps size() - 5 from wrapping round on short paths.
  if (path.size() > 5 && path.compare(path.size() - 5, 5, ".webp") == 0) return loadWebp(path);
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  // Cairo reports failure through an error surface, not null, and that object must be released
  // too.
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
  cairo_surface_destroy(surface);
  return nullptr;
}

void checkerboard(cairo_t* cr, double x, double y, double size) {
  constexpr double kSquare = 10;
  for (int i = 0; i * kSquare < size; ++i) {
    for (int j = 0; j * kSquare < size; ++j) {
      const double shade = (i + j) % 2 ? 0.30 : 0.24;
      cairo_set_source_rgb(cr, shade, shade, shade + 0.04);
      cairo_rectangle(cr, x + i * kSquare, y + j * kSquare, kSquare, kSquare);
      cairo_fill(cr);
    }
  }
}

}  // namespace

bool writeContactSheet(const std::vector<WrittenImage>& images, const std::string& path) {
  // Rounds up, so 9 images take (9 + 7) / 8 = 2 rows. An empty list gives 0, which the sheet
  // height below raises to one blank row.
  const int rows = static_cast<int>((images.size() + kColumns - 1) / kColumns);
  const int cellHeight = kCell + kLabelHeight + kPadding;
  cairo_surface_t* sheet =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * (kCell + kPadding) + kPadding,
                                 std::max(1, rows) * cellHeight + kPadding);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
  cairo_paint(cr);
  for (size_t i = 0; i < images.size(); ++i) {
    const WrittenImage& image = images[i];
    const double x = kPadding + static_cast<double>(i % kColumns) * (kCell + kPadding);
    const double y = kPadding + static_cast<double>(i / kColumns) * cellHeight;
    checkerboard(cr, x, y, kCell);
    if (cairo_surface_t* picture = loadImage(image.path)) {
      // Small images keep their size, as the scale stops at 1. A 300 x 100 image gets min(1, 0.5,
      // 1.5) = 0.5 and is drawn 150 x 50, moved down 50 to sit in the middle of the cell.
      const double scale =
          std::min(1.0, std::min(static_cast<double>(kCell) / std::max(1, image.width),
                                 static_cast<double>(kCell) / std::max(1, image.height)));
      cairo_save(cr);
      cairo_translate(cr, x + (kCell - image.width * scale) / 2,
                      y + (kCell - image.height * scale) / 2);
      cairo_scale(cr, scale, scale);
      cairo_set_source_surface(cr, picture, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(picture);
    }
    const std::string folder = image.path.find("/gfx/game/kor/") != std::string::npos  ? " (kor)"
                               : image.path.find("/gfx/game/ja/") != std::string::npos ? " (ja)"
                                                                                       : "";
    TextStyle label;
    label.size = 10;
    label.bold = false;
    drawText(cr, image.name + folder, x + kCell / 2.0, y + kCell + 9, label);
    label.colour = palette::kGold;
    drawText(cr, std::to_string(image.width) + " x " + std::to_string(image.height),
             x + kCell / 2.0, y + kCell + 21, label);
  }
  cairo_destroy(cr);
  ensureParentFolder(path);
  const bool ok = cairo_surface_write_to_png(sheet, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  if (!ok) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace assetgen
