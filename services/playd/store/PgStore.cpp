/*
 * Serves accounts, boards, achievements, saves and sessions from PostgreSQL. A typical call
 * rejects text holding a NUL, then hands a lambda with its SQL to transact(), which gets a
 * connection from connected(), runs the lambda in one transaction and commits. Results travel
 * through locals captured by reference, and the lambdas set them afresh because transact() may run
 * a lambda twice. connection_, lastFailedConnect_ and reportedLost_ carry the connection's state
 * between calls and decide when to reconnect and what to log. Failures come back as false, an
 * empty optional or a default result.
 */
#include "services/playd/store/PgStore.h"

#include <algorithm>
#include <initializer_list>
#include <pqxx/binarystring>
#include <pqxx/except>
#include <pqxx/nontransaction>
#include <pqxx/result>
#include <string_view>

#include "services/playd/Log.h"
#include "services/playd/store/CredentialHash.h"
#include "services/playd/store/PgSchema.h"

namespace selvo::playd {

namespace {

// After a failed connect, calls fail at once for this long: a blackholed database then
// costs the service's loop one connect timeout per interval, not one per call.
constexpr auto kReconnectInterval = std::chrono::seconds(1);
// A statement stuck behind a lock must not hold the service's loop.
constexpr const char* kStatementTimeout = "SET statement_timeout = 5000";

// Goes into created_ms, so it has to be calendar time: the steady Clock used for reconnecting
// means nothing to another process or after a reboot.
std::int64_t wallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// libpq sends text parameters as C strings, so a NUL would silently cut the value short.
bool storable(std::initializer_list<std::string_view> texts) {
  return std::none_of(texts.begin(), texts.end(), [](std::string_view text) {
    // The view carries its length, so the search looks past a NUL instead of stopping at it as a C
    // string function would.
    return text.find('\0') != std::string_view::npos;
  });
}

// A bytea column arrives in escaped text form; binarystring decodes it, and str() gives a string
// that outlives the query result.
std::string bytesOf(const pqxx::field& field) { return pqxx::binarystring(field).str(); }

// First line only: enough to tell a refused connection from a missing table.
std::string firstLine(const char* text) {
  const std::string_view all = text;
  // Without a newline find() gives npos, and substr() then keeps the whole text.
  return std::string(all.substr(0, all.find('\n')));
}

}  // namespace

// Connects eagerly, so a bad address or an unusable schema shows at startup and not at the first
// call. An unparsable string returns null without a log line; a failed connect has been logged by
// markLost().
std::unique_ptr<PgStore> PgStore::open(const std::string& connectionString) {
  std::optional<PgTarget> target = parsePgTarget(connectionString);
  if (!target) return nullptr;
  // The constructor is private, which rules out std::make_unique here.
  std::unique_ptr<PgStore> store(new PgStore(std::move(*target)));
  if (!store->connected()) return nullptr;
  return store;
}

PgStore::PgStore(PgTarget target) : target_(std::move(target)) {}

PgStore::~PgStore() = default;

// Drops the connection in every case but logs one line per outage: reportedLost_ stays set until
// connected() succeeds. With the database down for a minute, the many failing calls leave a single
// "unavailable" line.
void PgStore::markLost(const std::string& why) {
  connection_.reset();
  if (reportedLost_) return;
  reportedLost_ = true;
  logLine("store: database " + target_.description + " unavailable: " + why);
}

bool PgStore::connected() {
  // is_open() reports what the client has noticed so far. A server that went away while the
  // connection sat idle shows up when a statement fails, which transact() handles.
  if (connection_ && connection_->is_open()) return true;
  connection_.reset();
  const Clock::time_point now = Clock::now();
  // With a failure recorded at 10.0 s, a call at 10.4 s returns false without touching the
  // network, and one at 11.0 s tries again.
  if (lastFailedConnect_ && now - *lastFailedConnect_ < kReconnectInterval) return false;
  try {
    // Held in a local until the timeout is set and the schema prepared, so connection_ cannot end
    // up with a half-prepared connection if either step throws.
    auto connection = std::make_unique<pqxx::connection>(target_.conninfo);
    // The setting lasts for the whole session, so it is made once per connection. The temporary
    // transaction object ends with this line, which matters because pqxx allows one open
    // transaction per connection.
    pqxx::nontransaction(*connection).exec0(kStatementTimeout);
    if (!preparePgSchema(*connection)) {
      // A newer schema counts as a failed connect, so it is checked again after the interval
      // instead of on every call.
      lastFailedConnect_ = now;
      markLost("its schema is newer than this build");
      return false;
    }
    connection_ = std::move(connection);
  } catch (const std::exception& error) {
    lastFailedConnect_ = now;
    markLost(firstLine(error.what()));
    return false;
  }
  // Cleared so that, when this connection breaks later, the first reconnect is not held back by an
  // old failure. transact() depends on that for its second attempt.
  lastFailedConnect_.reset();
  // Pairs with the line from markLost(); a first connect that succeeds logs nothing.
  if (reportedLost_) logLine("store: database " + target_.description + " reachable again");
  reportedLost_ = false;
  return true;
}

// At most two attempts. The second exists for a connection that was already held and turned out
// dead, for instance after a database restart: attempt 0 breaks, markLost() drops the connection,
// and attempt 1 opens a new one and runs body again. Body must therefore tolerate being run twice
// and must overwrite, not add to, the variables it captures.
bool PgStore::transact(const Body& body) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Taken before connected(), which may itself open a connection. After markLost() it is false,
    // so a break on the second attempt ends the call.
    const bool reused = connection_ != nullptr;
    if (!connected()) return false;
    try {
      // If body throws, the destructor of tx rolls back during unwinding, before a handler below
      // drops the connection.
      pqxx::work tx(*connection_);
      body(tx);
      tx.commit();
      // The sole path to true, and it lies after the commit.
      return true;
    } catch (const pqxx::in_doubt_error& error) {
      // The commit may or may not have happened: not acknowledged, and not run again.
      markLost(firstLine(error.what()));
      return false;
    } catch (const pqxx::statement_completion_unknown& error) {
      // The fate of the statement is unknown, so it gets the same treatment as a commit in doubt:
      // a second run could apply the write twice.
      markLost(firstLine(error.what()));
      return false;
    } catch (const pqxx::broken_connection& error) {
      markLost(firstLine(error.what()));
      // A connection opened by this very attempt and broken already points to a database in
      // trouble, so the call fails instead of trying again.
      if (!reused) return false;
    } catch (const std::exception& error) {
      // Ordinary SQL errors land here, such as a violated constraint or the statement timeout. The
      // connection stays usable and is kept, unless pqxx reports it closed. This handler must come
      // last, since the pqxx exceptions above also derive from std::exception.
      logLine("store: " + firstLine(error.what()));
      if (connection_ && !connection_->is_open()) markLost(firstLine(error.what()));
      return false;
    }
  }
  return false;
}

