// The requests on what the store keeps: boards, achievements and the cloud save.
#include <chrono>

#include "services/playd/PlayService.h"
#include "services/protocol/Messages.h"

namespace selvo::playd {

namespace proto = selvo::protocol;

namespace {

// Boards are numbered from 1 to 3, both ends included.
constexpr std::int64_t kFirstBoard = 1;
constexpr std::int64_t kLastBoard = 3;
constexpr std::int64_t kDefaultTopCount = 10;
constexpr std::int64_t kMaxTopCount = 100;
constexpr std::size_t kMaxAchievementIdBytes = 128;
// The game's save record is a few hundred bytes of styled JSON.
constexpr std::size_t kMaxSaveBytes = 32 * 1024;

// Replies arrive here with ok already true, so handlers call this on refusal and otherwise only
// add their own fields.
void fail(Json::Value& reply, const char* error) {
  reply["ok"] = false;
  reply["error"] = error;
}

// The range is checked on the 64-bit value before the cast. Narrowing first could turn a huge
// number into a valid board.
std::optional<int> boardOf(const Json::Value& request) {
  const std::optional<std::int64_t> board = proto::intField(request, "board");
  if (!board || *board < kFirstBoard || *board > kLastBoard) return std::nullopt;
  return static_cast<int>(*board);
}

// Milliseconds since the Unix epoch. The system clock can be set back, so a later submission may
// carry an earlier time.
std::int64_t wallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Json::Value entryJson(const BoardEntry& entry) {
  Json::Value json(Json::objectValue);
  json["rank"] = Json::Int64{entry.rank};
  json["account"] = entry.accountId;
  json["name"] = entry.name;
  json["value"] = Json::Int64{entry.value};
  return json;
}

}  // namespace

// Any integer passes as a score, zero and negatives included; only its presence is checked here.
void PlayService::boardSubmit(Session& session, const Json::Value& request, Json::Value& reply) {
  const std::optional<int> board = boardOf(request);
  const std::optional<std::int64_t> value = proto::intField(request, "value");
  if (!board || !value) return fail(reply, proto::err::kBadRequest);
  if (!store_.submitScore(*board, session.account.id, *value, wallClockMs()))
    fail(reply, proto::err::kStore);
}

void PlayService::boardGet(Session& session, const Json::Value& request, Json::Value& reply) {
  const std::optional<int> board = boardOf(request);
  if (!board) return fail(reply, proto::err::kBadRequest);
  std::int64_t count = proto::intField(request, "count").value_or(kDefaultTopCount);
  // Keeps the count between 1 and 100: 0 and -5 become 1, 500 becomes 100, and a request without a
  // count gets 10. The result also fits the int that readBoard takes.
  count = std::max<std::int64_t>(1, std::min(count, kMaxTopCount));
  const std::optional<BoardView> view =
      store_.readBoard(*board, session.account.id, static_cast<int>(count));
  if (!view) return fail(reply, proto::err::kStore);
  Json::Value top(Json::arrayValue);
  for (const BoardEntry& entry : view->top) top.append(entryJson(entry));
  reply["top"] = std::move(top);
  // The field is present even when the view has no entry for the player; it is then null.
  reply["own"] = view->own ? entryJson(*view->own) : Json::Value(Json::nullValue);
}

void PlayService::achievement(Session& session, const Json::Value& request, Json::Value& reply) {
  const std::optional<std::string> name = proto::stringField(request, "achievement");
  const std::optional<std::int64_t> steps = proto::intField(request, "steps");
  const std::optional<bool> unlock = proto::boolField(request, "unlock");
  // One of steps and unlock is enough. A request with only unlock=false passes too, and reaches
  // the store as 0 steps and no unlock. Negative steps are refused.
  if (!name || name->empty() || name->size() > kMaxAchievementIdBytes || (!steps && !unlock) ||
      steps.value_or(0) < 0)
    return fail(reply, proto::err::kBadRequest);
  const std::optional<AchievementState> state = store_.advanceAchievement(
      session.account.id, *name, steps.value_or(0), unlock.value_or(false));
  if (!state) return fail(reply, proto::err::kStore);
  reply["steps"] = Json::Int64{state->steps};
  reply["unlocked"] = state->unlocked;
}

// The version must come with the value, as the store decides from it whether the write is stale. A
// value of exactly 32768 bytes passes; one byte more is answered as too long.
void PlayService::savePut(Session& session, const Json::Value& request, Json::Value& reply) {
  const std::optional<std::int64_t> version = proto::intField(request, "version");
  const std::optional<std::string> value = proto::stringField(request, "value");
  if (!version || *version < 0 || !value) return fail(reply, proto::err::kBadRequest);
  if (value->size() > kMaxSaveBytes) return fail(reply, proto::err::kTooLong);
  const SaveResult result = store_.putSave(session.account.id, *version, *value);
  // Stale breaks instead of returning, so its error reply still carries the version from the
  // store's result. Failed returns at once, because there is no version to report.
  switch (result.outcome) {
    case SaveOutcome::Written: reply["written"] = true; break;
    case SaveOutcome::Unchanged: reply["written"] = false; break;
    case SaveOutcome::Stale: fail(reply, proto::err::kStale); break;
    case SaveOutcome::Failed: return fail(reply, proto::err::kStore);
  }
  reply["version"] = Json::Int64{result.version};
}

// The version goes back with the value because savePut demands one with each write.
void PlayService::saveGet(Session& session, const Json::Value&, Json::Value& reply) {
  const std::optional<CloudSave> save = store_.getSave(session.account.id);
  if (!save) return fail(reply, proto::err::kStore);
  reply["version"] = Json::Int64{save->version};
  reply["value"] = save->value;
}

}  // namespace selvo::playd
