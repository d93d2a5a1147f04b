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

// What the store keeps to check a credential: the salt, the stretched hash and how many
// rounds made it. Checking is left to the caller, so the slow hashing can run elsewhere.
struct CredentialRecord {
  Account account;
  std::string salt;
  std::string hash;
  int iterations = 0;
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

// A signed-in player as every node of a cluster sees it. The store keeps only a digest of
// the token, so the token given to a lookup is never read back.
struct SessionRecord {
  std::string accountId;       // empty: no live session has that token
  std::string node;            // the node the player is connected to
  std::int64_t expiresMs = 0;  // wall clock, milliseconds since the epoch
};

// Everything the service keeps across restarts. One implementation per database; the
// service talks only to this interface. Failures are values: an empty optional, false or
// SaveOutcome::Failed.
class Store {
 public:
  virtual ~Store() = default;

  // Stores an account whose credential is already hashed; false when the id is taken,
  // the name cannot be stored, or on failure.
  virtual bool insertAccount(const CredentialRecord& record) = 0;
  // The stored record of the account; empty for an unknown id or on failure.
  virtual std::optional<CredentialRecord> readCredential(const std::string& accountId) = 0;

  // Both hash on the calling thread; the service hands that work to its workers instead.
  std::optional<NewAccount> registerAccount(const std::string& name);
  // The account when the credential is its own; empty otherwise (unknown id included).
  std::optional<Account> verifyCredential(const std::string& accountId,
                                          const std::string& credential);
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

  // Sessions shared by the nodes of a cluster. Times are wall-clock milliseconds like the
  // boards'; a session whose expiry is not after nowMs counts as gone.
  // False when the token is already taken or on failure.
  virtual bool createSession(const std::string& token, const std::string& accountId,
                             const std::string& node, std::int64_t expiresMs) = 0;
  // The live session (accountId empty when there is none); empty on failure.
  virtual std::optional<SessionRecord> findSession(const std::string& token,
                                                   std::int64_t nowMs) = 0;
  // Gives a live session its node and a new expiry, e.g. when the player resumes on
  // another node; false when there is no such live session or on failure.
  virtual bool refreshSession(const std::string& token, const std::string& node,
                              std::int64_t expiresMs, std::int64_t nowMs) = 0;
  // Ends a session; true also when it had already gone.
  virtual bool dropSession(const std::string& token) = 0;
  // Forgets every session gone by nowMs, such as those of a node that died.
  virtual bool dropExpiredSessions(std::int64_t nowMs) = 0;
};

}  // namespace selvo::playd