// A violated constraint and a lost database both come back as false, so the caller cannot tell
// them apart. Salt and hash skip the NUL check because binarystring parameters are sent with their
// length.
bool PgStore::insertAccount(const CredentialRecord& record) {
  if (!storable({record.account.id, record.account.name})) return false;
  return transact([&](pqxx::work& tx) {
    tx.exec_params0(
        "INSERT INTO accounts (id, name, salt, hash, iterations, created_ms) "
        "VALUES ($1, $2, $3, $4, $5, $6)",
        record.account.id, record.account.name, pqxx::binarystring(record.salt),
        pqxx::binarystring(record.hash), record.iterations, wallClockMs());
  });
}

// An unknown account and a failed read both give nullopt.
std::optional<CredentialRecord> PgStore::readCredential(const std::string& accountId) {
  if (!storable({accountId})) return std::nullopt;
  std::optional<CredentialRecord> record;
  const bool ok = transact([&](pqxx::work& tx) {
    const pqxx::result rows = tx.exec_params(
        "SELECT name, salt, hash, iterations FROM accounts WHERE id = $1", accountId);
    // Clears what an earlier run of this lambda may have left, so a row found then cannot survive
    // a second run that finds none.
    record.reset();
    if (rows.empty()) return;
    record = CredentialRecord{{accountId, rows[0][0].as<std::string>()},
                              bytesOf(rows[0][1]),
                              bytesOf(rows[0][2]),
                              rows[0][3].as<int>()};
  });
  // Checked before the record is used: the lambda may have filled it although the commit failed.
  if (!ok) return std::nullopt;
  return record;
}

