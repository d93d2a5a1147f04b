// The stage file of stage mode, "raw/stage_all.dat", as the game reads it and the resource
// generator writes it. Records are "id|count|code|column|row|...|", one a line, separated
// by commas; columns and rows are cells of the 11-column block grid. This header depends on
// nothing, so the generator can share it without linking the game.
#pragma once

namespace selvo::stagefile {

constexpr const char* kPath = "raw/stage_all.dat";
constexpr int kStageCount = 500;

constexpr char kFieldSeparator = '|';
constexpr char kRecordSeparator = ',';

constexpr int kGridColumns = 11;
// Stage mode fills grid rows 0..16; the rows below stay open for the ball.
constexpr int kGridRows = 17;

// Block codes.
constexpr int kFixedCode = 0;
constexpr int kGreyCode = 1;
constexpr int kFirstColourCode = 2;
constexpr int kLastColourCode = 9;

// A grey block takes three hits; every other breakable block one.
constexpr int kGreyHitPoints = 3;
constexpr int hitPointsOf(int code) { return code == kGreyCode ? kGreyHitPoints : 1; }

}  // namespace selvo::stagefile
