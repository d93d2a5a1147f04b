#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace selvo::playd {

// A registered player. The credential is handed out once at registration and never kept.
struct Account {
  std::string id;
  std::string name;
};

struct NewAccount {
  Account account;
  std::string credential;
};

struct BoardEntry {
  std::int64_t rank = 0;  // 1 is the best
  std::string accountId;
  std::string name;
  std::int64_t value = 0;
};

struct BoardView {
  std::vector<BoardEntry> top;
  std::optional<BoardEntry> own;  // the caller's entry, wherever it ranks
};

struct AchievementState {
  std::int64_t steps = 0;
  bool unlocked = false;
};

struct NamedAchievement {
  std::string id;
  AchievementState state;
};

enum class SaveOutcome { Written, Unchanged, Stale, Failed };

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::Failed;
  std::int64_t version = 0;  // the stored version after the call
};

struct CloudSave {
  std::int64_t version = 0;  // 0: nothing saved yet
  std::string value;
};

// Everything the service keeps across restarts. One implementation per database; the
// service talks only to this interface. Failures are values: an empty optional, false or
// SaveOutcome::Failed.
class Store {
 public:
  virtual ~Store() = default;

  virtual std::optional<NewAccount> registerAccount(const std::string& name) = 0;
  // The account when the credential is its own; empty otherwise (unknown id included).
  virtual std::optional<Account> verifyCredential(const std::string& accountId,
                                                  const std::string& credential) = 0;
  // The account with that id, if there is one; no credential is needed to look it up.
  virtual std::optional<Account> findAccount(const std::string& accountId) = 0;

  // Keeps the player's best; an equal value keeps the earlier time. Times are the
  // caller's wall clock in milliseconds, so ties can be decided the same on every node.
  virtual bool submitScore(int board, const std::string& accountId, std::int64_t value,
                           std::int64_t timeMs) = 0;
  virtual std::optional<BoardView> readBoard(int board, const std::string& accountId,
                                             int topCount) = 0;

  // Steps only ever rise and an unlock is never taken back, so repeats change nothing.
  virtual std::optional<AchievementState> advanceAchievement(const std::string& accountId,
                                                             const std::string& achievement,
                                                             std::int64_t steps, bool unlock) = 0;
  // Every achievement the player has a record of, by id.
  virtual std::optional<std::vector<NamedAchievement>> listAchievements(
      const std::string& accountId) = 0;

  // Compare-and-set: writes when expectedVersion is the stored one (0 for none yet) and
  // bumps the version; a value equal to the stored one is left alone whatever the version.
  virtual SaveResult putSave(const std::string& accountId, std::int64_t expectedVersion,
                             const std::string& value) = 0;
  virtual std::optional<CloudSave> getSave(const std::string& accountId) = 0;
};

}  // namespace selvo::playd
