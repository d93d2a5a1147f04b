// The stage file of stage mode as a model: 500 records, each a list of blocks with their
// code, column and row on the 11-column grid, and its text form "id|count|code|col|row|...|"
// with records separated by commas, one record a line.
#pragma once

#include <string>
#include <vector>

namespace assetgen::stages {

constexpr int kStageCount = 500;
constexpr int kGridColumns = 11;
// Stage mode fills grid rows 0..16; the rows below stay open for the ball.
constexpr int kGridRows = 17;

// Block codes of the stage file.
constexpr int kFixedCode = 0;
constexpr int kGreyCode = 1;
constexpr int kFirstColourCode = 2;
constexpr int kLastColourCode = 9;

namespace colour {
constexpr int kBlue = 2;
constexpr int kGreen = 3;
constexpr int kOrange = 4;
constexpr int kPink = 5;
constexpr int kPurple = 6;
constexpr int kRed = 7;
constexpr int kSky = 8;
constexpr int kYellow = 9;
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