// Like readCredential() but leaves salt and hash in the database, for callers that need just the
// name.
std::optional<Account> PgStore::findAccount(const std::string& accountId) {
  if (!storable({accountId})) return std::nullopt;
  std::optional<Account> account;
  const bool ok = transact([&](pqxx::work& tx) {
    const pqxx::result rows = tx.exec_params("SELECT name FROM accounts WHERE id = $1", accountId);
    account.reset();
    if (!rows.empty()) account = Account{accountId, rows[0][0].as<std::string>()};
  });
  if (!ok) return std::nullopt;
  return account;
}

// Keeps an account's best score per board. With 500 stored, a new 400 or 500 changes nothing, so a
// tie keeps its earlier time_ms, while 600 replaces both value and time. True means the statement
// committed, not that the score improved.
bool PgStore::submitScore(int board, const std::string& accountId, std::int64_t value,
                          std::int64_t timeMs) {
  if (!storable({accountId})) return false;
  return transact([&](pqxx::work& tx) {
    tx.exec_params0(
        "INSERT INTO board_scores (board, account, value, time_ms) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (board, account) DO UPDATE "
        "SET value = excluded.value, time_ms = excluded.time_ms "
        "WHERE excluded.value > board_scores.value",
        board, accountId, value, timeMs);
  });
}

// Fetches the top rows plus the caller's own row. With topCount 3 and the caller at rank 8, ranks
// 1, 2, 3 and 8 come back: three go to top and the last to own. A caller at rank 2 appears in
// both. Ties go to the earlier time and then to the account id, so the order is total and ranks
// are stable between calls.
std::optional<BoardView> PgStore::readBoard(int board, const std::string& accountId, int topCount) {
  if (!storable({accountId})) return std::nullopt;
  BoardView view;
  // One statement, so the top and the caller's rank come from the same snapshot.
  const bool ok = transact([&](pqxx::work& tx) {
    const pqxx::result rows = tx.exec_params(
        "WITH ranked AS (SELECT account, value, ROW_NUMBER() OVER "
        " (ORDER BY value DESC, time_ms ASC, account ASC) AS rank "
        " FROM board_scores WHERE board = $1) "
        "SELECT r.rank, r.account, a.name, r.value FROM ranked r "
        "JOIN accounts a ON a.id = r.account WHERE r.rank <= $2 OR r.account = $3 "
        "ORDER BY r.rank",
        board, std::max(topCount, 0), accountId);
    // Starts from an empty view, as top is appended to below and would otherwise double on a
    // second run.
    view = BoardView{};
    for (const pqxx::row& row : rows) {
      const BoardEntry entry{row[0].as<std::int64_t>(), row[1].as<std::string>(),
                             row[2].as<std::string>(), row[3].as<std::int64_t>()};
      // Filters again because the caller's row is returned whatever its rank. A zero or negative
      // topCount leaves top empty, since ranks start at 1.
      if (entry.rank <= topCount) view.top.push_back(entry);
      if (entry.accountId == accountId) view.own = entry;
    }
  });
  if (!ok) return std::nullopt;
  return view;
}

