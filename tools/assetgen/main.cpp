// assetgen: writes every resource of the game into a folder, the same bytes every run.
//   assetgen --out DIR [--contact-sheet sheet.png] [--stage-sheet DIR] [--check-text]
//   assetgen --check-stages FILE   (checks a stage file and exits)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/assetgen/common/AssetWriter.h"
#include "tools/assetgen/common/ContactSheet.h"
#include "tools/assetgen/common/Generators.h"
#include "tools/assetgen/stages/StageChecker.h"
#include "tools/assetgen/stages/StageSheet.h"

namespace {

int checkStageFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "assetgen: cannot read %s\n", path.c_str());
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::string report;
  const bool ok = assetgen::checkStages(bytes, report);
  std::printf("%s\n", report.c_str());
  return ok ? 0 : 1;
}

constexpr const char* kUsage =
    "usage: assetgen --out DIR [--contact-sheet PNG] [--stage-sheet DIR] [--check-text]\n";

// Prints every fault of the art's text and leaves the report beside the resources for
// the asset tests; the faults fail the run only when checked for.
bool textIsClean(assetgen::AssetWriter& writer) {
  assetgen::TextCheck& check = writer.textCheck();
  check.findUntranslated();
  for (const std::string& problem : check.problems())
    std::fprintf(stderr, "assetgen: %s\n", problem.c_str());
  return writer.file(".text-check", check.report()) && check.problems().empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--check-stages") return checkStageFile(argv[2]);
  std::string out;
  std::string contactSheet;
  std::string stageSheet;
  bool checkText = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check-text") {
      checkText = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    const std::string value = argv[++i];
    if (arg == "--out") {
      out = value;
    } else if (arg == "--contact-sheet") {
      contactSheet = value;
    } else if (arg == "--stage-sheet") {
      stageSheet = value;
    } else {
      std::fprintf(stderr, "assetgen: unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  if (out.empty() && contactSheet.empty() && stageSheet.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The sheets need the images, so they are generated into a folder in any case.
  assetgen::AssetWriter writer(out.empty() ? "assets" : out);
  for (auto generate :
       {assetgen::generateGameArt, assetgen::generateScreenArt, assetgen::generateFlags,
        assetgen::generateFonts, assetgen::generateParticles, assetgen::generateSounds,
        assetgen::generateStrings, assetgen::generateStages})
    generate(writer);
  bool ok = writer.finish();
  if (!textIsClean(writer) && checkText) ok = false;
  if (!contactSheet.empty()) ok = assetgen::writeContactSheet(writer.images(), contactSheet) && ok;
  if (!stageSheet.empty()) ok = assetgen::writeStageSheets(stageSheet) && ok;
  // The build waits for this stamp; it is written last, only when everything was.
  if (ok) ok = writer.file(".generated", "");
  return ok ? 0 : 1;
}
