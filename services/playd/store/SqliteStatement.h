#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace selvo::playd {

// One prepared statement with bound parameters, finalised with its owner. Parameters are
// numbered from 1 as in SQLite. A statement that failed to prepare reports every step as
// an error, so callers check once, at the step.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& bind(int index, const std::string& text);
  SqliteStatement& bindBlob(int index, const std::string& bytes);
  SqliteStatement& bind(int index, std::int64_t value);

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  // Steps to the end; true when it finished without error.
  bool run();

  std::int64_t intColumn(int index) const;
  std::string textColumn(int index) const;
  std::string blobColumn(int index) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool bindFailed_ = false;
};

}  // namespace selvo::playd
