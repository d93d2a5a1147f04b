// The stage file of stage mode: 500 designed stages, checked before they are written.
#include <cstdio>

#include "tools/assetgen/AssetWriter.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/StageChecker.h"
#include "tools/assetgen/StageDesigns.h"

namespace assetgen {

void generateStages(AssetWriter& out) {
  const std::vector<stages::StageRecord> records = stages::designStages();
  const std::string bytes = stages::encodeStageFile(records);
  std::string report;
  // A broken stage is reported but the file is still written, so it can be looked at.
  if (!checkStages(bytes, report))
    std::fprintf(stderr, "assetgen: stage check failed:\n%s", report.c_str());
  out.file("raw/stage_all.dat", bytes);
}

}  // namespace assetgen
