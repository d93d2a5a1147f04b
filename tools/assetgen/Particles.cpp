/*
 * Defines generateParticles with an empty body, so it writes nothing.
 */
#include "AssetWriter.h"
#include "Generators.h"

namespace assetgen {

void generateParticles(AssetWriter&) {}

}  // namespace assetgen
