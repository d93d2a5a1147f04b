#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "services/playd/store/Store.h"

namespace selvo::playd {

// The embedded store: one SQLite file in the service's data folder, in WAL mode with
// synchronous=FULL, so a reply that says a save was written means it is on disk.
// Used from one thread.
class SqliteStore final : public Store {
 public:
  // Opens (creating if needed) the file and its schema; null when that fails.
  static std::unique_ptr<SqliteStore> open(const std::string& path);
  ~SqliteStore() override;

  bool insertAccount(const CredentialRecord& record) override;
  std::optional<CredentialRecord> readCredential(const std::string& accountId) override;
  std::optional<Account> findAccount(const std::string& accountId) override;
  bool submitScore(int board, const std::string& accountId, std::int64_t value,
                   std::int64_t timeMs) override;
  std::optional<BoardView> readBoard(int board, const std::string& accountId,
                                     int topCount) override;
  std::optional<AchievementState> advanceAchievement(const std::string& accountId,
                                                     const std::string& achievement,
                                                     std::int64_t steps, bool unlock) override;
  std::optional<std::vector<NamedAchievement>> listAchievements(
      const std::string& accountId) override;
  SaveResult putSave(const std::string& accountId, std::int64_t expectedVersion,
                     const std::string& value) override;
  std::optional<CloudSave> getSave(const std::string& accountId) override;
  bool createSession(const std::string& token, const std::string& accountId,
                     const std::string& node, std::int64_t expiresMs) override;
  std::optional<SessionRecord> findSession(const std::string& token, std::int64_t nowMs) override;
  bool refreshSession(const std::string& token, const std::string& node, std::int64_t expiresMs,
                      std::int64_t nowMs) override;
  bool dropSession(const std::string& token) override;
  bool dropExpiredSessions(std::int64_t nowMs) override;

 private:
  explicit SqliteStore(sqlite3* db) : db_(db) {}
  bool exec(const char* sql);

  sqlite3* db_;
};

}  // namespace selvo::playd
