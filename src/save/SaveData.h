// The player's progress: battle win/draw/lose counts, best survival score, stage
// progress and totals, and two achievement counters that last only until the
// application ends. The values live in the record's own protected store; per-stage best
// scores and stars live in the settings store. The JSON form is both the save file's
// content and the cloud-save payload. The application manager owns the one record.
#pragma once

#include <memory>
#include <string>

#include "save/ProgressNotice.h"

class UVarEncrypt;

namespace selvo {

class SaveData {
 public:
  // In the writable folder.
  static constexpr const char* kFileName = "ziruzoz.oru";

  SaveData();
  ~SaveData();
  SaveData(const SaveData&) = delete;
  SaveData& operator=(const SaveData&) = delete;

  int getWin() const;
  void setWin(int v);
  int getDraw() const;
  void setDraw(int v);
  int getLose() const;
  void setLose(int v);
  int getSingleSurvivalPoint() const;  // best survival score
  void setSingleSurvivalPoint(int v);
  int getSingleStageStarTotalPoint() const;
  void setSingleStageStarTotalPoint(int v);
  long long getSingleStageScoreTotalPoint() const;
  void setSingleStageScoreTotalPoint(long long v);
  int getQuestIndex() const;  // highest opened stage, 0-based
  void setQuestIndex(int v);
  int getClearQuestIndex() const;  // highest cleared stage, 0-based; -1 = none
  void setClearQuestIndex(int v);
  // Achievement counters; not saved, so they restart at 0 with the application.
  int getStage_One_remove_BlockCnt() const;
  void setStage_One_remove_BlockCnt(int v);
  int getSurvival_removeBlockCnt() const;
  void setSurvival_removeBlockCnt(int v);

  // Per-stage values in the settings store, keyed by the 0-based stage index; each
  // setter flushes the store.
  int getSingleStageScorePoint(int stage) const;
  void setSingleStageScorePoint(int stage, int v);
  int getSingleStageStarPoint(int stage) const;
  void setSingleStageStarPoint(int stage, int v);

  // The eight saved members, styled JSON.
  std::string toJsonStr() const;
  // Takes all eight saved members from a JSON object; absent or wrongly typed members
  // (text, array, a number beyond the member's range) read as 0. Text that is not a JSON
  // object changes nothing. False then.
  bool setData(const std::string& json);
  bool setfromJsonString(const std::string& json) { return setData(json); }

  // Replaces the save file atomically; false when it could not be written, and then the
  // previous file stays as it was. The record is never changed by saving. A save file
  // that was there but could not be read is never replaced.
  bool saveToFile();
  // False when there is no usable save; the record keeps its values then. A file that
  // does not decode is kept aside under a dated name, and the members that still read
  // are taken.
  bool loadFromFile();

  // Problems with this record's file and with the settings store beside it.
  ProgressNotice& notice() { return notice_; }
  const ProgressNotice& notice() const { return notice_; }

 private:
  // Takes each saved member found whole in text that is not valid JSON; false if none.
  bool salvage(const std::string& text);

  std::unique_ptr<UVarEncrypt> vars_;
  ProgressNotice notice_;
  // The file on disk could not be read or kept aside: replacing it would lose it.
  bool keepFile_ = false;
};

}  // namespace selvo
