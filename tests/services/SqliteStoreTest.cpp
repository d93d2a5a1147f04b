/*
 * Tests SqliteStore on a real database file that is new for each test. The fixture opens the store
 * in a temporary folder; the tests work through its calls and read the results back through the
 * same store or through one opened again on the same path. Two tests go round the store after
 * closing it: one searches the raw file for the credential, the other writes a schema version with
 * plain SQLite calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/playd/store/SqliteStore.h"
#include "tests/services/PlaydProcess.h"

namespace {

using selvo::playd::NewAccount;
using selvo::playd::SaveOutcome;
using selvo::playd::SqliteStore;

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty path would put the database at /playd.sqlite, outside the temporary folder.
    ASSERT_FALSE(folder_.path().empty());
    store_ = SqliteStore::open(path());
    ASSERT_NE(store_, nullptr);
  }
  std::string path() const { return folder_.path() + "/playd.sqlite"; }
  NewAccount newAccount(const std::string& name) {
    const auto created = store_->registerAccount(name);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void; after a failure
    // the test goes on with an empty account.
    EXPECT_TRUE(created.has_value());
    return created.value_or(NewAccount{});
  }

  // Declared before store_, so that the store is destroyed before the folder object.
  playd_test::TemporaryFolder folder_;
  std::unique_ptr<SqliteStore> store_;
};

TEST_F(SqliteStoreTest, ACredentialOpensOnlyItsOwnAccount) {
  const NewAccount alice = newAccount("Alice");
  const NewAccount bob = newAccount("Bob");
  ASSERT_NE(alice.account.id, bob.account.id);
  ASSERT_NE(alice.credential, bob.credential);
  struct Case {
    const char* name;
    std::string account;
    std::string credential;
    bool accepted;
  };
  // The refused rows change one half of a valid pair and keep the other, so a check that looked at
  // the account alone or the credential alone would fail here.
  const std::vector<Case> cases = {
      {"right credential", alice.account.id, alice.credential, true},
      {"wrong credential", alice.account.id, alice.credential + "0", false},
      {"empty credential", alice.account.id, "", false},
      {"another account's credential", alice.account.id, bob.credential, false},
      {"unknown account", "a0000000000000000", alice.credential, false},
      {"the other account with its own", bob.account.id, bob.credential, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto account = store_->verifyCredential(c.account, c.credential);
    ASSERT_EQ(account.has_value(), c.accepted);
    if (account) {
      EXPECT_EQ(account->id, c.account);
    }
  }
  EXPECT_EQ(store_->verifyCredential(alice.account.id, alice.credential)->name, "Alice");
}

TEST_F(SqliteStoreTest, TheCredentialItselfIsNeverWritten) {
  const NewAccount alice = newAccount("Alice");
  // The store is closed first, so that SQLite is done with the file before its bytes are read.
  store_.reset();
  std::string bytes;
  for (const char* suffix : {"", "-wal"}) {
    FILE* file = std::fopen((path() + suffix).c_str(), "rb");
    // SQLite normally removes the -wal file when the last connection closes, so a missing one is
    // no failure.
    if (file == nullptr) continue;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      bytes.append(buffer, n);
    std::fclose(file);
  }
  // The id has to be found, or the search below would also pass on bytes that hold no account at
  // all.
  EXPECT_NE(bytes.find(alice.account.id), std::string::npos);
  EXPECT_EQ(bytes.find(alice.credential), std::string::npos);
}

TEST_F(SqliteStoreTest, AccountsSurviveReopening) {
  const NewAccount alice = newAccount("Alice");
  // open() runs before the assignment lets go of the old store, so for a moment two stores have
  // the same file open.
  store_ = SqliteStore::open(path());
  ASSERT_NE(store_, nullptr);
  EXPECT_TRUE(store_->verifyCredential(alice.account.id, alice.credential).has_value());
}

TEST_F(SqliteStoreTest, ABoardKeepsEachBestAndBreaksTiesByTimeThenId) {
  const NewAccount a = newAccount("A");
  const NewAccount b = newAccount("B");
  const NewAccount c = newAccount("C");
  const NewAccount d = newAccount("D");
  constexpr int kBoard = 2;
  // a: 50 at t=10, then a worse 40 later: the 50 stays.
  ASSERT_TRUE(store_->submitScore(kBoard, a.account.id, 50, 10));
  // submitScore returns true even when the best score stays as it was.
  ASSERT_TRUE(store_->submitScore(kBoard, a.account.id, 40, 20));
  // b: 50 first at t=30, again at t=5: an equal value keeps the earlier submission (t=30).
  ASSERT_TRUE(store_->submitScore(kBoard, b.account.id, 50, 30));
  ASSERT_TRUE(store_->submitScore(kBoard, b.account.id, 50, 5));
  // c: 90 beats everyone. d: 50 at the same time as a: the smaller id wins.
  ASSERT_TRUE(store_->submitScore(kBoard, c.account.id, 90, 40));
  ASSERT_TRUE(store_->submitScore(kBoard, d.account.id, 50, 10));
  // Another board is separate.
  ASSERT_TRUE(store_->submitScore(1, d.account.id, 1000, 1));

  // The store gives out the ids, so the test cannot know which of a and d is smaller; min and max
  // work out the expected order.
  const std::string firstOfSameTime = std::min(a.account.id, d.account.id);
  const std::string secondOfSameTime = std::max(a.account.id, d.account.id);
  const auto view = store_->readBoard(kBoard, b.account.id, 10);
  ASSERT_TRUE(view.has_value());
  ASSERT_EQ(view->top.size(), 4u);
  const std::vector<std::pair<std::string, std::int64_t>> expected = {
      {c.account.id, 90}, {firstOfSameTime, 50}, {secondOfSameTime, 50}, {b.account.id, 50}};
  // Equal values do not share a rank: 90 is first, the two 50s from t=10 are second and third, and
  // b's 50 from t=30 is fourth. Had b's repeat moved it to t=5, b would be second.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(view->top[i].rank, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(view->top[i].accountId, expected[i].first);
    EXPECT_EQ(view->top[i].value, expected[i].second);
  }
  ASSERT_TRUE(view->own.has_value());
  EXPECT_EQ(view->own->rank, 4);
  EXPECT_EQ(view->own->name, "B");

  // One row fits in top, yet own still carries rank 3: the own rank is counted over the whole
  // board, not over the rows returned.
  const auto shortView = store_->readBoard(kBoard, secondOfSameTime, 1);
  ASSERT_TRUE(shortView.has_value());
  ASSERT_EQ(shortView->top.size(), 1u);
  ASSERT_TRUE(shortView->own.has_value());
  EXPECT_EQ(shortView->own->rank, 3);
  // Nobody has scored on board 3: the read succeeds and own is empty.
  EXPECT_FALSE(store_->readBoard(3, a.account.id, 10)->own.has_value());
}

TEST_F(SqliteStoreTest, AchievementsOnlyAdvanceAndRepeatsChangeNothing) {
  const NewAccount a = newAccount("A");
  struct Step {
    std::int64_t steps;
    bool unlock;
    std::int64_t expectedSteps;
    bool expectedUnlocked;
  };
  // The rows run in order on one achievement, each from the state the last one left. Steps keep
  // their maximum, so 2 after 3 gives 3. The unlock stays set, so 0 steps without unlock after 5
  // still gives 5, unlocked.
  const std::vector<Step> sequence = {
      {3, false, 3, false}, {3, false, 3, false}, {2, false, 3, false},
      {5, true, 5, true},   {5, true, 5, true},   {0, false, 5, true},
  };
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    SCOPED_TRACE(i);
    const auto state = store_->advanceAchievement(a.account.id, "achievement_multi_win_3",
                                                  sequence[i].steps, sequence[i].unlock);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->steps, sequence[i].expectedSteps);
    EXPECT_EQ(state->unlocked, sequence[i].expectedUnlocked);
  }
  const auto other = store_->advanceAchievement(a.account.id, "achievement_single_win_1", 1, true);
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(other->steps, 1);
}

TEST_F(SqliteStoreTest, SavesAreComparedAndSetOnTheirVersion) {
  const NewAccount a = newAccount("A");
  const NewAccount b = newAccount("B");
  struct Put {
    const char* name;
    std::string account;
    std::int64_t expectedVersion;
    std::string value;
    SaveOutcome outcome;
    std::int64_t versionAfter;
  };
  // The order of the rows matters, since each builds on the version left before it. An identical
  // value wins over a wrong version: with version 1 stored, sending the same value at version 0 is
  // Unchanged, while another value at version 0 is Stale. A client that repeats a write after
  // losing the reply is therefore not told of a conflict.
  const std::vector<Put> puts = {
      {"first write at version 0", a.account.id, 0, "{\"m_win\":1}", SaveOutcome::Written, 1},
      {"stale version 0 again", a.account.id, 0, "{\"m_win\":2}", SaveOutcome::Stale, 1},
      {"identical value at a stale version", a.account.id, 0, "{\"m_win\":1}",
       SaveOutcome::Unchanged, 1},
      {"identical value at the current version", a.account.id, 1, "{\"m_win\":1}",
       SaveOutcome::Unchanged, 1},
      {"next write at version 1", a.account.id, 1, "{\"m_win\":2}", SaveOutcome::Written, 2},
      {"a version from the future", a.account.id, 5, "{\"m_win\":3}", SaveOutcome::Stale, 2},
      {"another account starts at 0", b.account.id, 0, "{\"m_win\":2}", SaveOutcome::Written, 1},
  };
  for (const Put& put : puts) {
    SCOPED_TRACE(put.name);
    const auto result = store_->putSave(put.account, put.expectedVersion, put.value);
    EXPECT_EQ(result.outcome, put.outcome);
    EXPECT_EQ(result.version, put.versionAfter);
  }
  const auto save = store_->getSave(a.account.id);
  ASSERT_TRUE(save.has_value());
  EXPECT_EQ(save->version, 2);
  EXPECT_EQ(save->value, "{\"m_win\":2}");
  // An account without a save reads as version 0 and not as an error, and 0 is also what a first
  // write has to name.
  const auto none = store_->getSave("a-nobody");
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->version, 0);
}

TEST_F(SqliteStoreTest, AStoreFileWithANewerSchemaIsRefused) {
  store_.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
  // Adds version 99 to what the store recorded itself; open() must then return null and not work
  // on a layout it does not know.
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO schema_version (version) VALUES (99)", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(SqliteStore::open(path()), nullptr);
}

}  // namespace
