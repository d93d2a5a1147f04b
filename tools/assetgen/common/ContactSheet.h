// One picture of every generated image with its name, to judge the art at a glance.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/common/AssetWriter.h"

namespace assetgen {

bool writeContactSheet(const std::vector<WrittenImage>& images, const std::string& path);

}  // namespace assetgen
