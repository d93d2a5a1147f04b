/*
 * Writes the screen art by handing one AssetWriter to each writer in turn.
 */
#include "tools/assetgen/AssetWriter.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/ScreenArt.h"

namespace assetgen {

void generateScreenArt(AssetWriter& out) {
  using namespace screen;
  // The writers share one signature, so the list holds plain function pointers.
  for (auto write : {writeBackgrounds, writeCommonButtons, writeStudioLogo, writeTitleLogo,
                     writeTitleMenu, writeModeAnimations, writeSidePanel, writeOptionPanel,
                     writeStageSelect, writeAgreement, writeGdpr})
    write(out);
}

}  // namespace assetgen
