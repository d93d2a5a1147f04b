// Arbitrary JSON objects into the service's request handling, on two fake connections
// and a clock that moves, so sequences (sign in, match, send, invite, leave, drop) are
// reached. Each input is lines of JSON: a line starting with '1' goes to the second link,
// "tick" moves the clock by a minute, "drop" ends the first link.
#include <json/reader.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "services/playd/ClientLink.h"
#include "services/playd/PlayService.h"
#include "services/playd/store/Store.h"

namespace {

// A link that throws its output away: deliver only adds up frame sizes and close does nothing, so
// the service can still write to a link after closing it.
class NullLink final : public selvo::playd::ClientLink {
 public:
  void deliver(std::string frame, bool) override { bytes += frame.size(); }
  void close() override {}
  // Returns a reference to the member, so it stays valid only as long as the link itself.
  const std::string& peerAddress() const override { return address_; }
  std::size_t bytes = 0;

 private:
  std::string address_ = "127.0.0.1";
};

// The service's rules are under test here, not the database: an in-memory store keeps the
// runs fast (no disk), with the same contract as the real one.
class MemoryStore final : public selvo::playd::Store {
 public:
  using Account = selvo::playd::Account;

  // emplace leaves an existing record untouched, so a second insert under the same id returns
  // false and the first credentials stay.
  bool insertAccount(const selvo::playd::CredentialRecord& record) override {
    return accounts_.emplace(record.account.id, record).second;
  }
  std::optional<selvo::playd::CredentialRecord> readCredential(
      const std::string& accountId) override {
    const auto found = accounts_.find(accountId);
    if (found == accounts_.end()) return std::nullopt;
    return found->second;
  }
  std::optional<Account> findAccount(const std::string& accountId) override {
    const auto found = accounts_.find(accountId);
    if (found == accounts_.end()) return std::nullopt;
    return found->second.account;
  }
  // Keeps the highest value per board and account: 50 followed by 30 stays 50. A new entry starts
  // from 0.
  bool submitScore(int board, const std::string& accountId, std::int64_t value,
                   std::int64_t) override {
    std::int64_t& best = boards_[{board, accountId}];
    best = std::max(best, value);
    return true;
  }
  std::optional<selvo::playd::BoardView> readBoard(int board, const std::string& accountId,
                                                   int topCount) override {
    selvo::playd::BoardView view;
    // Entries come in key order, by account id within a board. The loop runs on after top is full,
    // because the caller's own entry may come later.
    for (const auto& [key, value] : boards_) {
      if (key.first != board) continue;
      const selvo::playd::BoardEntry entry{1, key.second, key.second, value};
      if (static_cast<int>(view.top.size()) < topCount) view.top.push_back(entry);
      if (key.second == accountId) view.own = entry;
    }
    return view;
  }
  std::optional<selvo::playd::AchievementState> advanceAchievement(const std::string& accountId,
                                                                   const std::string& achievement,
                                                                   std::int64_t steps,
                                                                   bool unlock) override {
    // A first advance creates the entry. Progress never goes back: steps 5 and then 3 leave 5, and
    // once unlocked is set a later call with unlock false keeps it.
    selvo::playd::AchievementState& state = achievements_[{accountId, achievement}];
    state.steps = std::max(state.steps, steps);
    state.unlocked = state.unlocked || unlock;
    return state;
  }
  std::optional<std::vector<selvo::playd::NamedAchievement>> listAchievements(
      const std::string& accountId) override {
    std::vector<selvo::playd::NamedAchievement> list;
    for (const auto& [key, state] : achievements_)
      if (key.first == accountId) list.push_back({key.second, state});
    return list;
  }
  selvo::playd::SaveResult putSave(const std::string& accountId, std::int64_t expectedVersion,
                                   const std::string& value) override {
    selvo::playd::CloudSave& save = saves_[accountId];
    // Equal content is tested before the version, so repeating a write that already succeeded
    // gives Unchanged rather than Stale. From version 0, writing "a" with expected 0 gives version
    // 1; the same call again gives Unchanged at 1, while "b" with expected 0 gives Stale at 1.
    if (save.version > 0 && save.value == value)
      return {selvo::playd::SaveOutcome::Unchanged, save.version};
    if (save.version != expectedVersion) return {selvo::playd::SaveOutcome::Stale, save.version};
    save = {save.version + 1, value};
    return {selvo::playd::SaveOutcome::Written, save.version};
  }
  std::optional<selvo::playd::CloudSave> getSave(const std::string& accountId) override {
    // An account without a save gets a default record, not nullopt; the lookup also adds that
    // record to the map.
    return saves_[accountId];
  }
  bool createSession(const std::string& token, const std::string& accountId,
                     const std::string& node, std::int64_t expiresMs) override {
    return sessions_.emplace(token, selvo::playd::SessionRecord{accountId, node, expiresMs}).second;
  }
  std::optional<selvo::playd::SessionRecord> findSession(const std::string& token,
                                                         std::int64_t nowMs) override {
    const auto found = sessions_.find(token);
    // A session ends at its expiry time exactly: with expiresMs 1000 it is found at 999 and not at
    // 1000. Unknown and expired tokens both give an empty record inside a filled optional, unlike
    // the account lookups, which give nullopt.
    if (found == sessions_.end() || found->second.expiresMs <= nowMs)
      return selvo::playd::SessionRecord{};
    return found->second;
  }
  bool refreshSession(const std::string& token, const std::string& node, std::int64_t expiresMs,
                      std::int64_t nowMs) override {
    const auto found = sessions_.find(token);
    // An expired session can't be revived, even while its record is still in the map.
    if (found == sessions_.end() || found->second.expiresMs <= nowMs) return false;
    found->second.node = node;
    found->second.expiresMs = expiresMs;
    return true;
  }
  bool dropSession(const std::string& token) override {
    // Succeeds whether or not the token existed.
    sessions_.erase(token);
    return true;
  }
  bool dropExpiredSessions(std::int64_t nowMs) override {
    for (auto it = sessions_.begin(); it != sessions_.end();)
      it = it->second.expiresMs <= nowMs ? sessions_.erase(it) : std::next(it);
    return true;
  }

