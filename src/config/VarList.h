// The process-wide store of the device's language and country, the version-check
// values the title screen asks about, and the cross-promotion slots the title and
// more-games screens fill and read. Held encoded like every protected value. Created on
// first use with its defaults, completed with the device values at the application
// manager's start, deleted at application end.
#pragma once

#include <string>

#include "save/UVarEncrypt.h"

namespace selvo {

class VarList : public UVarEncrypt {
 public:
  // The installed build counts as this version in the version check.
  static constexpr int kBuildVersion = 50;

  static VarList* getInstance();
  static void purgeSharedVarLIst();

  // Writes the defaults, then runs checkVarList().
  bool init();
  // Takes the device country and language from the host.
  void setInitVar();

  std::string getSVR_VAR_Country() const;
  std::string getSVR_VAR_Language() const;
  int getSVR_VAR_Version() const;
  int getSVR_VAR_Option_Update_Version() const;

  // Recomputes versionCurrent and optionalUpdate.
  void checkVarList();

  void setCrossOn(bool on);
  bool getCrossOn() const;
  void setCross_Svr_OK(bool ok);
  bool getCross_Svr_OK() const;
  void setCross_ImgUrl(const std::string& url, int slot);
  std::string getCross_ImgUrl(int slot) const;
  // Every "OA" in the link is stored as "00".
  void setCross_Link(const std::string& link, int slot);
  std::string getCross_Link(int slot) const;

  bool versionChecked = false;  // set by the title screen after its one-time check
  bool versionCurrent = true;
  bool optionalUpdate = false;

 private:
  VarList() = default;
};

}  // namespace selvo
