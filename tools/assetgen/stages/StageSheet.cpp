/*
 * Renders the designed stages as contact sheets for checking by eye. writeStageSheets designs the
 * whole list once and hands it to writeSheet in steps of 50; each sheet places its tiles row by
 * row, and drawStage paints the field, the blocks and a label with the block counts. The sheets
 * are independent, so one that fails is reported to stderr and the others are still written.
 */
#include "tools/assetgen/stages/StageSheet.h"

#include <cairo.h>

#include <cstdio>

#include "tools/assetgen/common/AssetWriter.h"
#include "tools/assetgen/common/Paint.h"
#include "tools/assetgen/stages/StageDesigns.h"

namespace assetgen {

namespace {

// Must be a multiple of kTilesAcross, because the number of tile rows comes from an integer
// division and a remainder would be drawn below the sheet.
constexpr int kPerSheet = 50;
constexpr int kTilesAcross = 10;
constexpr double kCellWidth = 12;
constexpr double kCellHeight = 6;
constexpr int kOpenRows = 2;  // the open field under the grid
constexpr double kTileWidth = 150;
constexpr double kTileHeight = 146;
constexpr double kMargin = 10;
constexpr double kTitleHeight = 34;

Rgb blockColour(int code) {
  switch (code) {
    case stages::kFixedCode: return {0.10, 0.10, 0.13};
    case stages::kGreyCode: return {0.64, 0.66, 0.72};
    case stages::colour::kBlue: return {0.20, 0.38, 0.88};
    case stages::colour::kGreen: return {0.27, 0.76, 0.30};
    case stages::colour::kOrange: return {1.00, 0.55, 0.16};
    case stages::colour::kPink: return {1.00, 0.50, 0.76};
    case stages::colour::kPurple: return {0.52, 0.30, 0.84};
    case stages::colour::kRed: return {0.88, 0.20, 0.20};
    case stages::colour::kSky: return {0.38, 0.82, 0.97};
    case stages::colour::kYellow: return {1.00, 0.86, 0.22};
    // Magenta makes a code without a colour of its own stand out on the sheet.
    default: return {1, 0, 1};
  }
}

void drawBlock(cairo_t* cr, double x, double y, int code) {
  setColour(cr, blockColour(code));
  // Half a unit stays free on each side, so neighbouring blocks show a gap of one: a 12 by 6 cell
  // holds an 11 by 5 block.
  cairo_rectangle(cr, x + 0.5, y + 0.5, kCellWidth - 1, kCellHeight - 1);
  cairo_fill(cr);
  if (code == stages::kGreyCode) {
    // Grey blocks carry a dark dot: three hits.
    setColour(cr, palette::kInk, 0.7);
    cairo_rectangle(cr, x + kCellWidth / 2 - 1.5, y + 1.5, 3, kCellHeight - 3);
    cairo_fill(cr);
  } else if (code == stages::kFixedCode) {
    // Fixed blocks get a gold rim so they never pass for grey ones.
    setColour(cr, palette::kGold);
    cairo_set_line_width(cr, 1);
    // A line of width 1 centred here covers 0.5 to 1.5 from the cell edge, so the rim ends exactly
    // where the block does.
    cairo_rectangle(cr, x + 1, y + 1, kCellWidth - 2, kCellHeight - 2);
    cairo_stroke(cr);
  }
}

void drawStage(cairo_t* cr, const stages::StageRecord& stage, double x, double y) {
  const double fieldWidth = stages::kGridColumns * kCellWidth;
  const double fieldHeight = (stages::kGridRows + kOpenRows) * kCellHeight;
  const double left = x + (kTileWidth - fieldWidth) / 2;
  setColour(cr, palette::kNight);
  cairo_rectangle(cr, left, y, fieldWidth, fieldHeight);
  cairo_fill(cr);
  setColour(cr, palette::kPanelEdge);
  cairo_set_line_width(cr, 1);
  // Moved out by half the line width, so the border lies just outside the field and covers no part
  // of a block.
  cairo_rectangle(cr, left - 0.5, y - 0.5, fieldWidth + 1, fieldHeight + 1);
  cairo_stroke(cr);
  int grey = 0;
  int fixed = 0;
  for (const stages::StageBlock& block : stage.blocks) {
    drawBlock(cr, left + block.column * kCellWidth, y + block.row * kCellHeight, block.code);
    grey += block.code == stages::kGreyCode;
    fixed += block.code == stages::kFixedCode;
  }
  // Ids start at 0 and labels at 1; counts of zero are left out. Id 11 with 80 blocks, 6 of them
  // grey and none fixed, reads "12: 80  g6".
  std::string label = std::to_string(stage.id + 1) + ": " + std::to_string(stage.blocks.size());
  if (grey > 0) label += "  g" + std::to_string(grey);
  if (fixed > 0) label += "  f" + std::to_string(fixed);
  TextStyle style;
  style.size = 12;
  drawText(cr, label, x + kTileWidth / 2, y + fieldHeight + 10, style);
}

std::string sheetName(int first) {
  char name[64];
  // A first of 0 gives stages_001-050.png. The name shows the full range even when the last sheet
  // holds fewer stages.
  std::snprintf(name, sizeof name, "stages_%03d-%03d.png", first + 1, first + kPerSheet);
  return name;
}

bool writeSheet(const std::vector<stages::StageRecord>& all, int first, const std::string& path) {
  const int rows = kPerSheet / kTilesAcross;
  // Works out to 1520 by 784: ten tiles of 150 across, five of 146 down, plus margins and title.
  cairo_surface_t* sheet = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(2 * kMargin + kTilesAcross * kTileWidth),
      static_cast<int>(2 * kMargin + kTitleHeight + rows * kTileHeight));
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
  cairo_paint(cr);
  TextStyle title;
  title.size = 18;
  title.colour = palette::kGold;
  drawText(cr, "Stages " + std::to_string(first + 1) + " - " + std::to_string(first + kPerSheet),
           kMargin + kTilesAcross * kTileWidth / 2, kMargin + kTitleHeight / 2, title);
  // The second test leaves the remaining tiles blank when the list ends before the sheet does.
  for (int i = 0; i < kPerSheet && first + i < static_cast<int>(all.size()); ++i)
    drawStage(cr, all[first + i], kMargin + (i % kTilesAcross) * kTileWidth,
              kMargin + kTitleHeight + (i / kTilesAcross) * kTileHeight);
  // The context is released before the write, while the surface has its own reference and must
  // live until the PNG is done.
  cairo_destroy(cr);
  // The image is not written if the folder cannot be made; the surface is freed either way.
  const bool ok = ensureParentFolder(path) &&
                  cairo_surface_write_to_png(sheet, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  if (!ok) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

bool writeStageSheets(const std::string& folder) {
  const std::vector<stages::StageRecord> all = stages::designStages();
  // writeSheet stands before && in the loop so that it runs even after an earlier failure. An
  // empty list writes nothing and returns true.
  bool ok = true;
  for (int first = 0; first < static_cast<int>(all.size()); first += kPerSheet)
    ok = writeSheet(all, first, folder + "/" + sheetName(first)) && ok;
  return ok;
}

}  // namespace assetgen
