#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <pqxx/connection>
#include <pqxx/transaction>
#include <string>

#include "services/playd/store/PgConnectionString.h"
#include "services/playd/store/Store.h"

namespace selvo::playd {

// The store shared by several nodes: one PostgreSQL database, reached through libpqxx.
// Every call is one transaction; a write is reported done only once it has committed, and
// the compare-and-set rules hold when nodes race, because each decision is taken by the
// database under its row locks. pqxx's exceptions stop here and become failures.
//
// When the database goes away (restarted, unreachable) every call fails quickly, and the
// store tries to connect again at most once a second until the database is back.
// Used from one thread.
class PgStore final : public Store {
 public:
  // Connects and prepares the schema; null when the string does not parse, the database
  // cannot be reached, or it holds a schema newer than this build.
  static std::unique_ptr<PgStore> open(const std::string& connectionString);
  ~PgStore() override;

  // Host, port and database name, without any password: what a log line may show.
  const std::string& description() const { return target_.description; }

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
  using Clock = std::chrono::steady_clock;
  using Body = std::function<void(pqxx::work&)>;

  explicit PgStore(PgTarget target);
  bool connected();
  // Runs body in a transaction and commits; false when anything failed. A connection
  // found broken is replaced once and the body run again, since nothing of it committed.
  bool transact(const Body& body);
  void markLost(const std::string& why);

  PgTarget target_;
  std::unique_ptr<pqxx::connection> connection_;
  std::optional<Clock::time_point> lastFailedConnect_;
  bool reportedLost_ = false;
};

}  // namespace selvo::playd
