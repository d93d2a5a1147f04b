// Whether this player must be asked for GDPR consent, and the stored answer. The
// country comes from the host at start; players of the EU/EEA are asked once until they
// agree, everyone else never. One instance for the whole run.
#pragma once

#include <string>

#include "engine/base/Ref.h"

class GdprManager : public engine::Ref {
 public:
  static constexpr const char* kCountryKey = "GDPR_COUNTRY";
  static constexpr const char* kAgreeKey = "GDPR_AGREE";
  static constexpr const char* kCheckOnKey = "GDPR_CHECK_ON";

  // Created and initialised on first use.
  static GdprManager* getInstance();
  static void purgeGdprManager();

  bool init();

  // True when the code's first two letters name an EU/EEA country, in any case.
  static bool isEuCountryCode(const std::string& code);
  // Looks the stored country up.
  bool isEuCountry();
  // The launch check; true when the consent screen must be shown.
  bool checkGdprOn();

  void setAgree();
  void setDisAgree();

  std::string getCountry();
  void setCountry(const std::string& code);
  bool getGdprAgree();
  void setGdprAgree(bool agreed);
  bool getGdprCheckOn();
  void setGdprCheckOn(bool open);

  // Opens the detailed explanation outside the game.
  void goDetailView();

  // The consent rules apply to this player (the title shows its GDPR option only then).
  bool isConsentApplies() const { return m_consentApplies; }
  bool isConsentScreenNeeded() const { return m_consentScreenNeeded; }
  bool isEuCountryFlag() const { return m_euCountry; }
  bool isCountryMissing() const { return m_countryMissing; }

 private:
  GdprManager() = default;

  bool m_euCountry = false;
  bool m_countryMissing = false;
  bool m_consentApplies = false;
  bool m_consentScreenNeeded = false;
};
