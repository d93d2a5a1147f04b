// The stage file of stage mode: all designed stages, checked before they are written.
#include <cstdio>

#include "src/game/StageFormat.h"
#include "tools/assetgen/common/AssetWriter.h"
#include "tools/assetgen/common/Generators.h"
#include "tools/assetgen/stages/StageChecker.h"
#include "tools/assetgen/stages/StageDesigns.h"

namespace assetgen {

void generateStages(AssetWriter& out) {
  const std::vector<stages::StageRecord> records = stages::designStages();
  const std::string bytes = stages::encodeStageFile(records);
  std::string report;
  // A broken stage is reported but the file is still written, so it can be looked at.
  if (!checkStages(bytes, report))
    std::fprintf(stderr, "assetgen: stage check failed:\n%s", report.c_str());
  out.file(selvo::stagefile::kPath, bytes);
}

}  // namespace assetgen
