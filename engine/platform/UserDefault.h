// The key-value settings store, kept in the writable folder. Every flush replaces the
// file atomically; a file that cannot be parsed reads as empty and is replaced by the
// next flush.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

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

 private:
  UserDefault();
  void load();
  // Null when the key is absent (or null).
  const std::string* find(const char* key);
  void store(const char* key, std::string value);

  bool loaded_ = false;
  std::unordered_map<std::string, std::string> values_;
};

}  // namespace engine
