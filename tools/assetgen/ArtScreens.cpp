#include "AssetWriter.h"
#include "Generators.h"

namespace assetgen {

void generateScreenArt(AssetWriter&) {}

}  // namespace assetgen
