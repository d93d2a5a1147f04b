/*
 * Writes the game's art by running eight generators one after another, from blocks to pause art,
 * all on the single AssetWriter passed in.
 */
#include "tools/assetgen/art/GamePaint.h"
#include "tools/assetgen/common/AssetWriter.h"
#include "tools/assetgen/common/Generators.h"

namespace assetgen {

void generateGameArt(AssetWriter& out) {
  gameart::generateBlockArt(out);
  gameart::generateEffectArt(out);
  gameart::generateBallAndPaddleArt(out);
  gameart::generateItemArt(out);
  gameart::generateHudArt(out);
  gameart::generateBannerArt(out);
  gameart::generateResultArt(out);
  gameart::generatePauseArt(out);
}

}  // namespace assetgen
