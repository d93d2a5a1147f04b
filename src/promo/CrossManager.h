// The list behind the title screen's cross-promotion popups: promoted entries (image
// URL and store package), a switch and the position of the next entry, all kept in the
// settings store the host shares. The host fills the list and puts the entry images in
// the writable folder; the game only reads it, moves the position on and clears it.
// One instance, made on first use and released at application end.
#pragma once

#include <string>

#include "engine/base/Ref.h"

class CrossManager : public engine::Ref {
 public:
  static CrossManager* getInstance();
  static void purgeCrossManager();

  // Every setter flushes the settings store.
  bool getCrossOn() const;
  void setCrossOn(bool on);
  int getCrossCnt() const;
  int getCrossIndex() const;
  void setCrossIndex(int index);
  std::string getCrossUrl(int entry) const;
  std::string getCrossPackage(int entry) const;
  // false clears the list (off, no entries, index 0) so no popup shows until a new list
  // arrives; true changes nothing.
  void setCrossCDNEnable(bool enable);
  // The application's localised name, for the host.
  void setNotiOnKoreanAppname(const std::string& name);

 private:
  CrossManager() = default;
};
