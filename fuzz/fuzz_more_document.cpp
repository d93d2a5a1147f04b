// Arbitrary bytes as the more-games document. The pictures it asks for are answered at
// once, without a network, with a picture or a failure chosen from the input's bytes;
// the downloads stay within their cap and a ready screen always has its twelve games.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/network/HttpRequest.h"
#include "engine/platform/FileUtils.h"
#include "fuzz/FuzzFolder.h"
#include "screens/MoreManager.h"

namespace {

constexpr std::size_t kMaxPictures = MoreManager::kMaxGames + 6;
const char kPng[] = "\x89PNG\r\n\x1a\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const selvo::fuzz::FuzzFolder folder;
  engine::FileUtils::getInstance()->setWritablePath(folder.path());
  MoreManager* manager = MoreManager::getInstance();
  manager->connect_cdn(size > 0 ? data[0] % 2 : 0, "png", size > 1 ? data[1] % 2 : 0,
                       "com.example.own", "", false);
  std::size_t asked = 0;
  manager->setFetcher([&](engine::HttpRequest request) {
    const bool fails = size > 0 && data[asked % size] % 7 == 0;
    ++asked;
    engine::HttpResponse response;
    response.url = request.url;
    response.succeeded = !fails;
    response.responseCode = fails ? 404 : 200;
    if (!fails) response.body.assign(kPng, kPng + sizeof kPng - 1);
    if (request.onComplete) request.onComplete(response);
  });
  manager->setMoreJson(std::string(reinterpret_cast<const char*>(data), size));
  if (asked > kMaxPictures) __builtin_trap();
  if (manager->isViewReady()) {
    if (manager->getGames().size() < static_cast<std::size_t>(MoreManager::kIconCount))
      __builtin_trap();
    _IconInfo icons[MoreManager::kIconCount];
    _MoreEtcImgInfo decoration;
    manager->getIconlist(icons, decoration);
  }
  MoreManager::closeInstance();
  return 0;
}
