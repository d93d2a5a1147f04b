/*
 * Keeps the service's data in one SQLite file through a single connection, db_. open() sets up the
 * connection and schema before handing out a store. Most methods then run one statement in
 * autocommit mode, and putSave() wraps its read and write in an explicit transaction. Statements
 * are locals, so they are finalised before the next call and before the connection closes. Lookups
 * distinguish a missing row from an error by SQLITE_DONE where their result type has room for it.
 */
#include "services/playd/store/SqliteStore.h"

#include <algorithm>
#include <chrono>

#include "services/playd/store/CredentialHash.h"
#include "services/playd/store/SqliteSchema.h"
#include "services/playd/store/SqliteStatement.h"

namespace selvo::playd {

namespace {
// How long a statement waits for another connection's lock before it fails as busy.
constexpr int kBusyTimeoutMs = 5000;

std::int64_t wallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path) {
  sqlite3* db = nullptr;
  // NOMUTEX leaves out SQLite's lock around the connection, so two threads must not use this store
  // at the same time.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it must be closed; closing
    // null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  // From here on the store owns the handle, so the early returns below close it.
  std::unique_ptr<SqliteStore> store(new SqliteStore(db));
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  {
    // Stepped to its end, so no statement is left open across the schema transaction.
    SqliteStatement wal(db, "PRAGMA journal_mode=WAL");
    if (wal.step() != SQLITE_ROW || wal.textColumn(0) != "wal" || !wal.run()) return nullptr;
  }
  // FULL syncs the log at each commit, so an acknowledged write survives a power loss. Foreign key
  // checks belong to the connection and have to be switched on each time.
  if (!store->exec("PRAGMA synchronous=FULL") || !store->exec("PRAGMA foreign_keys=ON"))
    return nullptr;
  if (!prepareSchema(db)) return nullptr;
  return store;
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

bool SqliteStore::exec(const char* sql) { return SqliteStatement(db_, sql).run(); }

// An id already present violates the primary key and gives false, as other errors do.
bool SqliteStore::insertAccount(const CredentialRecord& record) {
  return SqliteStatement(db_,
                         "INSERT INTO accounts (id, name, salt, hash, iterations, "
                         "created_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .bind(1, record.account.id)
      .bind(2, record.account.name)
      .bindBlob(3, record.salt)
      .bindBlob(4, record.hash)
      .bind(5, std::int64_t{record.iterations})
      .bind(6, wallClockMs())
      .run();
}

// Any result but a row gives nullopt, so an unknown account looks the same as a failed read.
std::optional<CredentialRecord> SqliteStore::readCredential(const std::string& accountId) {
  SqliteStatement read(db_, "SELECT name, salt, hash, iterations FROM accounts WHERE id = ?1");
  read.bind(1, accountId);
  if (read.step() != SQLITE_ROW) return std::nullopt;
  return CredentialRecord{{accountId, read.textColumn(0)},
                          read.blobColumn(1),
                          read.blobColumn(2),
                          static_cast<int>(read.intColumn(3))};
}

std::optional<Account> SqliteStore::findAccount(const std::string& accountId) {
  SqliteStatement read(db_, "SELECT name FROM accounts WHERE id = ?1");
  read.bind(1, accountId);
  if (read.step() != SQLITE_ROW) return std::nullopt;
  return Account{accountId, read.textColumn(0)};
}

// The WHERE on the upsert lets only a higher value replace the stored one; an equal score keeps
// its earlier time. A score that changes nothing still returns true.
bool SqliteStore::submitScore(int board, const std::string& accountId, std::int64_t value,
                              std::int64_t timeMs) {
  return SqliteStatement(db_,
                         "INSERT INTO board_scores (board, account, value, time_ms) "
                         "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (board, account) DO UPDATE "
                         "SET value = excluded.value, time_ms = excluded.time_ms "
                         "WHERE excluded.value > board_scores.value")
      .bind(1, std::int64_t{board})
      .bind(2, accountId)
      .bind(3, value)
      .bind(4, timeMs)
      .run();
}

std::optional<BoardView> SqliteStore::readBoard(int board, const std::string& accountId,
                                                int topCount) {
  BoardView view;
  SqliteStatement top(db_,
                      "SELECT s.account, a.name, s.value FROM board_scores s "
                      "JOIN accounts a ON a.id = s.account WHERE s.board = ?1 "
                      "ORDER BY s.value DESC, s.time_ms ASC, s.account ASC LIMIT ?2");
  // A negative LIMIT would mean no limit at all in SQLite.
  top.bind(1, std::int64_t{board}).bind(2, std::int64_t{std::max(topCount, 0)});
  int rc = top.step();
  for (; rc == SQLITE_ROW; rc = top.step()) {
    // Rows arrive in rank order, so the rank is the number already collected plus one.
    const auto rank = static_cast<std::int64_t>(view.top.size()) + 1;
    view.top.push_back({rank, top.textColumn(0), top.textColumn(1), top.intColumn(2)});
  }
  // The loop also ends on an error; without this check a cut-off list would pass for a complete
  // one.
  if (rc != SQLITE_DONE) return std::nullopt;

  // The caller's rank counts the entries that beat it under the same order as above.
  SqliteStatement own(db_,
                      "SELECT a.name, s.value, (SELECT COUNT(*) FROM board_scores o "
                      " WHERE o.board = s.board AND (o.value > s.value OR (o.value = s.value "
                      " AND (o.time_ms < s.time_ms OR (o.time_ms = s.time_ms "
                      " AND o.account < s.account))))) FROM board_scores s "
                      "JOIN accounts a ON a.id = s.account WHERE s.board = ?1 AND s.account = ?2");
  own.bind(1, std::int64_t{board}).bind(2, accountId);
  // No row means the caller has no score on this board, which leaves own unset and is not an
  // error.
  rc = own.step();
  if (rc == SQLITE_ROW)
    view.own = BoardEntry{own.intColumn(2) + 1, accountId, own.textColumn(0), own.intColumn(1)};
  else if (rc != SQLITE_DONE)
    return std::nullopt;
  return view;
}

// Takes the larger of stored and given steps and keeps an unlock once made, so late or repeated
// calls cannot undo progress.
std::optional<AchievementState> SqliteStore::advanceAchievement(const std::string& accountId,
                                                                const std::string& achievement,
                                                                std::int64_t steps, bool unlock) {
  SqliteStatement upsert(db_,
                         "INSERT INTO achievements (account, achievement, steps, unlocked) "
                         "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (account, achievement) DO UPDATE "
                         "SET steps = MAX(steps, excluded.steps), "
                         "unlocked = MAX(unlocked, excluded.unlocked) "
                         "RETURNING steps, unlocked");
  upsert.bind(1, accountId).bind(2, achievement).bind(3, steps).bind(4, std::int64_t{unlock});
  if (upsert.step() != SQLITE_ROW) return std::nullopt;
  AchievementState state{upsert.intColumn(0), upsert.intColumn(1) != 0};
  // The upsert commits when it has been stepped to its end, so the state is returned only after
  // that succeeded.
  if (!upsert.run()) return std::nullopt;
  return state;
}

std::optional<std::vector<NamedAchievement>> SqliteStore::listAchievements(
    const std::string& accountId) {
  SqliteStatement read(db_,
                       "SELECT achievement, steps, unlocked FROM achievements "
                       "WHERE account = ?1 ORDER BY achievement");
  read.bind(1, accountId);
  std::vector<NamedAchievement> list;
  int rc = read.step();
  for (; rc == SQLITE_ROW; rc = read.step())
    list.push_back({read.textColumn(0), {read.intColumn(1), read.intColumn(2) != 0}});
  // Tells an account with no achievements, which gives an empty list, from a read that failed
  // partway.
  if (rc != SQLITE_DONE) return std::nullopt;
  return list;
}

SaveResult SqliteStore::putSave(const std::string& accountId, std::int64_t expectedVersion,
                                const std::string& value) {
  // Takes the write lock before reading, so no other connection can change the version between the
  // check and the write.
  if (!exec("BEGIN IMMEDIATE")) return {};
  const std::optional<CloudSave> stored = getSave(accountId);
  SaveResult result;
  if (!stored) {
    result.outcome = SaveOutcome::Failed;
  } else if (stored->version > 0 && stored->value == value) {
    // Tested before the version, so repeating a put with an outdated version but equal content is
    // not a conflict. The version > 0 condition keeps a first save with an empty value from
    // matching the default CloudSave of a missing row.
    result = {SaveOutcome::Unchanged, stored->version};
  } else if (stored->version != expectedVersion) {
    // Reports the stored version, 0 when there is no save, so the caller can retry from it.
    result = {SaveOutcome::Stale, stored->version};
  } else {
    // Here the stored version equals the expected one: 0 inserts version 1, and 4 overwrites the
    // row with version 5.
    const bool written =
        SqliteStatement(db_,
                        "INSERT INTO saves (account, version, value) VALUES (?1, ?2, ?3) "
                        "ON CONFLICT (account) DO UPDATE SET version = excluded.version, "
                        "value = excluded.value")
            .bind(1, accountId)
            .bind(2, expectedVersion + 1)
            .bind(3, value)
            .run();
    result = written ? SaveResult{SaveOutcome::Written, expectedVersion + 1} : SaveResult{};
  }
  // Only a write needs a commit; the other outcomes changed nothing and just release the lock.
  const bool committed = result.outcome == SaveOutcome::Written ? exec("COMMIT") : exec("ROLLBACK");
  if (!committed) {
    // A COMMIT that fails as busy leaves the transaction open, and the next BEGIN would then fail.
    exec("ROLLBACK");
    return {};
  }
  return result;
}

// Also runs inside putSave()'s transaction, so it must not begin one of its own. A missing row
// gives a default CloudSave and an error nullopt.
std::optional<CloudSave> SqliteStore::getSave(const std::string& accountId) {
  SqliteStatement read(db_, "SELECT version, value FROM saves WHERE account = ?1");
  read.bind(1, accountId);
  const int rc = read.step();
  if (rc == SQLITE_DONE) return CloudSave{};
  if (rc != SQLITE_ROW) return std::nullopt;
  return CloudSave{read.intColumn(0), read.textColumn(1)};
}

// With foreign keys on, an unknown account is refused and gives false.
bool SqliteStore::createSession(const std::string& token, const std::string& accountId,
                                const std::string& node, std::int64_t expiresMs) {
  const std::string tokenHash = hashToken(token);
  if (tokenHash.empty()) return false;
  return SqliteStatement(db_,
                         "INSERT INTO sessions (token_hash, account, node, expires_ms) "
                         "VALUES (?1, ?2, ?3, ?4)")
      .bindBlob(1, tokenHash)
      .bind(2, accountId)
      .bind(3, node)
      .bind(4, expiresMs)
      .run();
}

std::optional<SessionRecord> SqliteStore::findSession(const std::string& token,
                                                      std::int64_t nowMs) {
  const std::string tokenHash = hashToken(token);
  if (tokenHash.empty()) return std::nullopt;
  SqliteStatement read(db_,
                       "SELECT account, node, expires_ms FROM sessions "
                       "WHERE token_hash = ?1 AND expires_ms > ?2");
  read.bindBlob(1, tokenHash).bind(2, nowMs);
  const int rc = read.step();
  // Unknown and expired tokens both end here with a default record; nullopt is left for errors.
  if (rc == SQLITE_DONE) return SessionRecord{};
  if (rc != SQLITE_ROW) return std::nullopt;
  return SessionRecord{read.textColumn(0), read.textColumn(1), read.intColumn(2)};
}

bool SqliteStore::refreshSession(const std::string& token, const std::string& node,
                                 std::int64_t expiresMs, std::int64_t nowMs) {
  const std::string tokenHash = hashToken(token);
  if (tokenHash.empty()) return false;
  SqliteStatement update(db_,
                         "UPDATE sessions SET node = ?2, expires_ms = ?3 "
                         "WHERE token_hash = ?1 AND expires_ms > ?4 RETURNING 1");
  update.bindBlob(1, tokenHash).bind(2, node).bind(3, expiresMs).bind(4, nowMs);
  // No row means the token is unknown or expired, or the update failed; all give false.
  if (update.step() != SQLITE_ROW) return false;
  // Finishes the statement so that the update commits before success is reported.
  return update.run();
}

// Succeeds even if no session had this token, so logging out twice is not an error.
bool SqliteStore::dropSession(const std::string& token) {
  const std::string tokenHash = hashToken(token);
  if (tokenHash.empty()) return false;
  return SqliteStatement(db_, "DELETE FROM sessions WHERE token_hash = ?1")
      .bindBlob(1, tokenHash)
      .run();
}

// Uses <= where the lookups use >, so a session expiring exactly at nowMs is already invalid and
// is removed.
bool SqliteStore::dropExpiredSessions(std::int64_t nowMs) {
  return SqliteStatement(db_, "DELETE FROM sessions WHERE expires_ms <= ?1").bind(1, nowMs).run();
}

}  // namespace selvo::playd
