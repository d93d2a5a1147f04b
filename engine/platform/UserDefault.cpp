/*
 * Keeps settings as text in values_ and converts them on each typed get, falling back to the
 * caller's default when the key is absent or its text does not fit the type. Getters, setters and
 * flush all go through load, which reads the file once, on first use. Setters change memory only;
 * flush writes the whole map. load also decides through keepFile_ whether flush may replace the
 * file, and problems pass through report to the listener or wait in pending_.
 */
#include "engine/platform/UserDefault.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"
#include "engine/platform/StoredFile.h"

namespace engine {

namespace {

UserDefault* gInstance = nullptr;
// Just inside the int64 range, so converting a double below it is well defined.
constexpr double kLargestWhole = 9.2e18;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The parsers below need this because they demand that the number reach the end of the text, so a
// trailing newline would make them fail. Text of spaces alone becomes empty, which they reject.
std::string trimmed(const std::string& s) {
  size_t begin = 0;
  while (begin < s.size() && isSpace(s[begin])) ++begin;
  size_t end = s.size();
  while (end > begin && isSpace(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

bool parseInt64(const std::string& text, int64_t& out) {
  const std::string s = trimmed(text);
  if (s.empty()) return false;
  // strtoll sets errno only on failure, so an older ERANGE would otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (end != s.c_str() + s.size() || errno == ERANGE) return false;
  out = v;
  return true;
}

// Settings hold finite numbers only; "inf" and "nan" read as bad text.
bool parseDouble(const std::string& text, double& out) {
  const std::string s = trimmed(text);
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // "1.5x" fails because the parse stops before the end; "1e999" fails because it overflows to
  // infinity.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Integers written as decimals ("3.0") still read; text out of range does not.
bool parseWhole(const std::string& text, int64_t& out) {
  // The integer parse goes first because a double cannot hold every int64 exactly. The fallback
  // cuts toward zero, so "3.7" reads as 3, and "9300000000000000000" fails both: too big for int64
  // and above 9.2e18.
  if (parseInt64(text, out)) return true;
  double v = 0;
  if (!parseDouble(text, v)) return false;
  if (v < -kLargestWhole || v > kLargestWhole) return false;
  out = static_cast<int64_t>(v);
  return true;
}

std::string formatReal(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  return buffer;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
  if (!gInstance) gInstance = new UserDefault();
  return gInstance;
}

// Does not flush, so changes since the last flush are lost. The next getInstance makes a new store
// that reads the file again.
void UserDefault::destroyInstance() {
  delete gInstance;
  gInstance = nullptr;
}

UserDefault::UserDefault() = default;

std::string UserDefault::getFilePath() const {
  return FileUtils::getInstance()->getWritablePath() + kFileName;
}

void UserDefault::load() {
  if (loaded_) return;
  // Set before the work, so a failed read is not retried and a listener that asks for a setting
  // during report does not start a second load.
  loaded_ = true;
  FileUtils* files = FileUtils::getInstance();
  const std::string path = getFilePath();
  const StoredFile file = readStoredFile(path);
  if (file.state == StoredFile::State::Missing) return;
  if (file.state == StoredFile::State::Unreadable) {
    keepFile_ = true;
    report(Problem::Unreadable, path);
    return;
  }
  // An empty file holds no settings, so there is nothing to keep aside.
  if (file.state == StoredFile::State::Read && file.bytes.empty()) return;
  ValueMap map;
  // A TooLarge file also comes this way, with no bytes: nothing is salvaged, but the file is still
  // moved aside.
  if (!PlistReader::parse(file.bytes.data(), file.bytes.size(), map)) {
    map = PlistReader::salvage(file.bytes.data(), file.bytes.size());
    const std::string aside = files->keepAside(path);
    // An empty name means the file could not be kept aside. It is then still the only copy, so
    // flush must leave it alone.
    keepFile_ = aside.empty();
    report(keepFile_ ? Problem::Unreadable : Problem::Damaged, keepFile_ ? path : aside);
  }
  for (const auto& [key, value] : map) {
    // Collections and nulls have no text form here and are dropped; the next successful flush
    // writes the file without them.
    const Value::Type type = value.getType();
    if (type == Value::Type::VECTOR || type == Value::Type::MAP || type == Value::Type::NONE)
      continue;
    values_[key] = value.asString();
  }
}

void UserDefault::report(Problem problem, const std::string& detail) {
  if (listener_) {
    listener_(problem, detail);
    return;
  }
  // Kept until a listener comes; one of each kind is enough to tell the player.
  for (const auto& waiting : pending_) {
    if (waiting.first == problem) return;
  }
  pending_.emplace_back(problem, detail);
}

void UserDefault::setProblemListener(const void* owner, ProblemListener listener) {
  // The new listener replaces the old one, whoever owned it.
  listenerOwner_ = owner;
  listener_ = std::move(listener);
  if (!listener_) return;
  std::vector<std::pair<Problem, std::string>> waiting;
  // Emptied before the calls, so each waiting problem is delivered once and the list being walked
  // cannot change.
  waiting.swap(pending_);
  for (const auto& [problem, detail] : waiting) listener_(problem, detail);
}

void UserDefault::clearProblemListener(const void* owner) {
  // An owner that was already replaced cannot remove its successor's listener.
  if (owner != listenerOwner_) return;
  listenerOwner_ = nullptr;
  listener_ = nullptr;
}

// The pointer leads into values_ and is good until that key is erased.
const std::string* UserDefault::find(const char* key) {
  if (!key) return nullptr;
  load();
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void UserDefault::store(const char* key, std::string value) {
  if (!key) return;
  // Loading first matters: a load after the assignment would overwrite the new value with the one
  // from the file.
  load();
  values_[key] = std::move(value);
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
  const std::string* text = find(key);
  if (!text) return defaultValue;
  const std::string s = trimmed(*text);
  // Only these exact spellings count; "TRUE" or "yes" gives the default.
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  return defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
  const int64_t v = getLargeIntegerForKey(key, defaultValue);
  // A stored 3000000000 gives the default, not a value clamped to the int range.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return defaultValue;
  return static_cast<int>(v);
}

int64_t UserDefault::getLargeIntegerForKey(const char* key, int64_t defaultValue) {
  const std::string* text = find(key);
  int64_t v = 0;
  return text && parseWhole(*text, v) ? v : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
  return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
  const std::string* text = find(key);
  double v = 0;
  return text && parseDouble(*text, v) ? v : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
  const std::string* text = find(key);
  return text ? *text : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
  store(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const char* key, int value) {
  store(key, std::to_string(value));
}

void UserDefault::setLargeIntegerForKey(const char* key, int64_t value) {
  store(key, std::to_string(value));
}

// Nine and seventeen significant digits give back exactly the same float and double.
void UserDefault::setFloatForKey(const char* key, float value) { store(key, formatReal(value, 9)); }

void UserDefault::setDoubleForKey(const char* key, double value) {
  store(key, formatReal(value, 17));
}

void UserDefault::setStringForKey(const char* key, const std::string& value) { store(key, value); }

void UserDefault::deleteValueForKey(const char* key) {
  if (!key) return;
  // Without this, a later load would bring the deleted key back from the file.
  load();
  values_.erase(key);
}

bool UserDefault::hasKey(const char* key) { return find(key) != nullptr; }

bool UserDefault::flush() {
  // The file is replaced as a whole, so its settings must be in memory first or a flush before any
  // get would drop them.
  load();
  bool written = false;
  if (!keepFile_) {
    ValueMap map;
    // Values go out as strings, so a large integer such as 5000000000 escapes the int clamp
    // PlistReader applies to integer elements.
    for (const auto& [key, value] : values_) map.emplace(key, Value(value));
    written = FileUtils::getInstance()->writeValueMapToFile(map, getFilePath());
  }
  // A flush held back by keepFile_ is reported as NotSaved too, each time it is tried.
  if (!written) report(Problem::NotSaved, getFilePath());
  return written;
}

}  // namespace engine
