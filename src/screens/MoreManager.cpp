/*
 * Loads a document that lists promoted games, filters it for this platform, country and
 * application, and fetches the pictures it names into the writable folder. The path is
 * connect_cdn, onDocument, setMoreJson, setEtcProc, then onPicture for each answer and
 * finishPictures after the last. Only that last step can make the view ready, and it needs all
 * decoration pictures and enough game icons. Each load has its own number, carried by its
 * requests, so answers to an earlier load are ignored.
 */
#include "screens/MoreManager.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>

#include "config/VarList.h"
#include "core/util/JsonAccess.h"
#include "core/util/kvutils.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"

namespace {

MoreManager* s_instance = nullptr;
// Shared by every instance, so an answer for a closed manager never matches a new one.
uint64_t s_lastLoad = 0;

// The order counts: readGames takes element 0 as the package key, and isAllowedHere takes 1 as the
// allow list and 2 as the deny list. The spelling is that of the document.
constexpr const char* kOsAndroid[] = {"AOS_PACKAGE", "AOS_ALLOW_CONTRY_CODE",
                                      "AOS_DENY_CONTRY_CODE"};
constexpr const char* kOsIos[] = {"iOS_APPID", "IOS_ALLOW_CONTRY_CODE", "IOS_DENY_CONTRY_CODE"};

std::string lower(std::string text) {
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The trimmed, lower-case, non-empty items of a list separated by "|" or ",".
std::vector<std::string> listItems(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= text.size()) {
    // Without a further separator the search gives npos, which min cuts to the text's size; start
    // then passes the end and the loop stops. "KR|, us" gives "kr" and "us".
    const size_t end = std::min(text.find_first_of("|,", start), text.size());
    const std::string item = lower(trim(text.substr(start, end - start)));
    if (!item.empty()) items.push_back(item);
    start = end + 1;
  }
  return items;
}

bool contains(const std::vector<std::string>& items, const std::string& wanted) {
  // The items must already be trimmed and in lower case, as listItems leaves them; only the wanted
  // text is converted here.
  return std::find(items.begin(), items.end(), lower(trim(wanted))) != items.end();
}

std::string text(const Json::Value& object, const char* key) {
  return trim(json::getString(object, key).value_or(""));
}

// Only picture formats the texture loader reads are written to disk.
bool looksLikePicture(const std::vector<char>& body) {
  auto starts = [&body](const char* magic, size_t length, size_t at = 0) {
    return body.size() >= at + length && std::equal(magic, magic + length, body.begin() + at);
  };
  // A WebP file has "RIFF" at byte 0 and "WEBP" at byte 8, with a four-byte size between them that
  // is not compared.
  return starts("\x89PNG\r\n\x1a\n", 8) || starts("\xff\xd8\xff", 3) ||
         (starts("RIFF", 4) && starts("WEBP", 4, 8));
}

// 64-bit FNV-1a: a stable file name for a URL.
uint64_t hashOf(const std::string& text) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    // The product wraps modulo 2^64, which is defined for unsigned types and part of the hash.
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

MoreManager* MoreManager::getInstance() {
  if (!s_instance) s_instance = new MoreManager();
  return s_instance;
}

MoreManager* MoreManager::existingInstance() { return s_instance; }

void MoreManager::closeInstance() {
  delete s_instance;
  s_instance = nullptr;
}

// With rolls from 0 to 99, a rate of 30 passes for 0 to 29, a rate of 0 never and a rate of 100
// always.
bool MoreManager::rateAllows(int rate, int roll) { return roll < rate; }

std::string MoreManager::picturePath(const std::string& url, const std::string& extension) {
  static const char digits[] = "0123456789abcdef";
  uint64_t hash = hashOf(url);
  std::string name(16, '0');
  // Fills the name from its right end, four bits a digit, so it always has 16 digits: a hash of
  // 0x2a gives fourteen zeros and "2a".
  for (int i = 15; i >= 0; --i, hash >>= 4) name[i] = digits[hash & 0xf];
  const std::string safeExtension = extension == ".webp" ? ".webp" : ".png";
  return engine::FileUtils::getInstance()->getWritablePath() + kPictureFolder + name +
         safeExtension;
}

bool MoreManager::isMoreViewOk() {
  // Only the first question after a reset is subject to the skip flag and the rate. Later ones
  // just tell whether the view is ready.
  if (!m_firstCheckPending) return m_viewReady;
  // Used up even when the pictures are not there yet, so a view that becomes ready later is not
  // held back by the rate.
  m_firstCheckPending = false;
  if (m_skip || !m_viewReady) return false;
  kvutils::srand();
  return rateAllows(m_rate, static_cast<int>(kvutils::rand() % 100));
}

void MoreManager::getIconlist(_IconInfo icons[kIconCount], _MoreEtcImgInfo& decoration) {
  // Leaves both outputs untouched when there is nothing to show.
  if (!m_viewReady || !icons || m_games.size() < static_cast<size_t>(kIconCount)) return;
  decoration = m_decoration;
  std::vector<_IconInfo> games = m_games;
  kvutils::srand();
  // A Fisher-Yates shuffle on a copy, so the stored games keep the document's order and each call
  // can pick other icons.
  for (size_t i = games.size() - 1; i > 0; --i)
    std::swap(games[i], games[kvutils::rand() % (i + 1)]);
  std::copy(games.begin(), games.begin() + kIconCount, icons);
}

void MoreManager::reset(bool skip) {
  // The new number is what makes answers still on their way to the previous load fail their
  // comparison.
  m_load = ++s_lastLoad;
  m_rate = kDefaultRate;
  m_viewReady = false;
  m_firstCheckPending = true;
  m_skip = skip;
  m_loading = false;
  m_games.clear();
  m_decoration = {};
  m_downloads.clear();
  m_pendingDownloads = 0;
}

void MoreManager::connect_cdn(int platform, const std::string& imageKind, int layout,
                              const std::string& ownPackage, const std::string& address,
                              bool skip) {
  reset(skip);
  m_platform = platform == kPlatformIos ? kPlatformIos : kPlatformAndroid;
  m_layout = layout == kLayoutTall ? kLayoutTall : kLayoutWide;
  m_imageExtension = lower(imageKind) == "webp" ? ".webp" : ".png";
  m_ownPackage = trim(ownPackage);
  if (address.empty()) return;

  m_loading = true;
  engine::HttpRequest request;
  request.url = address;
  request.tag = "more";
  const uint64_t load = m_load;
  // The callback captures the load number and not the manager, and looks the instance up when the
  // answer comes. After closeInstance it finds none and does not create one.
  request.onComplete = [load](const engine::HttpResponse& response) {
    if (MoreManager* manager = existingInstance()) manager->onDocument(load, response);
  };
  fetch(std::move(request));
}

void MoreManager::fetch(engine::HttpRequest request) {
  if (m_fetcher)
    m_fetcher(std::move(request));
  else
    engine::HttpClient::getInstance()->send(std::move(request));
}

void MoreManager::onDocument(uint64_t load, const engine::HttpResponse& response) {
  if (load != m_load) return;
  // setMoreJson turns this on again if it gets as far as requesting pictures.
  m_loading = false;
  if (!response.succeeded) return;
  setMoreJson(std::string(response.body.begin(), response.body.end()));
}

void MoreManager::setMoreJson(const std::string& document) {
  m_viewReady = false;
  m_games.clear();
  m_decoration = {};
  Json::Value root;
  if (!json::parse(document, root) || !root.isObject()) return;
  // An unknown own package matches nothing here, because listItems drops empty items.
  if (contains(listItems(text(root, "DENY_APPID")), m_ownPackage)) return;

  m_rate = json::getInt(root, "RATE", kDefaultRate);
  m_decoration.background =
      text(root, m_layout == kLayoutTall ? "BG_IMG_URL_COL" : "BG_IMG_URL_ROW");
  m_decoration.installed = text(root, "GOTIT_IMG_URL");
  m_decoration.iconFrame = text(root, "ICONBACK_IMG_URL");
  m_decoration.more = text(root, "MORE_IMG_URL");
  m_decoration.start = text(root, "START_IMG_URL");
  m_decoration.close = text(root, "X_IMG_URL");
  if (!readGames(root["PACKAGE"])) {
    m_games.clear();
    m_decoration = {};
    return;
  }
  setEtcProc();
}

bool MoreManager::isAllowedHere(const Json::Value& game) const {
  const char* const* keys = m_platform == kPlatformIos ? kOsIos : kOsAndroid;
  const std::string country = selvo::VarList::getInstance()->getSVR_VAR_Country();
  const std::vector<std::string> allowed = listItems(text(game, keys[1]));
  // A game with an allow list needs a known country that is on it. An unknown country fails that
  // test, but passes the deny list below.
  if (!allowed.empty() && !contains(allowed, country)) return false;
  return country.empty() || !contains(listItems(text(game, keys[2])), country);
}

bool MoreManager::readGames(const Json::Value& list) {
  if (!list.isArray()) return false;
  const char* packageKey = m_platform == kPlatformIos ? kOsIos[0] : kOsAndroid[0];
  // Starting with the own package makes this application drop out by the same test as a duplicate
  // entry.
  std::vector<std::string> seen{lower(m_ownPackage)};
  for (const Json::Value& game : list) {
    if (m_games.size() >= kMaxGames) break;
    if (!game.isObject()) continue;
    _IconInfo icon;
    icon.package = text(game, packageKey);
    icon.image = text(game, "IMG_URL");
    if (icon.package.empty() || icon.image.empty() || contains(seen, icon.package)) continue;
    if (!isAllowedHere(game)) continue;
    seen.push_back(lower(icon.package));
    m_games.push_back(icon);
  }
  // Fewer games than there are icon places counts as failure, and no picture is requested then.
  return m_games.size() >= static_cast<size_t>(kIconCount);
}

void MoreManager::setEtcProc() {
  for (std::string* url :
       {&m_decoration.background, &m_decoration.installed, &m_decoration.iconFrame,
        &m_decoration.more, &m_decoration.start, &m_decoration.close}) {
    // One missing decoration address gives up the whole view before anything is fetched, as
    // finishPictures would refuse it in the end.
    if (url->empty()) {
      m_games.clear();
      m_decoration = {};
      return;
    }
  }
  m_downloads.clear();
  engine::FileUtils::getInstance()->createDirectory(
      engine::FileUtils::getInstance()->getWritablePath() + kPictureFolder);
  // From here on the decoration and game fields hold local file paths instead of addresses; the
  // addresses live on only in m_downloads.
  for (std::string* url :
       {&m_decoration.background, &m_decoration.installed, &m_decoration.iconFrame,
        &m_decoration.more, &m_decoration.start, &m_decoration.close})
    *url = queuePicture(*url);
  for (_IconInfo& game : m_games) game.image = queuePicture(game.image);

  // The full number must be set before the first request. Counting up inside the loop would let an
  // immediate answer bring it to zero and finish too early.
  m_pendingDownloads = m_downloads.size();
  m_loading = true;
  const uint64_t load = m_load;
  // A fetcher may answer at once, and an answer may end or replace this load.
  const size_t count = m_downloads.size();
  // The load number is compared before m_downloads is indexed again, because an answer that
  // started another load has replaced the list.
  for (size_t i = 0; i < count && load == m_load; ++i) {
    engine::HttpRequest request;
    request.url = m_downloads[i].url;
    request.tag = "more-picture";
    request.onComplete = [load, i](const engine::HttpResponse& response) {
      if (MoreManager* manager = existingInstance()) manager->onPicture(load, i, response);
    };
    fetch(std::move(request));
  }
}

std::string MoreManager::queuePicture(const std::string& url) {
  const std::string path = picturePath(url, m_imageExtension);
  // Pictures with the same address share one download and one path, so a single answer serves them
  // all.
  const bool queued = std::any_of(m_downloads.begin(), m_downloads.end(),
                                  [&url](const Download& d) { return d.url == url; });
  if (!queued) m_downloads.push_back({url, path});
  return path;
}

void MoreManager::onPicture(uint64_t load, size_t index, const engine::HttpResponse& response) {
  // The done mark stops a repeated answer from being counted twice, and the index test covers one
  // that comes after the list was cleared.
  if (load != m_load || index >= m_downloads.size() || m_downloads[index].done) return;
  Download& download = m_downloads[index];
  download.done = true;
  // The tests run from left to right, so a body that is not a picture never reaches the disk.
  download.ok = response.succeeded && looksLikePicture(response.body) &&
                engine::FileUtils::getInstance()->writeStringToFile(
                    std::string(response.body.begin(), response.body.end()), download.path);
  // Failed downloads count as well; otherwise one error would leave the load open for good.
  if (--m_pendingDownloads == 0) finishPictures();
}

void MoreManager::finishPictures() {
  m_loading = false;
  // Looks up by path, since the addresses in the fields were replaced when the pictures were
  // queued.
  auto fetched = [this](const std::string& path) {
    return std::any_of(m_downloads.begin(), m_downloads.end(),
                       [&path](const Download& d) { return d.path == path && d.ok; });
  };
  const _MoreEtcImgInfo& d = m_decoration;
  const bool decorated = fetched(d.background) && fetched(d.installed) && fetched(d.iconFrame) &&
                         fetched(d.more) && fetched(d.start) && fetched(d.close);
  // A game whose icon failed is dropped, and the view can still be shown if enough others remain.
  // A failed decoration picture cannot be made up for.
  m_games.erase(std::remove_if(m_games.begin(), m_games.end(),
                               [&fetched](const _IconInfo& g) { return !fetched(g.image); }),
                m_games.end());
  // Must follow the lookups above, which search this list.
  m_downloads.clear();
  // The installed packages may have been reported before these games existed. Applying them both
  // here and in setInstalledPackages makes either order work.
  applyInstalled();
  m_viewReady = decorated && m_games.size() >= static_cast<size_t>(kIconCount);
}

void MoreManager::setInstalledPackages(const std::string& packages) {
  m_installed = listItems(packages);
  applyInstalled();
}

void MoreManager::applyInstalled() {
  // Writes 0 as well as 1, so a game that has been removed since the last report loses its mark.
  // Letter case does not matter in the comparison.
  for (_IconInfo& game : m_games) game.state = contains(m_installed, game.package) ? 1 : 0;
}
