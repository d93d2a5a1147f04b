// Each stage drawn as a small picture of its grid, 50 stages a sheet, into a folder.
#pragma once

#include <string>

namespace assetgen {

bool writeStageSheets(const std::string& folder);

}  // namespace assetgen
