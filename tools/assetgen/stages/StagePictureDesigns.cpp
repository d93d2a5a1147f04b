// Stages drawn as pictures and words, alone or set into a panel of blocks.
#include <algorithm>
#include <set>
#include <string>

#include "tools/assetgen/stages/StageDesigns.h"
#include "tools/assetgen/stages/StageShapes.h"

namespace assetgen::stages {

namespace {

// Column on which the mirrored colour patterns and the picture grounds are centred.
constexpr int kMiddle = kGridColumns / 2;

// Draws on a scratch grid, so characters of the art that drawPicture leaves out do not add to the
// count.
int pictureCount(const StagePicture& picture) {
  StageGrid grid;
  drawPicture(grid, picture, 0);
  return grid.count();
}

// A colour the picture does not use, for the panel behind it.
int panelColour(const StageGrid& grid, const Palette& palette) {
  std::set<int> used;
  grid.forEachFilled([&](int, int, int code) { used.insert(code); });
  // The stage's own palette is searched first so the panel matches the rest of the stage. The full
  // colour range follows, and grey is left for art that uses every colour.
  for (int code : palette)
    if (!used.count(code)) return code;
  for (int code = kFirstColourCode; code <= kLastColourCode; ++code)
    if (!used.count(code)) return code;
  return kGreyCode;
}

// Both rows are inclusive and cut to the grid, so a top of -1 is allowed. Filling empty cells only
// is what keeps the picture already drawn there.
void fillPanel(StageGrid& grid, int top, int bottom, int code) {
  for (int row = std::max(0, top); row <= std::min(kGridRows - 1, bottom); ++row)
    for (int column = 0; column < kGridColumns; ++column)
      if (grid.empty(column, row)) grid.set(column, row, code);
}

// The colour index is the distance from the middle plus the row, so the pattern is mirrored and
// moves one colour on per row. With four colours, a cell five columns out in row 0 takes index 5 %
// 4 = 1. Existing cells are overwritten, and the caller checks that the rows fit.
void groundRows(StageGrid& grid, int top, int rows, const Palette& palette) {
  for (int r = 0; r < rows; ++r)
    for (int column = 0; column < kGridColumns; ++column)
      grid.set(column, top + r, palette[(std::abs(column - kMiddle) + r) % palette.size()]);
}

// Repeats of a picture get other colours, so a second heart is a new heart.
void recolourRound(StageGrid& grid, int round) {
  // Even rounds, the first cycle included, keep the colours of the art.
  if (round % 2 == 0) return;
  constexpr int kColours = kLastColourCode - kFirstColourCode + 1;
  CodeMap map{};
  // Starts as the identity, so codes outside the colour range come through unchanged.
  for (int code = 0; code < static_cast<int>(map.size()); ++code) map[code] = code;
  // Stays between 1 and kColours - 1, so no colour maps to itself. With eight colours, round 1
  // shifts by 2 and round 7 by 1; under a shift of 2 the last colour wraps to the second.
  const int shift = 1 + round % (kColours - 1);
  for (int code = kFirstColourCode; code <= kLastColourCode; ++code)
    map[code] = kFirstColourCode + (code - kFirstColourCode + shift) % kColours;
  grid.recolour(map);
}

}  // namespace

// The caller keeps shown between calls, because it records which pictures this cycle has used.
// Rounds need to arrive in rising order for the cycle to work, and the picture list must not be
// empty, since its size is a divisor.
StageGrid designPicture(const StagePlan& plan, std::vector<bool>& shown) {
  const auto& pictures = stagePictures();
  const int turn = plan.round;
  const int kinds = static_cast<int>(pictures.size());
  // Each picture once a cycle; of those left, the one whose size suits the stage best.
  if (turn % kinds == 0 || static_cast<int>(shown.size()) != kinds)
    shown.assign(pictures.size(), false);
  int chosen = -1;
  int bestMiss = 0;
  for (int i = 0; i < kinds; ++i) {
    const int count = pictureCount(pictures[i]);
    // maxBlocks is a hard limit here, while target is only something to come close to.
    if (shown[i] || count > plan.maxBlocks) continue;
    const int miss = std::abs(count - plan.target);
    // The strict comparison gives a tie to the earlier picture in the list.
    if (chosen < 0 || miss < bestMiss) {
      chosen = i;
      bestMiss = miss;
    }
  }
  // When no unused picture fits the limit, the first one is taken, so the index below stays valid.
  if (chosen < 0) chosen = 0;
  shown[chosen] = true;
  const StagePicture* picture = &pictures[chosen];
  // Moves the picture up when it would run past the last row.
  const int top = std::min(plan.top, kGridRows - picture->height());
  StageGrid art;
  drawPicture(art, *picture, top);
  // The quotient is the number of finished cycles: with 20 pictures, turns 0 to 19 give 0 and turn
  // 20 gives 1.
  recolourRound(art, turn / kinds);
  const int bottom = top + picture->height() - 1;
  // Must follow the recolouring, which changes the colours the picture uses.
  const int panel = panelColour(art, plan.palette);

  // The bare picture is a candidate from the start, so nearestToTarget never gets an empty list.
  std::vector<StageGrid> candidates = {art};
  // Ground starts at bottom + 2 to leave one open row under the picture, and the larger version
  // also needs bottom + 3.
  if (bottom + 3 < kGridRows) {
    StageGrid grounded = art;
    groundRows(grounded, bottom + 2, 1, plan.palette);
    candidates.push_back(grounded);
    grounded = art;
    groundRows(grounded, bottom + 2, 2, plan.palette);
    candidates.push_back(grounded);
  }
  StageGrid panelled = art;
  fillPanel(panelled, top - 1, bottom + 1, panel);
  // The panel has a border row above the picture, so this version needs a free row there.
  if (top >= 1) candidates.push_back(panelled);
  // The panel ends at bottom + 1, so the ground moves down one row to keep a gap and ends at
  // bottom + 4.
  if (bottom + 4 < kGridRows) {
    StageGrid both = panelled;
    groundRows(both, bottom + 3, 2, plan.palette);
    candidates.push_back(both);
  }
  StageGrid grid = nearestToTarget(candidates, plan);
  // The panel's outer columns turn grey first, so the picture keeps its colours.
  addGrey(grid, GreyStyle::EDGES, plan.grey);
  addFixed(grid, plan.index % 2 ? FixedStyle::SHELVES : FixedStyle::BUMPERS, plan.fixed);
  return grid;
}

StageGrid designWord(const StagePlan& plan) {
  static const std::vector<std::vector<std::string>> kPhrases = {
      {"HI!"},
      {"GO!"},
      {"YES"},
      {"FUN"},
      {"WOW"},
      {"HEY", "YOU"},
      {"ZAP"},
      {"POP"},
      {"TRY", "IT!"},
      {"JOY"},
      {"ACE"},
      {"BIG", "HIT"},
      {"RUN"},
      {"ONE", "TWO"},
      {"SKY"},
      {"YOU", "CAN", "WIN"},
      {"ABC"},
      {"HOP"},
      {"WHY", "NOT"},
      {"MAX"},
      {"GO", "GO", "GO"},
      {"BAM"},
      {"SUN", "FUN"},
      {"POW"},
      {"ICE"},
      {"NEW", "TOP"},
      {"YAY"},
      {"OK?"},
      {"HOT"},
      {"ZZZ"},
      {"LET", "IT", "GO"},
      {"XYZ"},
      {"WIN"},
      {"BYE"},
  };
  const std::vector<std::string>& lines = kPhrases[plan.round % kPhrases.size()];
  const int n = static_cast<int>(lines.size());
  const Palette& palette = plan.palette;

  // drawWord paints a whole line in one colour, so the line is drawn once per letter and only that
  // letter's three columns are copied. The left edge must match the centring in drawWord.
  auto letters = [&](int top, int rowScale, bool perLetter) {
    StageGrid grid;
    for (int i = 0; i < n; ++i) {
      const std::string& line = lines[i];
      // Five font rows plus one open row: at scale 1 the lines start at top, top + 6 and top + 12.
      const int lineTop = top + i * (5 * rowScale + 1);
      for (std::size_t k = 0; k < line.size(); ++k) {
        StageGrid letter;
        // Adding i makes each line start one colour after the line above it.
        const int code = palette[(perLetter ? k + i : i) % palette.size()];
        drawWord(letter, line, lineTop, rowScale, code);
        const int left = (kGridColumns - wordWidth(line)) / 2 + 4 * static_cast<int>(k);
        letter.forEachFilled([&](int column, int row, int c) {
          if (column >= left && column < left + 3) grid.set(column, row, c);
        });
      }
    }
    return grid;
  };
  const int height = n * 6 - 1;
  // The clamp needs a grid at least as tall as the phrase; three lines take 17 rows.
  const int top = std::clamp(plan.top, 0, kGridRows - height);
  std::vector<StageGrid> candidates = {letters(top, 1, true), letters(top, 1, false)};
  if (n == 1 && top + 10 <= kGridRows) candidates.push_back(letters(top, 2, true));
  // Carved: the letters stay open in a panel of blocks.
  for (int rowScale = 1; rowScale <= (n == 1 ? 2 : 1); ++rowScale) {
    const int rows = n * (5 * rowScale + 1) - 1;
    const int panelTop = std::max(0, top - 1);
    // The panel adds a border row above and below the text: 7 rows for one line at scale 1, 12 at
    // scale 2.
    if (panelTop + rows + 2 > kGridRows) continue;
    StageGrid carved;
    const StageGrid cut = letters(panelTop + 1, rowScale, true);
    for (int row = panelTop; row <= panelTop + rows + 1; ++row)
      for (int column = 0; column < kGridColumns; ++column)
        if (cut.empty(column, row))
          carved.set(column, row, palette[(row - panelTop) / 2 % palette.size()]);
    candidates.push_back(carved);
  }
  StageGrid grid = nearestToTarget(candidates, plan);
  addGrey(grid, plan.index % 2 ? GreyStyle::OUTLINE_TOP : GreyStyle::BOTTOM_ROW, plan.grey);
  // Together with the grey choice this runs through all four pairings in four consecutive indexes.
  addFixed(grid, plan.index % 4 < 2 ? FixedStyle::POSTS : FixedStyle::BUMPERS, plan.fixed);
  return grid;
}

StageGrid designMilestone(const StagePlan& plan) {
  const std::string number = std::to_string(plan.index + 1);
  // The panel grows one row every 70 stages: 9 rows at stage 50, 10 at stage 100 and 13 at stage
  // 280, where the digits double in height if the grid has room.
  const int rows = std::min(kGridRows - 1, 9 + (plan.index + 1) / 70);
  const int rowScale = rows >= 13 ? 2 : 1;
  StageGrid digits;
  const int digitTop = (rows - 5 * rowScale) / 2;
  drawWord(digits, number, digitTop, rowScale, kGreyCode);
  StageGrid grid;
  const Palette& rainbow = palettes()[0];
  // Spreads eight colour steps over the height: with 9 rows, rows 0 and 1 take step 0 and row 8
  // takes step 7.
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < kGridColumns; ++column)
      grid.set(column, row,
               digits.filled(column, row) ? kGreyCode : rainbow[row * 8 / rows % rainbow.size()]);
  // Later milestones set gold studs at the corners and a fixed rim under the panel.
  if (plan.index >= 99) {
    for (int column : {0, kGridColumns - 1}) {
      grid.set(column, 0, kFixedCode);
      grid.set(column, rows - 1, kFixedCode);
    }
  }
  // Starts at stage 200 and leaves one open row between panel and rim.
  if (plan.index >= 199 && rows + 1 < kGridRows)
    for (int column : {1, 2, 8, 9}) grid.set(column, rows + 1, kFixedCode);
  return grid;
}

}  // namespace assetgen::stages
