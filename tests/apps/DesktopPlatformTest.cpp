/*
 * Checks the language and country the desktop platform reports, the addresses it refuses to open
 * and the toast it shows over the scene. The locale tests set the environment before they build
 * the platform, so the machine's own settings don't decide the result. The toast test needs a
 * launched app, since it reads the Director's notification node as time advances.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "apps/desktop/DesktopPlatform.h"
#include "engine/scene/Director.h"
#include "tests/support/TestApp.h"

namespace {

class LocaleEnvironment {
 public:
  LocaleEnvironment(const char* lcAll, const char* lang) {
    // LC_MESSAGES is cleared as well, though no case sets it, so that a value from the machine
    // can't decide a case.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = std::getenv(name);
      // An unset variable is kept as nullopt, distinct from one set to an empty string, so the
      // destructor unsets it again.
      m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(name);
    }
    if (lcAll) setenv("LC_ALL", lcAll, 1);
    if (lang) setenv("LANG", lang, 1);
  }
  ~LocaleEnvironment() {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(DesktopPlatformTest, LanguageAndCountryComeFromTheLocale) {
  struct Case {
    const char* lcAll;
    const char* lang;
    const char* language;
    const char* country;
  };
  // LC_ALL beats LANG, the parts after the dot and the @ are dropped, C or no locale gives en_US,
  // and a bare fr has an empty country.
  const Case cases[] = {
      {nullptr, "ko_KR.UTF-8", "ko_KR", "KR"}, {"ja_JP.eucJP", "en_US.UTF-8", "ja_JP", "JP"},
      {nullptr, "de_DE@euro", "de_DE", "DE"},  {nullptr, "C", "en_US", "US"},
      {nullptr, nullptr, "en_US", "US"},       {nullptr, "fr", "fr", ""},
  };
  for (const Case& c : cases) {
    LocaleEnvironment env(c.lcAll, c.lang);
    selvo::DesktopPlatform platform("", "");
    EXPECT_EQ(platform.getLanguage(), c.language) << (c.lang ? c.lang : "(none)");
    EXPECT_EQ(platform.getCountry(), c.country) << (c.lang ? c.lang : "(none)");
    EXPECT_EQ(platform.gdpr_getCountry(), c.country);
  }
}

TEST(DesktopPlatformTest, CommandLineValuesWin) {
  LocaleEnvironment env(nullptr, "ko_KR.UTF-8");
  selvo::DesktopPlatform platform("en_GB", "DE");
  EXPECT_EQ(platform.getLanguage(), "en_GB");
  EXPECT_EQ(platform.getCountry(), "DE");
  // With no country given, it comes from the given language, BR from pt_BR, and not from the KR in
  // LANG.
  selvo::DesktopPlatform fromLanguage("pt_BR", "");
  EXPECT_EQ(fromLanguage.getCountry(), "BR");
}

TEST(DesktopPlatformTest, OnlyWebAddressesAreOpened) {
  for (const char* url :
       {"file:///etc/passwd", "--help", "javascript:alert(1)", "", "ftp://x", "/usr/bin/xterm"}) {
    EXPECT_FALSE(selvo::openInBrowser(url)) << url;
  }
}

TEST(DesktopPlatformTest, ToastShowsOverTheSceneForAboutTwoSeconds) {
  selvo::TestApp app;
  ASSERT_TRUE(app.launch());
  selvo::DesktopPlatform platform("en_US", "US");
  engine::Director* director = engine::Director::getInstance();
  platform.makeToast("Saved");
  EXPECT_NE(director->getNotificationNode(), nullptr);
  // The two steps bracket the toast's end: still there at 1.9 s, gone at 2.1 s.
  app.advance(1.9f);
  EXPECT_NE(director->getNotificationNode(), nullptr);
  app.advance(0.2f);
  EXPECT_EQ(director->getNotificationNode(), nullptr);
}

}  // namespace
