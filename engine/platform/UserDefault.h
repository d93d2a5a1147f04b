// The key-value settings store, kept in the writable folder. Every flush replaces the
// file atomically. A file that does not parse is kept aside under a dated name and the
// entries that still read are kept; a file that is there but cannot be read is never
// overwritten in that run. Such problems go to the problem listener.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class UserDefault {
 public:
  static UserDefault* getInstance();
  static void destroyInstance();
  // The file name inside the writable folder (read on first use of the store).
  static constexpr const char* kFileName = "UserDefault.xml";

  bool getBoolForKey(const char* key, bool defaultValue = false);
  int getIntegerForKey(const char* key, int defaultValue = 0);
  int64_t getLargeIntegerForKey(const char* key, int64_t defaultValue = 0);
  float getFloatForKey(const char* key, float defaultValue = 0);
  double getDoubleForKey(const char* key, double defaultValue = 0);
  std::string getStringForKey(const char* key, const std::string& defaultValue = "");

  void setBoolForKey(const char* key, bool value);
  void setIntegerForKey(const char* key, int value);
  void setLargeIntegerForKey(const char* key, int64_t value);
  void setFloatForKey(const char* key, float value);
  void setDoubleForKey(const char* key, double value);
  void setStringForKey(const char* key, const std::string& value);
  void deleteValueForKey(const char* key);
  bool hasKey(const char* key);

  // False when the file could not be written; the values stay in memory.
  bool flush();
  std::string getFilePath() const;

  enum class Problem {
    Damaged,     // did not parse; kept aside (the detail names the copy), readable entries kept
    Unreadable,  // there but not readable; it will not be overwritten in this run
    NotSaved,    // a flush failed
  };
  using ProblemListener = std::function<void(Problem, const std::string& detail)>;
  // One listener, known by its owner; problems found before it was set reach it then.
  void setProblemListener(const void* owner, ProblemListener listener);
  void clearProblemListener(const void* owner);

 private:
  UserDefault();
  void load();
  void report(Problem problem, const std::string& detail);
  // Null when the key is absent (or null).
  const std::string* find(const char* key);
  void store(const char* key, std::string value);

  bool loaded_ = false;
  // The file on disk could not be read or kept aside: writing would destroy it.
  bool keepFile_ = false;
  std::unordered_map<std::string, std::string> values_;
  const void* listenerOwner_ = nullptr;
  ProblemListener listener_;
  std::vector<std::pair<Problem, std::string>> pending_;
};

}  // namespace engine
