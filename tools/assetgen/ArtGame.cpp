/*
 * Produces the in-game images by running the block, effect, ball, item, HUD, banner, result and
 * pause generators in turn on one AssetWriter.
 */
#include "tools/assetgen/AssetWriter.h"
#include "tools/assetgen/GamePaint.h"
#include "tools/assetgen/Generators.h"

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