// Progress moves forward only: steps is a total, not an increment. With 7 steps stored and still
// locked, a call with 5 and unlock set returns 7 and unlocked. Repeating a call has no further
// effect.
std::optional<AchievementState> PgStore::advanceAchievement(const std::string& accountId,
                                                            const std::string& achievement,
                                                            std::int64_t steps, bool unlock) {
  if (!storable({accountId, achievement})) return std::nullopt;
  AchievementState state;
  const bool ok = transact([&](pqxx::work& tx) {
    // exec_params1 throws unless exactly one row comes back. The upsert meets that because its DO
    // UPDATE has no WHERE that could skip the row.
    const pqxx::row row = tx.exec_params1(
        "INSERT INTO achievements (account, achievement, steps, unlocked) "
        "VALUES ($1, $2, $3, $4) ON CONFLICT (account, achievement) DO UPDATE "
        "SET steps = GREATEST(achievements.steps, excluded.steps), "
        "unlocked = achievements.unlocked OR excluded.unlocked "
        "RETURNING steps, unlocked",
        accountId, achievement, steps, unlock);
    state = {row[0].as<std::int64_t>(), row[1].as<bool>()};
  });
  if (!ok) return std::nullopt;
  return state;
}

// An account without achievements gives an empty list; nullopt is kept for failure.
std::optional<std::vector<NamedAchievement>> PgStore::listAchievements(
    const std::string& accountId) {
  if (!storable({accountId})) return std::nullopt;
  std::vector<NamedAchievement> list;
  const bool ok = transact([&](pqxx::work& tx) {
    const pqxx::result rows = tx.exec_params(
        "SELECT achievement, steps, unlocked FROM achievements WHERE account = $1 "
        "ORDER BY achievement",
        accountId);
    list.clear();
    for (const pqxx::row& row : rows)
      list.push_back({row[0].as<std::string>(), {row[1].as<std::int64_t>(), row[2].as<bool>()}});
  });
  if (!ok) return std::nullopt;
  return list;
}

// Compare-and-set on the version, where 0 means the caller knows of no save. With version 3
// stored, a put expecting 3 with new content returns Written 4. A second node also expecting 3
// then gets Stale 4, or Unchanged 4 if it sent the same bytes. The value may hold NULs because it
// travels as a binary parameter.
SaveResult PgStore::putSave(const std::string& accountId, std::int64_t expectedVersion,
                            const std::string& value) {
  if (!storable({accountId})) return {};
  SaveResult result;
  const pqxx::binarystring bytes(value);
  const bool ok = transact([&](pqxx::work& tx) {
    // The write and its condition are one statement: of two nodes racing on a version,
    // the second waits for the first's row lock, then finds the version moved on.
    const pqxx::result written =
        expectedVersion == 0 ? tx.exec_params(
                                   "INSERT INTO saves (account, version, value) VALUES ($1, 1, $2) "
                                   "ON CONFLICT (account) DO NOTHING RETURNING version",
                                   accountId, bytes)
                             : tx.exec_params(
                                   "UPDATE saves SET version = version + 1, value = $3 "
                                   "WHERE account = $1 AND version = $2 AND value <> $3 "
                                   "RETURNING version",
                                   accountId, expectedVersion, bytes);
    // A returned row proves the write took place. No row means the version differed, the content
    // was equal or, for an insert, a save already existed; the read below tells which.
    if (!written.empty()) {
      result = {SaveOutcome::Written, written[0][0].as<std::int64_t>()};
      return;
    }
    // A separate statement on purpose: under the default read committed isolation it takes a new
    // snapshot and sees a row that another node committed while the write was waiting.
    const pqxx::result stored =
        tx.exec_params("SELECT version, value FROM saves WHERE account = $1", accountId);
    if (stored.empty()) {
      // The caller expected a version but no save exists; 0 is the version it has to pass to
      // create one.
      result = {SaveOutcome::Stale, 0};
      return;
    }
    const std::int64_t version = stored[0][0].as<std::int64_t>();
    // Equal content counts as Unchanged even when the expected version is old, so a client
    // repeating a put whose answer it lost gets the current version and no conflict.
    result = {bytesOf(stored[0][1]) == value ? SaveOutcome::Unchanged : SaveOutcome::Stale,
              version};
  });
  if (!ok) return {};
  return result;
}

