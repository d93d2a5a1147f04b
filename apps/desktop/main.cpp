// selvo: the game in a desktop window.
#include <iostream>
#include <string>

#include "apps/desktop/DesktopWindow.h"
#include "apps/playclient/ServiceAddress.h"
#include "core/launch/LaunchPaths.h"

namespace {

void printUsage() {
  std::cerr << "usage: selvo [--assets DIR] [--data-dir DIR] [--lang LANG] [--country CC]\n"
               "             [--play stage:N|survival] [--debug-draw] [--trace-input]\n"
               "             [--more-url URL] [--service HOST:PORT] [--name NAME]\n";
}

}  // namespace

int main(int argc, char** argv) {
  selvo::DesktopOptions options;
  // A value is taken by moving i past it, whatever it looks like: "--name --lang" names the player
  // "--lang". When an option of plain text is given twice, the later value stands.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but stands last matches no branch of its own and falls to the
    // final else, so "selvo --lang" prints the usage and ends with 2.
    const bool hasValue = i + 1 < argc;
    if (arg == "--assets" && hasValue) {
      options.assetsDir = argv[++i];
    } else if (arg == "--data-dir" && hasValue) {
      options.dataDir = argv[++i];
    } else if (arg == "--lang" && hasValue) {
      options.language = argv[++i];
    } else if (arg == "--play" && hasValue) {
      if (!selvo::parsePlayTarget(argv[++i], options.play)) {
        printUsage();
        return 2;
      }
    } else if (arg == "--debug-draw") {
      options.debugDraw = true;
    } else if (arg == "--trace-input") {
      options.traceInput = true;
    } else if (arg == "--more-url" && hasValue) {
      options.moreUrl = argv[++i];
    } else if (arg == "--service" && hasValue) {
      options.service = argv[++i];
      // Parsed for the check alone: a bad address ends the program before a window opens, while a
      // good one travels on as the text in options.service.
      selvo::playclient::ServiceAddress address;
      if (!selvo::playclient::parseServiceAddress(options.service, address)) {
        printUsage();
        return 2;
      }
    } else if (arg == "--name" && hasValue) {
      options.playerName = argv[++i];
    } else if (arg == "--country" && hasValue) {
      options.country = argv[++i];
    } else {
      printUsage();
      return 2;
    }
  }
  // Once, before anything looks a file up through them.
  options.assetsDir = selvo::absolutePath(options.assetsDir);
  options.dataDir = selvo::absolutePath(options.dataDir);
  selvo::DesktopWindow window(options);
  return window.run();
}
