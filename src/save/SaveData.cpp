/*
 * Keeps the progress values in the protected store and moves them to and from a masked JSON file.
 * Saving goes from toJsonStr through the mask to the disk; loading reverses that, and where the
 * text does not parse it sets the file aside and salvages single members. One table of members
 * drives the defaults, the JSON form and the salvage alike. Per-stage values bypass all this and
 * go directly to the settings store. Problems from both places end in the same notice.
 */
#include "save/SaveData.h"

#include <json/json.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/util/JsonAccess.h"
#include "core/util/kvutils.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/StoredFile.h"
#include "engine/platform/UserDefault.h"
#include "save/SaveFileKey.h"
#include "save/UVarEncrypt.h"

namespace selvo {

namespace {

constexpr const char* kVarWin = "SVDT_WIN";
constexpr const char* kVarDraw = "SVDT_DRAW";
constexpr const char* kVarLose = "SVDT_LOSE";
constexpr const char* kVarSurvivalBest = "SVDT_BSCR";
constexpr const char* kVarStarTotal = "SVDT_B33SCR";
constexpr const char* kVarScoreTotal = "SVDT_SSSCRTTLPNT";
constexpr const char* kVarQuestIndex = "SVDT_QSTIDX";
constexpr const char* kVarClearQuestIndex = "SVDT_CLRQSTIDX";
constexpr const char* kVarStageOneRunBlocks = "SVDT_STGORMVBCNT";
constexpr const char* kVarSurvivalRemoved = "SVDT_SVLRMCNT";

constexpr const char* kJsonWin = "m_win";
constexpr const char* kJsonDraw = "m_draw";
constexpr const char* kJsonLose = "m_lose";
constexpr const char* kJsonSurvivalBest = "s_score";
constexpr const char* kJsonStarTotal = "s_tstar";
constexpr const char* kJsonScoreTotal = "s_tscore";
constexpr const char* kJsonQuestIndex = "stageidx";
constexpr const char* kJsonClearQuestIndex = "clrIndex";

// The 32-bit members in the order of the JSON form; the 64-bit total stands apart.
struct SavedInt {
  const char* var;
  const char* json;
  int initial;  // on a fresh installation; a JSON form without the member reads 0
};
// The constructor, toJsonStr, setData and salvage all loop over this table, so a row added here
// takes part in each of them. The clear index starts at -1 because 0 already means that the first
// stage is cleared.
constexpr SavedInt kSavedInts[] = {
    {kVarWin, kJsonWin, 0},
    {kVarDraw, kJsonDraw, 0},
    {kVarLose, kJsonLose, 0},
    {kVarSurvivalBest, kJsonSurvivalBest, 0},
    {kVarStarTotal, kJsonStarTotal, 0},
    {kVarQuestIndex, kJsonQuestIndex, 0},
    {kVarClearQuestIndex, kJsonClearQuestIndex, -1},
};

// Stage 3 has its score under "SVDT_SSSCRP3" and its stars under "SVDT_SSSP3". These keys name
// values already stored on players' devices, so changing a prefix would make them read as 0.
std::string stageScoreKey(int stage) { return "SVDT_SSSCRP" + std::to_string(stage); }
std::string stageStarKey(int stage) { return "SVDT_SSSP" + std::to_string(stage); }

void setSetting(const std::string& key, int value) {
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setIntegerForKey(key.c_str(), value);
  store->flush();
}

// XOR is its own inverse, so one pass both masks and unmasks.
void applyMask(std::vector<char>& bytes) {
  // The cast to an unsigned byte keeps a negative char from being sign-extended before the XOR.
  // With the default mask "{" (0x7B) becomes 0xDE, and 0xDE becomes "{" again.
  for (char& byte : bytes) byte = static_cast<char>(static_cast<uint8_t>(byte) ^ kSaveFileMask);
}

std::string saveFilePath() {
  return engine::FileUtils::getInstance()->getWritablePath() + SaveData::kFileName;
}

// The integer after `"key" :` when it is followed by the end of its member, as the
// styled writer puts it; a number cut short by the end of the text is not taken.
bool findMember(const std::string& text, const char* key, long long& out) {
  // The quotes are part of the search, so a key cannot match inside a longer one. Only the first
  // occurrence is tried; if that one is malformed the member counts as not found.
  const std::string quoted = std::string("\"") + key + "\"";
  size_t pos = text.find(quoted);
  if (pos == std::string::npos) return false;
  pos += quoted.size();
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  if (pos >= text.size() || text[pos] != ':') return false;
  // The string's closing zero stops strtoll at the latest, and strtoll itself skips the blanks
  // after the colon.
  const char* start = text.c_str() + pos + 1;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(start, &end, 10);
  if (end == start || errno == ERANGE) return false;
  // Text that breaks off after `"m_win" : 12` is refused, since the number may have been 120. So
  // is 12.5, where the conversion stops at the point.
  if (*end != ',' && *end != '}' && *end != '\n' && *end != '\r') return false;
  out = v;
  return true;
}

}  // namespace

SaveData::SaveData() : vars_(std::make_unique<UVarEncrypt>()) {
  for (const SavedInt& member : kSavedInts) vars_->SetVarInt32(member.var, member.initial);
  vars_->SetVarInt64(kVarScoreTotal, 0);
  // These two are outside the table, so they are never written to the JSON form, and loading a
  // save leaves them as they are.
  vars_->SetVarInt32(kVarStageOneRunBlocks, 0);
  vars_->SetVarInt32(kVarSurvivalRemoved, 0);
  // The per-stage values live in the settings store, so its problems are the record's too.
  engine::UserDefault::getInstance()->setProblemListener(
      this, [this](engine::UserDefault::Problem problem, const std::string& detail) {
        using Problem = engine::UserDefault::Problem;
        if (problem == Problem::Damaged) {
          notice_.report(ProgressNotice::Kind::NotRead, "the settings, kept as " + detail);
        } else {
          // Every problem other than NotSaved counts as one of reading.
          notice_.report(problem == Problem::NotSaved ? ProgressNotice::Kind::NotSaved
                                                      : ProgressNotice::Kind::NotRead,
                         detail);
        }
      });
}

// The listener holds a pointer to this record, and the settings store may outlive it. Without this
// call a later problem would reach a destroyed object.
SaveData::~SaveData() { engine::UserDefault::getInstance()->clearProblemListener(this); }

int SaveData::getWin() const { return vars_->GetVarInt32(kVarWin); }
void SaveData::setWin(int v) { vars_->SetVarInt32(kVarWin, v); }
int SaveData::getDraw() const { return vars_->GetVarInt32(kVarDraw); }
void SaveData::setDraw(int v) { vars_->SetVarInt32(kVarDraw, v); }
int SaveData::getLose() const { return vars_->GetVarInt32(kVarLose); }
void SaveData::setLose(int v) { vars_->SetVarInt32(kVarLose, v); }
int SaveData::getSingleSurvivalPoint() const { return vars_->GetVarInt32(kVarSurvivalBest); }
void SaveData::setSingleSurvivalPoint(int v) { vars_->SetVarInt32(kVarSurvivalBest, v); }
int SaveData::getSingleStageStarTotalPoint() const { return vars_->GetVarInt32(kVarStarTotal); }
void SaveData::setSingleStageStarTotalPoint(int v) { vars_->SetVarInt32(kVarStarTotal, v); }
long long SaveData::getSingleStageScoreTotalPoint() const {
  return vars_->GetVarInt64(kVarScoreTotal);
}
void SaveData::setSingleStageScoreTotalPoint(long long v) { vars_->SetVarInt64(kVarScoreTotal, v); }
int SaveData::getQuestIndex() const { return vars_->GetVarInt32(kVarQuestIndex); }
void SaveData::setQuestIndex(int v) { vars_->SetVarInt32(kVarQuestIndex, v); }
int SaveData::getClearQuestIndex() const { return vars_->GetVarInt32(kVarClearQuestIndex); }
void SaveData::setClearQuestIndex(int v) { vars_->SetVarInt32(kVarClearQuestIndex, v); }
int SaveData::getStage_One_remove_BlockCnt() const {
  return vars_->GetVarInt32(kVarStageOneRunBlocks);
}
void SaveData::setStage_One_remove_BlockCnt(int v) { vars_->SetVarInt32(kVarStageOneRunBlocks, v); }
int SaveData::getSurvival_removeBlockCnt() const { return vars_->GetVarInt32(kVarSurvivalRemoved); }
void SaveData::setSurvival_removeBlockCnt(int v) { vars_->SetVarInt32(kVarSurvivalRemoved, v); }

int SaveData::getSingleStageScorePoint(int stage) const {
  return engine::UserDefault::getInstance()->getIntegerForKey(stageScoreKey(stage).c_str(), 0);
}

void SaveData::setSingleStageScorePoint(int stage, int v) { setSetting(stageScoreKey(stage), v); }

int SaveData::getSingleStageStarPoint(int stage) const {
  return engine::UserDefault::getInstance()->getIntegerForKey(stageStarKey(stage).c_str(), 0);
}

void SaveData::setSingleStageStarPoint(int stage, int v) { setSetting(stageStarKey(stage), v); }

std::string SaveData::toJsonStr() const {
  Json::Value root(Json::objectValue);
  for (const SavedInt& member : kSavedInts) root[member.json] = vars_->GetVarInt32(member.var);
  // The total is outside the table because a 32-bit read would cut it. The cast selects the
  // library's own 64-bit type, whichever integer type that is on the platform.
  root[kJsonScoreTotal] = Json::Int64(vars_->GetVarInt64(kVarScoreTotal));
  return Json::StyledWriter().write(root);
}

bool SaveData::setData(const std::string& json) {
  // Outside JSON: anything but an integer within the member's range reads as 0.
  Json::Value root;
  // Both tests come before the first write, so a refused text leaves the record untouched.
  // loadFromFile relies on this when it goes on to salvage.
  if (!json::parse(json, root) || !root.isObject()) return false;
  for (const SavedInt& member : kSavedInts) {
    vars_->SetVarInt32(member.var, json::getInt(root, member.json, 0));
  }
  vars_->SetVarInt64(kVarScoreTotal, json::getInt64(root, kJsonScoreTotal, 0));
  return true;
}

bool SaveData::saveToFile() {
  const std::string json = toJsonStr();
  std::vector<char> bytes(json.c_str(), json.c_str() + std::strlen(json.c_str()));
  applyMask(bytes);
  // keepFile_ is tested first, so a file that must be kept never reaches the write. A refused save
  // and a failed one are reported alike.
  if (!keepFile_ && kvutils::saveFile(kFileName, bytes.data(), static_cast<int>(bytes.size())))
    return true;
  notice_.report(ProgressNotice::Kind::NotSaved, saveFilePath());
  return false;
}

bool SaveData::loadFromFile() {
  const std::string path = saveFilePath();
  const engine::StoredFile file = engine::readStoredFile(path);
  using State = engine::StoredFile::State;
  // No file, or an empty one, is a normal first start: nothing is reported and later saves are
  // allowed.
  if (file.state == State::Missing || (file.state == State::Read && file.bytes.empty()))
    return false;
  if (file.state == State::Unreadable) {
    // The content may be intact although it cannot be read now, so saveToFile must not write over
    // it.
    keepFile_ = true;
    notice_.report(ProgressNotice::Kind::NotRead, path);
    return false;
  }
  // Too large a file is damaged beyond reading; nothing of it is taken.
  std::string json;
  if (file.state == State::Read) {
    std::vector<char> bytes(file.bytes.begin(), file.bytes.end());
    applyMask(bytes);
    // The JSON text ends at the first zero byte, if any.
    json.assign(bytes.data(), strnlen(bytes.data(), bytes.size()));
    if (setfromJsonString(json)) return true;
  }
  // The copy has to be put aside before the function returns, because the next save replaces the
  // file. An empty name means that this failed, and saving is then blocked instead.
  const std::string aside = engine::FileUtils::getInstance()->keepAside(path);
  keepFile_ = aside.empty();
  notice_.report(ProgressNotice::Kind::NotRead, keepFile_ ? path : path + " kept as " + aside);
  // For a file that was too large the text is still empty, so nothing is found and the result is
  // false. True means that at least one member was recovered, although the player has been told of
  // the damage.
  return salvage(json);
}

bool SaveData::salvage(const std::string& text) {
  bool found = false;
  long long v = 0;
  // A member that is missing or out of range keeps its current value here, whereas setData would
  // set it to 0.
  for (const SavedInt& member : kSavedInts) {
    if (!findMember(text, member.json, v)) continue;
    // findMember accepts the whole 64-bit range. A count of 3000000000 is skipped, as the cast to
    // int would turn it into a negative number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) continue;
    vars_->SetVarInt32(member.var, static_cast<int>(v));
    found = true;
  }
  // No range test is needed: findMember has already refused what does not fit 64 bits.
  if (findMember(text, kJsonScoreTotal, v)) {
    vars_->SetVarInt64(kVarScoreTotal, v);
    found = true;
  }
  return found;
}

}  // namespace selvo
