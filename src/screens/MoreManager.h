// The more-games catalogue: loads the document whose address the host hands over,
// downloads its pictures into the writable folder and answers whether the more-games
// screen may be shown. One instance for the process, closed at application end.
// Everything runs on the main thread (the downloads complete there too).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Json {
class Value;
}
namespace engine {
struct HttpRequest;
struct HttpResponse;
}  // namespace engine

// One advertised game.
struct _IconInfo {
  int state = 0;  // 1: already installed on the device
  std::string image;
  std::string package;
};

// The screen's decoration pictures, as local paths.
struct _MoreEtcImgInfo {
  std::string background;
  std::string installed;
  std::string iconFrame;
  std::string more;
  std::string start;
  std::string close;
};

class MoreManager {
 public:
  static constexpr int kIconCount = 12;
  static constexpr int kDefaultRate = 10;
  static constexpr int kPlatformAndroid = 0;
  static constexpr int kPlatformIos = 1;
  static constexpr int kLayoutWide = 0;
  static constexpr int kLayoutTall = 1;
  // The games read from a document, in its order: the screen shows twelve of them and
  // the rest stand in for pictures that fail, so a document of thousands costs as much
  // as one of a few dozen.
  static constexpr size_t kMaxGames = 3 * kIconCount;
  // The folder, inside the writable folder, that holds the downloaded pictures.
  static constexpr const char* kPictureFolder = "more/";

  static MoreManager* getInstance();
  // Null until getInstance() was called.
  static MoreManager* existingInstance();
  static void closeInstance();

  // The first call after a load applies the show rate; later calls tell readiness.
  bool isMoreViewOk();
  // When ready, copies the decoration and twelve different games in random order.
  void getIconlist(_IconInfo icons[kIconCount], _MoreEtcImgInfo& decoration);
  // Forgets the previous load and fetches the document at `address`.
  void connect_cdn(int platform, const std::string& imageKind, int layout,
                   const std::string& ownPackage, const std::string& address, bool skip);
  // Reads a document's text; the pictures are downloaded afterwards.
  void setMoreJson(const std::string& text);
  // Where downloads go; the HTTP client unless replaced (tests answer them themselves).
  using Fetcher = std::function<void(engine::HttpRequest)>;
  void setFetcher(Fetcher fetcher) { m_fetcher = std::move(fetcher); }
  // Packages separated by "|" (or ","); marks those games as installed.
  void setInstalledPackages(const std::string& packages);

  // Whether the logo's check lets the screen show for a roll of 0..99.
  static bool rateAllows(int rate, int roll);
  // The local file for a picture URL: a hash of the URL inside the picture folder, so
  // no address can name a place outside it.
  static std::string picturePath(const std::string& url, const std::string& extension);

  bool isViewReady() const { return m_viewReady; }
  bool isLoading() const { return m_loading; }
  int getRate() const { return m_rate; }
  int getLayout() const { return m_layout; }
  int getPlatform() const { return m_platform; }
  const std::string& getImageExtension() const { return m_imageExtension; }
  const std::vector<_IconInfo>& getGames() const { return m_games; }
  const _MoreEtcImgInfo& getDecoration() const { return m_decoration; }
  // Pictures of the current load not answered yet.
  size_t getPendingDownloads() const { return m_pendingDownloads; }

 private:
  struct Download {
    std::string url;
    std::string path;
    bool done = false;
    bool ok = false;
  };

  MoreManager() = default;
  void reset(bool skip);
  void onDocument(uint64_t load, const engine::HttpResponse& response);
  bool readGames(const Json::Value& list);
  bool isAllowedHere(const Json::Value& game) const;
  void setEtcProc();
  std::string queuePicture(const std::string& url);
  void onPicture(uint64_t load, size_t index, const engine::HttpResponse& response);
  void finishPictures();
  void applyInstalled();
  void fetch(engine::HttpRequest request);

  int m_platform = kPlatformAndroid;
  int m_layout = kLayoutWide;
  int m_rate = kDefaultRate;
  bool m_viewReady = false;
  bool m_firstCheckPending = false;
  bool m_skip = false;
  bool m_loading = false;
  std::string m_imageExtension = ".png";
  std::string m_ownPackage;
  std::vector<_IconInfo> m_games;
  _MoreEtcImgInfo m_decoration;
  std::vector<std::string> m_installed;
  std::vector<Download> m_downloads;
  size_t m_pendingDownloads = 0;
  Fetcher m_fetcher;
  // Which load the answers in flight belong to; a new load or closing drops older ones.
  uint64_t m_load = 0;
};