 private:
  std::map<std::string, selvo::playd::CredentialRecord> accounts_;
  // Keyed by board, then account id.
  std::map<std::pair<int, std::string>, std::int64_t> boards_;
  std::map<std::pair<std::string, std::string>, selvo::playd::AchievementState> achievements_;
  std::map<std::string, selvo::playd::CloudSave> saves_;
  std::map<std::string, selvo::playd::SessionRecord> sessions_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  selvo::playd::ServiceSettings settings;
  settings.botAfter = std::chrono::seconds(1);
  // Store and service are built anew for each input, so nothing carries over. The store is
  // declared before the service and so outlives it.
  MemoryStore store;
  selvo::playd::PlayService service(store, settings);
  NullLink links[2];
  bool dropped = false;
  // Time starts at the clock's epoch and moves only on "tick", never from the real clock, so an
  // input replays with the same times. One tick is well past the one-second botAfter.
  auto now = selvo::playd::PlayService::Clock::time_point{};
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "tick") {
      now += std::chrono::minutes(1);
      service.tick(now);
      continue;
    }
    if (line == "drop") {
      // The end of the first link is reported once. dropped is never reset, so that link takes no
      // more requests in this input, while the second keeps working.
      if (!dropped) service.linkGone(links[0], now);
      dropped = true;
      continue;
    }
    // The prefix takes nothing from the valid requests, since a JSON object can't start with a
    // digit. "1tick" is not a clock step: it is stripped to "tick", fails to parse and is skipped.
    const bool second = !line.empty() && line[0] == '1';
    const std::string text = second ? line.substr(1) : line;
    Json::Value request;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &request, &errors)) continue;
    // Valid JSON such as [1] parses but is not an object, so it never reaches handle.
    if (!request.isObject()) continue;
    NullLink& link = links[second ? 1 : 0];
    if (&link == &links[0] && dropped) continue;
    service.handle(link, request, now);
  }
  // Called by hand while the links still exist: they are declared after the service and so are
  // destroyed before it.
  service.shutdown();
  return 0;
}
