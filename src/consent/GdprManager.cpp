/*
 * Decides at launch whether the consent screen is due and keeps the answer in the settings store.
 * init() stores the host's country code and derives the flags from it; checkGdprOn() combines
 * those flags with the stored switch that says the question is still open. setAgree() closes that
 * switch and setDisAgree() opens it again.
 */
#include "consent/GdprManager.h"

#include <cctype>

#include "consent/GdprLinks.h"
#include "engine/platform/UserDefault.h"
#include "host/HostCalls.h"

namespace {

GdprManager* s_instance = nullptr;

constexpr const char* kEuCountries[] = {
    "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GB", "GR", "HR", "HU", "IE",
    "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "IS", "LI", "NO"};

engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }

// Treats the text "null" in any letter case like an empty code: "NULL" is missing, "nul" is not.
bool isMissingCountry(const std::string& code) {
  if (code.empty()) return true;
  static const std::string kNull = "null";
  if (code.size() != kNull.size()) return false;
  for (size_t i = 0; i < code.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(code[i])) != kNull[i]) return false;
  return true;
}

}  // namespace

GdprManager* GdprManager::getInstance() {
  if (!s_instance) {
    s_instance = new GdprManager();
    s_instance->init();
  }
  return s_instance;
}

void GdprManager::purgeGdprManager() { engine::safeRelease(s_instance); }

bool GdprManager::init() {
  const std::string country = host::gdpr_getDeviceCountry();
  // Must come before isEuCountry(), which reads the code back from the settings.
  setCountry(country);
  m_consentApplies = getGdprAgree();
  m_euCountry = isEuCountry();
  m_countryMissing = isMissingCountry(country);
  m_consentScreenNeeded = false;
  return true;
}

bool GdprManager::isEuCountryCode(const std::string& code) {
  // Later characters are ignored, so "de_XX" matches "DE"; a single letter matches nothing.
  if (code.size() < 2) return false;
  const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
  const char second = static_cast<char>(std::toupper(static_cast<unsigned char>(code[1])));
  for (const char* eu : kEuCountries)
    if (eu[0] == first && eu[1] == second) return true;
  return false;
}

bool GdprManager::isEuCountry() { return isEuCountryCode(getCountry()); }

bool GdprManager::checkGdprOn() {
  if (!getGdprCheckOn()) return false;
  if (!m_countryMissing && m_euCountry) {
    m_consentApplies = true;
    m_consentScreenNeeded = true;
    return true;
  }
  // Without a known EU/EEA country the stored switch goes off, so later launches return at the
  // first test until setDisAgree() turns it on again.
  setGdprAgree(false);
  setGdprCheckOn(false);
  m_consentApplies = false;
  return false;
}

void GdprManager::setAgree() {
  setGdprAgree(true);
  setGdprCheckOn(false);
  m_consentApplies = true;
}

void GdprManager::setDisAgree() {
  setGdprAgree(false);
  // Keeps the question open, so the next launch check asks an EU/EEA player again.
  setGdprCheckOn(true);
  m_consentApplies = false;
}

std::string GdprManager::getCountry() { return settings()->getStringForKey(kCountryKey, ""); }

void GdprManager::setCountry(const std::string& code) {
  settings()->setStringForKey(kCountryKey, code);
  settings()->flush();
}

bool GdprManager::getGdprAgree() { return settings()->getBoolForKey(kAgreeKey, false); }

void GdprManager::setGdprAgree(bool agreed) {
  settings()->setBoolForKey(kAgreeKey, agreed);
  settings()->flush();
}

bool GdprManager::getGdprCheckOn() { return settings()->getBoolForKey(kCheckOnKey, true); }

void GdprManager::setGdprCheckOn(bool open) {
  settings()->setBoolForKey(kCheckOnKey, open);
  settings()->flush();
}

void GdprManager::goDetailView() { host::gdpr_openUrl(gdpr::detailUrl()); }
