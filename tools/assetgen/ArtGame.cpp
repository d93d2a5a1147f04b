#include "AssetWriter.h"
#include "Generators.h"

namespace assetgen {

void generateGameArt(AssetWriter&) {}

}  // namespace assetgen
