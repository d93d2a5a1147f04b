/*
 * Carries out the game's host requests on a desktop: links go to a spawned xdg-open, share text to
 * the SDL clipboard and messages to the toast overlay held here. Language and country are settled
 * once, in the constructor, from its arguments or else the locale. Play-game requests go to the
 * client handed to usePlayGame; while there is none, the base class answers them.
 */
#include "apps/desktop/DesktopPlatform.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "apps/desktop/ToastOverlay.h"
#include "apps/playclient/PlayGameHost.h"
#include "host/HostCalls.h"

extern char** environ;

namespace selvo {

namespace {

bool isWebAddress(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

}  // namespace

std::string localeLanguage() {
  // The usual locale precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG. A variable
  // set to nothing counts as unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string language = value;
    // The cut comes before the comparison with "C", so "C.UTF-8" also ends up as "en_US";
    // "de_DE@euro" gives "de_DE".
    const size_t cut = language.find_first_of(".@");
    if (cut != std::string::npos) language.resize(cut);
    if (language == "C" || language == "POSIX") return "en_US";
    return language;
  }
  return "en_US";
}

std::string countryOfLanguage(const std::string& language) {
  const size_t cut = language.find_first_of("_-");
  // Both "ko" and "ko_" give an empty country, while "pt-br" gives "BR".
  if (cut == std::string::npos || cut + 1 >= language.size()) return {};
  std::string country = language.substr(cut + 1);
  for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return country;
}

bool openInBrowser(const std::string& url) {
  // Only web addresses: anything else could be taken by xdg-open as an option or a file.
  if (!isWebAddress(url)) return false;
  // The spawn call takes pointers to non-const characters, hence writable, null-terminated copies
  // of both arguments.
  std::vector<char> program{'x', 'd', 'g', '-', 'o', 'p', 'e', 'n', '\0'};
  std::vector<char> address(url.begin(), url.end());
  address.push_back('\0');
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  // Success means only that the process was started, not that a page was shown.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open may wait for the browser: reap it beside the game so the loop never blocks.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

DesktopPlatform::DesktopPlatform(std::string language, std::string country, DesktopLinks links)
    : m_language(std::move(language)),
      m_country(std::move(country)),
      m_links(std::move(links)),
      m_toasts(new ToastOverlay()) {
  if (m_language.empty()) m_language = localeLanguage();
  // Must follow the language fallback: with both arguments empty and LANG "ko_KR.UTF-8", the
  // country becomes "KR".
  if (m_country.empty()) m_country = countryOfLanguage(m_language);
}

DesktopPlatform::~DesktopPlatform() { m_toasts->release(); }

void DesktopPlatform::usePlayGame(std::unique_ptr<playclient::PlayGameHost> playGame) {
  m_playGame = std::move(playGame);
}

std::string DesktopPlatform::kvPlayGameMessage(const std::string& request) {
  return m_playGame ? m_playGame->kvPlayGameMessage(request)
                    : NullPlatform::kvPlayGameMessage(request);
}

void DesktopPlatform::makeToast(const std::string& message) { m_toasts->show(message); }

void DesktopPlatform::goMarketApp(int, const std::string& packageId) {
  openInBrowser(m_links.storePage + packageId);
}

void DesktopPlatform::goGoogleKorvane() { openInBrowser(m_links.makerStorePage); }
void DesktopPlatform::goKorvane(int) { openInBrowser(m_links.makerStorePage); }
void DesktopPlatform::goKorvaneYouTube() { openInBrowser(m_links.makerVideoChannel); }
void DesktopPlatform::openUrl(const std::string& url) { openInBrowser(url); }

void DesktopPlatform::goshare(int) {
  const std::string text = "Selvo " + m_links.storePage + host::kOwnPackageId;
  // SDL returns 0 on success, so the toast appears only when the text really was copied.
  if (SDL_SetClipboardText(text.c_str()) == 0) m_toasts->show(text);
}

}  // namespace selvo
