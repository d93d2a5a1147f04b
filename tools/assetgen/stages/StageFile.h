// The stage file of stage mode as a model: one record per stage, each a list of blocks
// with their code, column and row on the grid. The format itself is the game's
// (src/game/StageFormat.h), so what is written here is what the game reads.
#pragma once

#include <string>
#include <vector>

#include "src/game/StageFormat.h"

namespace assetgen::stages {

// The stage designs name these on almost every line, so they come in unqualified.
using selvo::stagefile::kFirstColourCode;
using selvo::stagefile::kFixedCode;
using selvo::stagefile::kGreyCode;
using selvo::stagefile::kGridColumns;
using selvo::stagefile::kGridRows;
using selvo::stagefile::kLastColourCode;
using selvo::stagefile::kStageCount;

// The game only knows the colour codes as a range; the stage pictures and sheets name them.
namespace colour {
constexpr int kBlue = kFirstColourCode;
constexpr int kGreen = kFirstColourCode + 1;
constexpr int kOrange = kFirstColourCode + 2;
constexpr int kPink = kFirstColourCode + 3;
constexpr int kPurple = kFirstColourCode + 4;
constexpr int kRed = kFirstColourCode + 5;
constexpr int kSky = kFirstColourCode + 6;
constexpr int kYellow = kFirstColourCode + 7;
static_assert(kYellow == kLastColourCode, "one name for every colour code");
}  // namespace colour

struct StageBlock {
  int code = 0;
  int column = 0;
  int row = 0;
};

struct StageRecord {
  int id = 0;
  std::vector<StageBlock> blocks;
};

// The text of the whole file.
std::string encodeStageFile(const std::vector<StageRecord>& stages);

// Reads the file back strictly: every field a plain decimal integer, counts matching their
// triples. Problems are appended to errors, one a line; false when there was any.
bool decodeStageFile(const std::string& bytes, std::vector<StageRecord>& stages,
                     std::string& errors);

}  // namespace assetgen::stages
