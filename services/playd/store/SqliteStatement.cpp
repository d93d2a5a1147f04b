/*
 * Wraps one SQLite statement so that errors gather until it is stepped. A failed prepare leaves
 * stmt_ null and a failed bind sets bindFailed_; step() turns either into SQLITE_ERROR, which is
 * why binds can be chained without checks.
 */
#include "services/playd/store/SqliteStatement.h"

namespace selvo::playd {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) {
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

// SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be passed.
SqliteStatement& SqliteStatement::bind(int index, const std::string& text) {
  if (stmt_ == nullptr ||
      sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    bindFailed_ = true;
  return *this;
}

// SQLite does not treat a blob and a text with the same bytes as equal, so a column written with
// bindBlob() has to be looked up with it too.
SqliteStatement& SqliteStatement::bindBlob(int index, const std::string& bytes) {
  if (stmt_ == nullptr ||
      sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    bindFailed_ = true;
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
  if (stmt_ == nullptr || sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) bindFailed_ = true;
  return *this;
}

int SqliteStatement::step() {
  if (stmt_ == nullptr || bindFailed_) return SQLITE_ERROR;
  return sqlite3_step(stmt_);
}

// Discards remaining rows, and may follow step() to finish a statement whose first row has been
// read.
bool SqliteStatement::run() {
  int rc = step();
  while (rc == SQLITE_ROW) rc = step();
  return rc == SQLITE_DONE;
}

// Columns count from 0, unlike parameters, and are valid only after step() returned SQLITE_ROW.
// NULL reads as 0.
std::int64_t SqliteStatement::intColumn(int index) const {
  return sqlite3_column_int64(stmt_, index);
}

std::string SqliteStatement::textColumn(int index) const {
  const unsigned char* text = sqlite3_column_text(stmt_, index);
  if (text == nullptr) return {};
  // The size is asked for after the text, because fetching the text may convert the value and
  // change its length.
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

std::string SqliteStatement::blobColumn(int index) const {
  const void* blob = sqlite3_column_blob(stmt_, index);
  // SQLite returns null for a zero-length blob as well as for NULL; both become an empty string.
  if (blob == nullptr) return {};
  return std::string(static_cast<const char*>(blob),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

}  // namespace selvo::playd
