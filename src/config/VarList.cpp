/*
 * Keeps named settings in the inherited variable store and derives two version flags from them.
 * The shared object is built with defaults on first use, and setInitVar later overwrites country
 * and language with what the host reports. The flags are plain members that checkVarList
 * recomputes, so a changed version value shows in them only after that call.
 */
#include "config/VarList.h"

#include "core/util/kvutils.h"
#include "host/HostCalls.h"

namespace selvo {

namespace {

VarList* s_sharedVarList = nullptr;

constexpr const char* kVarCountry = "SVR_COUNTRY";
constexpr const char* kVarLanguage = "SVR_LANGUAGE";
constexpr const char* kVarVersion = "SVR_VERSION";
constexpr const char* kVarOptionalUpdateVersion = "SVR_OPTN_UPDTVERSION";
constexpr const char* kVarCrossOn = "SVR_CRSS_LINK_ON";
constexpr const char* kVarCrossServerOk = "SVR_CRSS_SVR_OK";

constexpr int kDefaultVersion = 49;

// The slot number becomes part of the variable's name, so slot 3 is kept under
// "SVR_CRSS_IMG_URL3". init writes a default for slot 0 only.
std::string imageUrlName(int slot) { return "SVR_CRSS_IMG_URL" + std::to_string(slot); }
std::string linkName(int slot) { return "SVR_CRSS_LNK" + std::to_string(slot); }

void setText(UVarEncrypt& vars, const std::string& name, const std::string& text) {
  vars.SetVar(name.c_str(), text.data(), static_cast<int>(text.size()));
}

}  // namespace

VarList* VarList::getInstance() {
  if (!s_sharedVarList) {
    s_sharedVarList = new VarList();
    s_sharedVarList->init();
  }
  return s_sharedVarList;
}

void VarList::purgeSharedVarLIst() {
  delete s_sharedVarList;
  // Clearing the pointer lets a later getInstance build a new store with defaults. Pointers
  // obtained before the purge must not be used again.
  s_sharedVarList = nullptr;
}

bool VarList::init() {
  SetVarString(kVarCountry, "");
  SetVarString(kVarLanguage, "");
  SetVarInt32(kVarVersion, kDefaultVersion);
  SetVarInt32(kVarOptionalUpdateVersion, 0);
  setCrossOn(false);
  setCross_Svr_OK(false);
  setCross_ImgUrl("", 0);
  setCross_Link("", 0);
  // Has to follow the version writes above, since it reads them back. The defaults 49 and 0 give
  // versionCurrent true and optionalUpdate false.
  checkVarList();
  return true;
}

void VarList::setInitVar() {
  setText(*this, kVarCountry, host::getDeviceCountry());
  setText(*this, kVarLanguage, host::getDeviceLanguage());
}

std::string VarList::getSVR_VAR_Country() const { return GetVarString(kVarCountry); }
std::string VarList::getSVR_VAR_Language() const { return GetVarString(kVarLanguage); }
int VarList::getSVR_VAR_Version() const { return GetVarInt32(kVarVersion); }
int VarList::getSVR_VAR_Option_Update_Version() const {
  return GetVarInt32(kVarOptionalUpdateVersion);
}

void VarList::checkVarList() {
  // Compared with build 50, a stored 49 gives true and a stored 50 gives false.
  versionCurrent = getSVR_VAR_Version() < kBuildVersion;
  const int optional = getSVR_VAR_Option_Update_Version();
  // The comparison runs the other way here: 0 or 49 gives false, 50 or more gives true.
  optionalUpdate = optional != 0 && optional >= kBuildVersion;
}

void VarList::setCrossOn(bool on) { SetVarInt32(kVarCrossOn, on ? 1 : 0); }
bool VarList::getCrossOn() const { return GetVarInt32(kVarCrossOn) == 1; }
void VarList::setCross_Svr_OK(bool ok) { SetVarInt32(kVarCrossServerOk, ok ? 1 : 0); }
bool VarList::getCross_Svr_OK() const { return GetVarInt32(kVarCrossServerOk) == 1; }

void VarList::setCross_ImgUrl(const std::string& url, int slot) {
  setText(*this, imageUrlName(slot), url);
}

std::string VarList::getCross_ImgUrl(int slot) const {
  return GetVarString(imageUrlName(slot).c_str());
}

void VarList::setCross_Link(const std::string& link, int slot) {
  // Works on a copy because the argument is const. getCross_Link does not undo the replacement, so
  // "xOA1" reads back as "x001".
  std::string stored = link;
  kvutils::ReplaceString(stored, "OA", "00");
  setText(*this, linkName(slot), stored);
}

std::string VarList::getCross_Link(int slot) const { return GetVarString(linkName(slot).c_str()); }

}  // namespace selvo
