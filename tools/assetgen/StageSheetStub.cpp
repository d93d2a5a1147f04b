/*
 * Reports success without writing a sheet, whatever string it is given.
 */
#include "StageSheet.h"

namespace assetgen {

bool writeStageSheets(const std::string&) { return true; }

}  // namespace assetgen
