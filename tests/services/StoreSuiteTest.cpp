/*
 * Runs one set of rules against both kinds of database, so that SQLite and PostgreSQL stores can
 * stand in for each other. For each test, SetUp asks the parameter for a new backend and opens a
 * store on it; the test then works through the Store interface. Where a rule is about more than
 * one store, the test opens a second one on the same backend, as another node would, or closes and
 * reopens the first. The backend itself is used directly to search the stored bytes and to change
 * the schema tables behind the store's back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "services/playd/store/CredentialHash.h"
#include "services/playd/store/Store.h"
#include "tests/services/StoreBackends.h"

// The rules every store keeps, run against each kind of database.
namespace {

using selvo::playd::CredentialRecord;
using selvo::playd::NewAccount;
using selvo::playd::SaveOutcome;
using selvo::playd::Store;

// Reads a result that should be there without crashing the test when it is not.
template <typename T>
T orEmpty(const std::optional<T>& value) {
  // A missing result becomes a default T, so a later EXPECT on, say, a name fails and is reported,
  // where reading an empty optional would be undefined.
  return value.value_or(T{});
}

std::string hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    // The cast matters where char is signed: the byte 0xff would be -1 and index before the table.
    // As unsigned it is 255, which gives 15 and 15, so "ff".
    out.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
    out.push_back(kDigits[static_cast<unsigned char>(c) & 0x0f]);
  }
  return out;
}

class StoreSuite : public ::testing::TestWithParam<playd_test::StoreKind> {
 protected:
  void SetUp() override {
    // A new backend for each test, so data or schema changes made by one test do not reach the
    // next.
    backend_ = GetParam().make();
    ASSERT_NE(backend_, nullptr) << "no " << GetParam().name << " database";
    store_ = backend_->open();
    ASSERT_NE(store_, nullptr);
  }
  NewAccount newAccount(const std::string& name) {
    const auto created = store_->registerAccount(name);
    EXPECT_TRUE(created.has_value());
    return created.value_or(NewAccount{});
  }
  // Closes the old store before opening the new one, as a restart would; assigning the result of
  // open() directly would have both open for a moment. The ASSERT ends this function alone, so a
  // caller goes on after a failure.
  void reopen() {
    store_.reset();
    store_ = backend_->open();
    ASSERT_NE(store_, nullptr);
  }

  // Declared before store_, so the store is destroyed first and is not left open on a database
  // whose backend has gone.
  std::unique_ptr<playd_test::StoreBackend> backend_;
  std::unique_ptr<Store> store_;
};

TEST_P(StoreSuite, ACredentialOpensOnlyItsOwnAccount) {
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
  // Both accounts exist and both credentials are real, so the crossed pair is refused for not
  // belonging together and not for being unknown.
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
  EXPECT_EQ(orEmpty(store_->verifyCredential(alice.account.id, alice.credential)).name, "Alice");
  EXPECT_EQ(orEmpty(store_->findAccount(bob.account.id)).name, "Bob");
  EXPECT_FALSE(store_->findAccount("a0000000000000000").has_value());
}

// The service hashes elsewhere and stores the result: what goes in comes back byte for
// byte, binary salt and hash included, and an id is never given twice.
TEST_P(StoreSuite, AHashedAccountIsStoredAndReadBackExactly) {
  // The salt and hash contain a zero byte, so their lengths, 8 and 13, are given: built from the
  // literal alone, each string would end after its first character. The bytes 0xff and 0x80 are
  // there to show up a store that treats the columns as text.
  const CredentialRecord record{{"a00ff00ff00ff00ff", "Zoë"},
                                std::string("s\0\xff\x01salt", 8),
                                std::string("h\0\x80hash-bytes", 13),
                                1234};
  ASSERT_TRUE(store_->insertAccount(record));
  const std::optional<CredentialRecord> read = store_->readCredential(record.account.id);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->account.id, record.account.id);
  EXPECT_EQ(read->account.name, record.account.name);
  EXPECT_EQ(read->salt, record.salt);
  EXPECT_EQ(read->hash, record.hash);
  EXPECT_EQ(read->iterations, record.iterations);

  const CredentialRecord sameId{{record.account.id, "Other"}, "salt", "hash", 1};
  // The second insert must fail and leave the first row alone; an insert that replaced the row
  // would let a repeated id take over an account, which the name check below would show.
  EXPECT_FALSE(store_->insertAccount(sameId));
  EXPECT_EQ(orEmpty(store_->findAccount(record.account.id)).name, "Zoë");
  EXPECT_FALSE(store_->readCredential("a0000000000000000").has_value());
  EXPECT_FALSE(store_->readCredential("").has_value());
}

// A registered account's record checks its own credential and no other.
TEST_P(StoreSuite, TheStoredRecordChecksTheCredentialItWasMadeFrom) {
  const NewAccount alice = newAccount("Alice");
  const std::optional<CredentialRecord> record = store_->readCredential(alice.account.id);
  ASSERT_TRUE(record.has_value());
  // The count is stored with the record, so the check can repeat the hashing with the rounds the
  // record was made with.
  EXPECT_EQ(record->iterations, selvo::playd::kPbkdf2Iterations);
  EXPECT_TRUE(selvo::playd::credentialMatches(*record, alice.credential));
  EXPECT_FALSE(selvo::playd::credentialMatches(*record, alice.credential + "0"));
  // A record with no rounds must match nothing, even with the right credential.
  CredentialRecord noRounds = *record;
  noRounds.iterations = 0;
  EXPECT_FALSE(selvo::playd::credentialMatches(noRounds, alice.credential));
}

TEST_P(StoreSuite, CredentialsAndSessionTokensAreNeverStoredInTheClear) {
  const NewAccount alice = newAccount("Alice");
  const std::string token = "t0123456789abcdef0123456789abcdef";
  // The token is chosen by the test, so its exact text is known and can be searched for below.
  ASSERT_TRUE(store_->createSession(token, alice.account.id, "node-1", 1000));
  store_.reset();
  const std::string bytes = backend_->storedBytes();
  // Finding the id proves that the dump holds the account's data; without this, an empty dump
  // would pass the searches that follow.
  EXPECT_NE(bytes.find(alice.account.id), std::string::npos);
  // Binary columns may be shown in hex, so the secrets are looked for in hex too.
  for (const std::string& secret : {alice.credential, token}) {
    EXPECT_EQ(bytes.find(secret), std::string::npos);
    // hex() writes lower-case digits, the form in which PostgreSQL prints bytea.
    EXPECT_EQ(bytes.find(hex(secret)), std::string::npos);
  }
}

TEST_P(StoreSuite, ReopeningKeepsEverything) {
  const NewAccount alice = newAccount("Alice");
  // One record of each sort is written, so that a table which did not outlive the store shows up
  // in its own check below.
  ASSERT_TRUE(store_->submitScore(1, alice.account.id, 70, 5));
  ASSERT_TRUE(store_->advanceAchievement(alice.account.id, "achievement_x", 2, false));
  ASSERT_EQ(store_->putSave(alice.account.id, 0, "{\"m\":1}").outcome, SaveOutcome::Written);
  ASSERT_TRUE(store_->createSession("token-a", alice.account.id, "node-1", 5000));
  reopen();
  EXPECT_TRUE(store_->verifyCredential(alice.account.id, alice.credential).has_value());
  EXPECT_EQ(orEmpty(orEmpty(store_->readBoard(1, alice.account.id, 5)).own).value, 70);
  const auto achievements = store_->listAchievements(alice.account.id);
  ASSERT_TRUE(achievements.has_value());
  ASSERT_EQ(achievements->size(), 1u);
  EXPECT_EQ(achievements->front().state.steps, 2);
  EXPECT_EQ(orEmpty(store_->getSave(alice.account.id)).version, 1);
  // Looked up at 1000, well before the expiry at 5000, so a miss here means that the row was lost.
  EXPECT_EQ(orEmpty(store_->findSession("token-a", 1000)).node, "node-1");
}

TEST_P(StoreSuite, ABoardKeepsEachBestAndBreaksTiesByTimeThenId) {
  const NewAccount a = newAccount("A");
  const NewAccount b = newAccount("B");
  const NewAccount c = newAccount("C");
  const NewAccount d = newAccount("D");
  constexpr int kBoard = 2;
  // a: 50 at t=10, then a worse 40 later: the 50 stays.
  ASSERT_TRUE(store_->submitScore(kBoard, a.account.id, 50, 10));
  // The lower score is not an error: the call succeeds and the board keeps 50.
  ASSERT_TRUE(store_->submitScore(kBoard, a.account.id, 40, 20));
  // b: 50 first at t=30, again at t=5: an equal value keeps the earlier submission (t=30).
  ASSERT_TRUE(store_->submitScore(kBoard, b.account.id, 50, 30));
  ASSERT_TRUE(store_->submitScore(kBoard, b.account.id, 50, 5));
  // c: 90 beats everyone. d: 50 at the same time as a: the smaller id wins.
  ASSERT_TRUE(store_->submitScore(kBoard, c.account.id, 90, 40));
  ASSERT_TRUE(store_->submitScore(kBoard, d.account.id, 50, 10));
  // Another board is separate.
  ASSERT_TRUE(store_->submitScore(1, d.account.id, 1000, 1));

  // Ids are made by the store, so the expected order of a and d is worked out here and not written
  // down.
  const std::string firstOfSameTime = std::min(a.account.id, d.account.id);
  const std::string secondOfSameTime = std::max(a.account.id, d.account.id);
  const auto view = store_->readBoard(kBoard, b.account.id, 10);
  ASSERT_TRUE(view.has_value());
  ASSERT_EQ(view->top.size(), 4u);
  // c leads with 90. Among the 50s the time decides first, 10 before 30, and the id settles a
  // against d. If b's repeat at t=5 had counted, b would stand ahead of both.
  const std::vector<std::pair<std::string, std::int64_t>> expected = {
      {c.account.id, 90}, {firstOfSameTime, 50}, {secondOfSameTime, 50}, {b.account.id, 50}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(view->top[i].rank, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(view->top[i].accountId, expected[i].first);
    EXPECT_EQ(view->top[i].value, expected[i].second);
  }
  ASSERT_TRUE(view->own.has_value());
  EXPECT_EQ(view->own->rank, 4);
  EXPECT_EQ(view->own->name, "B");

  // The reader is third on a list cut to one row: own must give the true rank, 3, although that
  // row is not in top.
  const auto shortView = store_->readBoard(kBoard, secondOfSameTime, 1);
  ASSERT_TRUE(shortView.has_value());
  ASSERT_EQ(shortView->top.size(), 1u);
  ASSERT_TRUE(shortView->own.has_value());
  EXPECT_EQ(shortView->own->rank, 3);
  // A board without scores can still be read; it just has no own entry.
  EXPECT_FALSE(orEmpty(store_->readBoard(3, a.account.id, 10)).own.has_value());
}

TEST_P(StoreSuite, AchievementsOnlyAdvanceAndRepeatsChangeNothing) {
  const NewAccount a = newAccount("A");
  struct Step {
    std::int64_t steps;
    bool unlock;
    std::int64_t expectedSteps;
    bool expectedUnlocked;
  };
  // Each row is applied to what the rows before it left. Calls may repeat or arrive late, so a
  // lower count, 2 after 3, and a missing unlock flag after 5 must both leave the state as it was.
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
  // A second achievement starts from its own zero: it ends at 1 step and does not pick up the 5 of
  // the first.
  const auto other = store_->advanceAchievement(a.account.id, "achievement_single_win_1", 1, true);
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(other->steps, 1);
  // Listed by id, byte order, whatever the database's locale.
  ASSERT_TRUE(store_->advanceAchievement(a.account.id, "Achievement_Z", 1, false));
  const auto list = store_->listAchievements(a.account.id);
  ASSERT_TRUE(list.has_value());
  std::vector<std::string> ids;
  for (const auto& achievement : *list) ids.push_back(achievement.id);
  // In byte order the capital A (0x41) comes before the small a (0x61). A collation that ignores
  // case would compare Z with m and s and put Achievement_Z last.
  EXPECT_EQ(ids, (std::vector<std::string>{"Achievement_Z", "achievement_multi_win_3",
                                           "achievement_single_win_1"}));
}

TEST_P(StoreSuite, SavesAreComparedAndSetOnTheirVersion) {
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
  // The rows run in order and share their accounts' state. The value is compared ahead of the
  // version, so resending {"m_win":1} at version 0 is Unchanged although version 1 is stored. A
  // different value is written only if the version named is the stored one: both 0, which is
  // behind, and 5, which is ahead, are Stale. Each result also carries the version now stored.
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
      {"an account that does not exist", "a-nobody", 0, "{}", SaveOutcome::Failed, 0},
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
  // Reading is milder than writing: an unknown account reads as version 0, while the write above
  // ended in Failed.
  const auto none = store_->getSave("a-nobody");
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->version, 0);
}

TEST_P(StoreSuite, ASaveComesBackByteForByte) {
  const NewAccount a = newAccount("A");
  // The length 10 keeps the text after the zero byte. The second value is not valid UTF-8, so a
  // store that keeps saves in a checked text column would refuse or change it.
  const std::vector<std::string> values = {std::string("nul\0inside", 10), "\xff\xfe not UTF-8",
                                           std::string(64 * 1024, 'x'), ""};
  std::int64_t version = 0;
  for (const std::string& value : values) {
    SCOPED_TRACE(value.substr(0, 12));
    // Each value differs from the one before and is sent at the version last returned, so all of
    // them must be Written and not Unchanged or Stale.
    const auto result = store_->putSave(a.account.id, version, value);
    ASSERT_EQ(result.outcome, SaveOutcome::Written);
    version = result.version;
    EXPECT_EQ(orEmpty(store_->getSave(a.account.id)).value, value);
    EXPECT_EQ(store_->putSave(a.account.id, version, value).outcome, SaveOutcome::Unchanged);
  }
}

// Two threads, each with a store of its own, read the current version and try to write the next
// one. If both read 4, one write may become version 5 and the other must come back Stale; a check
// and a write that were not one atomic step could let both through.
TEST_P(StoreSuite, TwoStoresRacingOnOneSaveNeverBothWinAVersion) {
  const NewAccount a = newAccount("A");
  std::unique_ptr<Store> other = backend_->open();
  ASSERT_NE(other, nullptr);
  constexpr int kAttempts = 25;
  std::vector<std::int64_t> won[2];
  const auto race = [&](Store& store, int side) {
    for (int i = 0; i < kAttempts; ++i) {
      const auto stored = store.getSave(a.account.id);
      // A failed read or a lost race uses up the attempt without a retry, so the number of wins
      // may differ from run to run. The checks below do not depend on it.
      if (!stored) continue;
      const auto result = store.putSave(a.account.id, stored->version,
                                        std::to_string(side) + ":" + std::to_string(i));
      // Each thread appends to its own list, so no lock is needed; the lists are read after both
      // joins.
      if (result.outcome == SaveOutcome::Written) won[side].push_back(result.version);
    }
  };
  std::thread first(race, std::ref(*store_), 0);
  std::thread second(race, std::ref(*other), 1);
  first.join();
  second.join();
  std::set<std::int64_t> versions(won[0].begin(), won[0].end());
  versions.insert(won[1].begin(), won[1].end());
  // The set merges equal versions: if both sides had won version 5, it would be smaller than the
  // two lists together.
  EXPECT_EQ(versions.size(), won[0].size() + won[1].size()) << "a version was won twice";
  // Versions start at 0 and rise by one with each write, so the last one equals the number of
  // wins; a larger one would mean a write that nobody was told about.
  EXPECT_EQ(orEmpty(store_->getSave(a.account.id)).version,
            static_cast<std::int64_t>(versions.size()));
}

TEST_P(StoreSuite, SessionsAreSharedUntilTheyExpireOrAreDropped) {
  const NewAccount a = newAccount("A");
  const NewAccount b = newAccount("B");
  ASSERT_TRUE(store_->createSession("token-a", a.account.id, "node-1", 1000));
  ASSERT_TRUE(store_->createSession("token-b", b.account.id, "node-2", 2000));
  // A token in use is refused for another account too, so it cannot be moved from a to b.
  EXPECT_FALSE(store_->createSession("token-a", b.account.id, "node-2", 3000)) << "taken";
  EXPECT_FALSE(store_->createSession("token-c", "a-nobody", "node-1", 3000)) << "no account";

  // What another node sees, through its own store.
  std::unique_ptr<Store> other = backend_->open();
  ASSERT_NE(other, nullptr);
  struct Lookup {
    const char* name;
    std::string token;
    std::int64_t nowMs;
    std::string account;
    std::string node;
  };
  const auto check = [&](const std::vector<Lookup>& lookups) {
    for (const Lookup& lookup : lookups) {
      SCOPED_TRACE(lookup.name);
      const auto found = other->findSession(lookup.token, lookup.nowMs);
      // An unknown or expired token is a successful read with an empty account id; an empty
      // optional would be a failure of the store itself, and the test keeps the two apart.
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(found->accountId, lookup.account);
      if (!lookup.account.empty()) {
        EXPECT_EQ(found->node, lookup.node);
      }
    }
  };
  // The expiry is the first moment at which a session is no longer found: with 1000 stored, 999
  // finds it and 1000 does not.
  check({
      {"live", "token-a", 999, a.account.id, "node-1"},
      {"at its expiry", "token-a", 1000, "", ""},
      {"another live one", "token-b", 1500, b.account.id, "node-2"},
      {"an unknown token", "token-x", 0, "", ""},
      {"a prefix of a token", "token-", 0, "", ""},
  });

  // a resumes on node 3; an expired session cannot be brought back.
  EXPECT_TRUE(other->refreshSession("token-a", "node-3", 4000, 900));
  // The last argument is the current time. token-b ran out at 2000, so at 2500 it is refused
  // although its row is still there; token-a was refreshed at 900, before its end at 1000.
  EXPECT_FALSE(other->refreshSession("token-b", "node-3", 9000, 2500));
  EXPECT_FALSE(other->refreshSession("token-x", "node-3", 9000, 0));
  check({
      {"moved and extended", "token-a", 3999, a.account.id, "node-3"},
      {"still expired", "token-b", 2500, "", ""},
  });
  // The first store sees the new expiry that the other one wrote, so neither may answer from a
  // copy of its own.
  EXPECT_EQ(orEmpty(store_->findSession("token-a", 0)).expiresMs, 4000);

  EXPECT_TRUE(store_->dropSession("token-a"));
  EXPECT_TRUE(store_->dropSession("token-a")) << "dropping twice is no error";
  // Only token-b is left to purge, as its expiry of 2000 lies before 2500. The lookups at time 0
  // would still find the row if it had merely expired.
  EXPECT_TRUE(store_->dropExpiredSessions(2500));
  // b's row is gone, not only hidden: a lookup as of an earlier time finds nothing.
  check({
      {"dropped", "token-a", 0, "", ""},
      {"purged", "token-b", 0, "", ""},
  });
}

TEST_P(StoreSuite, RecordsOfAnUnknownAccountAreRefused) {
  // Each kind of record is refused in its own way: false, an empty optional, or the outcome
  // Failed.
  EXPECT_FALSE(store_->submitScore(1, "a-nobody", 10, 1));
  EXPECT_FALSE(store_->advanceAchievement("a-nobody", "achievement_x", 1, true).has_value());
  EXPECT_EQ(store_->putSave("a-nobody", 0, "{}").outcome, SaveOutcome::Failed);
}

TEST_P(StoreSuite, ADatabaseWithANewerSchemaIsRefused) {
  // The store is closed first, so that the version is read afresh by the open() below and not by a
  // store already running.
  store_.reset();
  ASSERT_TRUE(backend_->execute("INSERT INTO schema_version (version) VALUES (99)"));
  EXPECT_EQ(backend_->open(), nullptr);
}

TEST_P(StoreSuite, AnOlderSchemaIsUpgradedInPlace) {
  const NewAccount alice = newAccount("Alice");
  // Written before the schema is turned back, to show that the upgrade adds to the existing data
  // and does not start over.
  ASSERT_EQ(store_->putSave(alice.account.id, 0, "kept").outcome, SaveOutcome::Written);
  store_.reset();
  // The first schema had no sessions table.
  ASSERT_TRUE(
      backend_->execute("DROP TABLE sessions; DELETE FROM schema_version; "
                        "INSERT INTO schema_version (version) VALUES (1)"));
  // Opening must bring the database up from version 1; the account and the save are then read
  // back, and creating a session proves that the table exists again.
  reopen();
  EXPECT_TRUE(store_->verifyCredential(alice.account.id, alice.credential).has_value());
  EXPECT_EQ(orEmpty(store_->getSave(alice.account.id)).value, "kept");
  EXPECT_TRUE(store_->createSession("token-a", alice.account.id, "node-1", 1000));
  // Upgraded once: opening again changes nothing.
  reopen();
  // If the second opening had run the upgrade again and made the table anew, this session would be
  // gone.
  EXPECT_EQ(orEmpty(store_->findSession("token-a", 0)).accountId, alice.account.id);
}

// The kinds are only descriptions here; their databases are made in SetUp, so listing the tests
// starts no PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Stores, StoreSuite,
                         ::testing::Values(playd_test::sqliteKind(), playd_test::postgresKind()),
                         [](const ::testing::TestParamInfo<playd_test::StoreKind>& kind) {
                           // The name becomes part of the test's name, where GoogleTest accepts
                           // letters, digits and underscores, and two kinds may not share one.
                           return std::string(kind.param.name);
                         });

}  // namespace
