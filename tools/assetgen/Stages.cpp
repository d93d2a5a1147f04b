#include "AssetWriter.h"
#include "Generators.h"

namespace assetgen {

void generateStages(AssetWriter&) {}

}  // namespace assetgen
