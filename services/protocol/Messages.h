#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace selvo::protocol {

// Request names ("op"). The README beside this file gives every field.
namespace op {
constexpr const char* kSignIn = "signin";
constexpr const char* kResume = "resume";
constexpr const char* kMatch = "match";
constexpr const char* kSend = "send";
constexpr const char* kLeave = "leave";
constexpr const char* kBoardSubmit = "board_submit";
constexpr const char* kBoardGet = "board_get";
constexpr const char* kAchievement = "achievement";
constexpr const char* kSavePut = "save_put";
constexpr const char* kSaveGet = "save_get";
constexpr const char* kInvite = "invite";
constexpr const char* kInviteAnswer = "invite_answer";
constexpr const char* kPageLink = "page_link";
}  // namespace op

// Event names ("ev").
namespace ev {
constexpr const char* kSetMy = "setmy";
constexpr const char* kSendMyData = "sendmydata";
constexpr const char* kSetOpp = "setopp";
constexpr const char* kMessage = "message";
constexpr const char* kMyOutEnd = "myoutend";
constexpr const char* kOppOut = "oppout";
constexpr const char* kDisconRoom = "disconroom";
constexpr const char* kMatchExpired = "match_expired";
constexpr const char* kError = "error";
constexpr const char* kInvited = "invited";
constexpr const char* kInviteEnded = "invite_ended";
constexpr const char* kRedirect = "redirect";
}  // namespace ev

// Error texts of replies and of the "error" event.
namespace err {
constexpr const char* kBadRequest = "bad_request";
constexpr const char* kUnknownOp = "unknown_op";
constexpr const char* kNotSignedIn = "not_signed_in";
constexpr const char* kAlreadySignedIn = "already_signed_in";
constexpr const char* kBadCredential = "bad_credential";
constexpr const char* kRateLimited = "rate_limited";
constexpr const char* kNoSession = "no_session";
constexpr const char* kNotInRoom = "not_in_room";
constexpr const char* kAlreadyMatching = "already_matching";
constexpr const char* kTooLong = "too_long";
constexpr const char* kStale = "stale";
constexpr const char* kStore = "store_failed";
constexpr const char* kShuttingDown = "shutting_down";
constexpr const char* kOversized = "oversized";
// Sent as the "error" event to a connection the service will not keep.
constexpr const char* kSignInTimeout = "sign_in_timeout";
constexpr const char* kTooManyConnections = "too_many_connections";
constexpr const char* kNotJsonObject = "not_json_object";
constexpr const char* kSlowReader = "slow_reader";
constexpr const char* kNoPlayer = "no_player";
constexpr const char* kAmbiguousName = "ambiguous_name";
constexpr const char* kNoInvitation = "no_invitation";
constexpr const char* kBusy = "busy";
constexpr const char* kNoPages = "no_pages";
constexpr const char* kClusterUnavailable = "cluster_unavailable";
constexpr const char* kElsewhere = "elsewhere";
}  // namespace err

Json::Value makeRequest(const char* name, std::int64_t id);
Json::Value makeReply(std::int64_t id, bool ok, const std::string& error = std::string());
Json::Value makeEvent(const char* name, std::int64_t seq);

// Checked reads of one field of a JSON object: empty when the field is missing or has
// another type, so a bad request is a value, never an exception.
std::optional<std::string> stringField(const Json::Value& object, const char* key);
// The same without a copy: the text stays inside the object and lives as long as it does.
std::optional<std::string_view> stringViewField(const Json::Value& object, const char* key);
std::optional<std::int64_t> intField(const Json::Value& object, const char* key);
std::optional<bool> boolField(const Json::Value& object, const char* key);

}  // namespace selvo::protocol
