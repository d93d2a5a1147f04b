/*
 * Runs the writer of each screen's images in turn on one shared AssetWriter; a writer must be in
 * this list and share its signature to run.
 */
#include "tools/assetgen/art/ScreenArt.h"
#include "tools/assetgen/common/AssetWriter.h"
#include "tools/assetgen/common/Generators.h"

namespace assetgen {

void generateScreenArt(AssetWriter& out) {
  using namespace screen;
  for (auto write : {writeBackgrounds, writeCommonButtons, writeStudioLogo, writeTitleLogo,
                     writeTitleMenu, writeModeAnimations, writeSidePanel, writeOptionPanel,
                     writeStageSelect, writeAgreement, writeGdpr})
    write(out);
}

}  // namespace assetgen
