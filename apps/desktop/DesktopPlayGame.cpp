/*
 * Builds the play-game client for the window and wires its callbacks to the host side. An empty
 * service address selects the default one and adds a way to start the service; a given address
 * must parse and is never started from here. Events then pass through deliverToCore, which
 * forwards each one and adds an error after a failed sign-in.
 */
#include "apps/desktop/DesktopPlayGame.h"

#include <filesystem>

#include "apps/desktop/DesktopPlatform.h"
#include "apps/desktop/ServiceLauncher.h"
#include "apps/playclient/BridgeEvents.h"
#include "apps/playclient/DisplayName.h"
#include "apps/playclient/PlayGameHost.h"
#include "apps/playclient/TcpServiceLink.h"
#include "core/util/JsonAccess.h"
#include "host/callbacks/HostCallbacks.h"

namespace selvo {

namespace {

bool isFailedSignIn(const std::string& text) {
  Json::Value event;
  // Text that does not parse stops the test here, so it counts as no failed sign-in.
  return json::parse(text, event) && json::getString(event, "command") == "googlelogin" &&
         json::getString(event, "ret_code") == "1";
}

// On a phone the system's sign-in screen says why signing in failed; the core only
// refreshes the title. Here the player reads it as the bridge's error.
void deliverToCore(const std::string& text, const std::string& service) {
  // The original event goes first, so the core has handled the result before the error arrives.
  host::NativeKvPlayGameMessageEnd(text);
  if (isFailedSignIn(text))
    host::NativeKvPlayGameMessageEnd(
        playclient::errorEvent("Could not sign in to the play service at " + service + "."));
}

}  // namespace

std::unique_ptr<playclient::PlayGameHost> makeDesktopPlayGame(const std::string& service,
                                                              const std::string& name,
                                                              const std::string& dataFolder) {
  playclient::TcpLinkOptions link;
  if (!service.empty() && !playclient::parseServiceAddress(service, link.address)) return nullptr;
  const std::filesystem::path folder(dataFolder);
  if (service.empty()) {
    const std::uint16_t port = link.address.port;
    const std::string serviceData = (folder / "playd").string();
    // Port and folder are captured by value because the link options are moved away below. The
    // program is looked up only when this runs; if none is found, startService returns false.
    link.startService = [port, serviceData] {
      return startService(findServiceProgram(), port, serviceData);
    };
  }
  playclient::PlayGameHostOptions options;
  options.service = link.address.text();
  options.credentialPath = (folder / "playd-credentials.json").string();
  options.displayName = name.empty() ? playclient::systemUserName() : name;
  options.openPage = [](const std::string& url) { openInBrowser(url); };
  // Copied beforehand because the options are moved in the same call that creates the callback.
  const std::string address = options.service;
  return std::make_unique<playclient::PlayGameHost>(
      std::make_unique<playclient::TcpServiceLink>(std::move(link)), std::move(options),
      [address](const std::string& text) { deliverToCore(text, address); });
}

}  // namespace selvo
