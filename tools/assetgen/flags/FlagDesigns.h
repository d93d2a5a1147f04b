// The table of country flags: for each ISO 3166-1 alpha-2 code its bands, an optional
// Nordic cross and an optional drawing for the emblem or the parts bands cannot make.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/flags/FlagPaint.h"

namespace assetgen::flag {

using FlagDraw = void (*)(const FlagArea&);

// An off-centre cross; an inner colour of width 0 means a single cross.
struct NordicCross {
  Rgb outer;
  double outerWidth;  // fraction of the height
  Rgb inner;
  double innerWidth;
  double centre;  // fraction of the width, where the upright stands
};

struct FlagDesign {
  std::string code;  // lower case
  Stripes direction;
  std::vector<Band> bands;
  FlagDraw draw = nullptr;  // over the bands
  bool hasCross = false;
  NordicCross cross{};
};

// Every flag the game has, in the order of their codes.
std::vector<FlagDesign> flagDesigns();

}  // namespace assetgen::flag
