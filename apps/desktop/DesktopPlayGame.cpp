#include "apps/desktop/DesktopPlayGame.h"

#include <filesystem>

#include "apps/desktop/DesktopPlatform.h"
#include "apps/desktop/ServiceLauncher.h"
#include "apps/playclient/DisplayName.h"
#include "apps/playclient/PlayGameHost.h"
#include "apps/playclient/TcpServiceLink.h"
#include "host/callbacks/HostCallbacks.h"

namespace selvo {

std::unique_ptr<playclient::PlayGameHost> makeDesktopPlayGame(const std::string& service,
                                                              const std::string& name,
                                                              const std::string& dataFolder) {
  playclient::TcpLinkOptions link;
  if (!service.empty() && !playclient::parseServiceAddress(service, link.address)) return nullptr;
  const std::filesystem::path folder(dataFolder);
  if (service.empty()) {
    const std::uint16_t port = link.address.port;
    const std::string serviceData = (folder / "playd").string();
    link.startService = [port, serviceData] {
      return startService(findServiceProgram(), port, serviceData);
    };
  }
  playclient::PlayGameHostOptions options;
  options.service = link.address.text();
  options.credentialPath = (folder / "playd-credentials.json").string();
  options.displayName = name.empty() ? playclient::systemUserName() : name;
  options.openPage = [](const std::string& url) { openInBrowser(url); };
  return std::make_unique<playclient::PlayGameHost>(
      std::make_unique<playclient::TcpServiceLink>(std::move(link)), std::move(options),
      host::NativeKvPlayGameMessageEnd);
}

}  // namespace selvo