// No save gives a default CloudSave, which keeps "nothing stored" apart from nullopt for failure.
std::optional<CloudSave> PgStore::getSave(const std::string& accountId) {
  if (!storable({accountId})) return std::nullopt;
  CloudSave save;
  const bool ok = transact([&](pqxx::work& tx) {
    const pqxx::result rows =
        tx.exec_params("SELECT version, value FROM saves WHERE account = $1", accountId);
    save =
        rows.empty() ? CloudSave{} : CloudSave{rows[0][0].as<std::int64_t>(), bytesOf(rows[0][1])};
  });
  if (!ok) return std::nullopt;
  return save;
}

bool PgStore::createSession(const std::string& token, const std::string& accountId,
                            const std::string& node, std::int64_t expiresMs) {
  // The database holds the token's hash, so reading the table does not reveal usable tokens. An
  // empty result from hashToken() is treated as failure throughout.
  const std::string tokenHash = hashToken(token);
  if (tokenHash.empty() || !storable({accountId, node})) return false;
  return transact([&](pqxx::work& tx) {
    tx.exec_params0(
        "INSERT INTO sessions (token_hash, account, node, expires_ms) VALUES ($1, $2, $3, $4)",
        pqxx::binarystring(tokenHash), accountId, node, expiresMs);
  });
}

// Three outcomes: a filled record, a default record when the token is unknown or expired, and
// nullopt when the lookup failed. A session expiring at 1000 is found at 999 but not at 1000.
std::optional<SessionRecord> PgStore::findSession(const std::string& token, std::int64_t nowMs) {
  const std::string tokenHash = hashToken(token);
  if (tokenHash.empty()) return std::nullopt;
  SessionRecord record;
  const bool ok = transact([&](pqxx::work& tx) {
    const pqxx::result rows = tx.exec_params(
        "SELECT account, node, expires_ms FROM sessions "
        "WHERE token_hash = $1 AND expires_ms > $2",
        pqxx::binarystring(tokenHash), nowMs);
    record = rows.empty()
                 ? SessionRecord{}
                 : SessionRecord{rows[0][0].as<std::string>(), rows[0][1].as<std::string>(),
                                 rows[0][2].as<std::int64_t>()};
  });
  if (!ok) return std::nullopt;
  return record;
}

// Lookup and update are one statement, so a session that has expired cannot be revived, even if
// its row has not been deleted yet.
bool PgStore::refreshSession(const std::string& token, const std::string& node,
                             std::int64_t expiresMs, std::int64_t nowMs) {
  const std::string tokenHash = hashToken(token);
  if (tokenHash.empty() || !storable({node})) return false;
  bool found = false;
  const bool ok = transact([&](pqxx::work& tx) {
    // RETURNING 1 yields a row per updated session, so a non-empty result means a live one was
    // found.
    found = !tx.exec_params(
                   "UPDATE sessions SET node = $2, expires_ms = $3 "
                   "WHERE token_hash = $1 AND expires_ms > $4 RETURNING 1",
                   pqxx::binarystring(tokenHash), node, expiresMs, nowMs)
                 .empty();
  });
  return ok && found;
}

// Deleting an unknown token also returns true: the session is gone either way.
bool PgStore::dropSession(const std::string& token) {
  const std::string tokenHash = hashToken(token);
  if (tokenHash.empty()) return false;
  return transact([&](pqxx::work& tx) {
    tx.exec_params0("DELETE FROM sessions WHERE token_hash = $1", pqxx::binarystring(tokenHash));
  });
}

// The bound complements the expires_ms > now test of the lookups, so a session still being served
// is not deleted for the same time.
bool PgStore::dropExpiredSessions(std::int64_t nowMs) {
  return transact([&](pqxx::work& tx) {
    tx.exec_params0("DELETE FROM sessions WHERE expires_ms <= $1", nowMs);
  });
}

}  // namespace selvo::playd
