/*
 * Builds the HTML pages for leaderboards, achievements and invitations, and carries out the invite
 * and answer links found on the last of them. serve reads the token from the query, has the signer
 * verify it and takes the acting account from the claim alone, never from another field. Page text
 * comes from the store and the play service. The invitation lists are read after an action has
 * run, so the page shows its result.
 */
#include "services/playd/Pages.h"

#include <map>

#include "services/playd/LinkSigner.h"
#include "services/playd/PlayService.h"

namespace selvo::playd {

namespace {

constexpr int kTopCount = 10;
// Indexed by board number minus one, so the order must match boards 1 to 3 in leaderboards.
constexpr const char* kBoardTitles[] = {"Best survival score", "Battle wins", "Total stage score"};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes "%41" to "A", as 4 * 16 + 1 is 65, and a plus sign to a space. A percent sign without
// two hex digits after it is kept as it stands, so malformed input never fails.
std::string urlDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
    if (text[i] == '%' && high >= 0 && low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// Works byte by byte, so a UTF-8 character becomes several escapes. The result holds no quote,
// ampersand or angle bracket, which lets the page code put it into a link without htmlEscape.
std::string urlEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Through a plain char, which may be negative, the shift below could give an index outside the
    // table.
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

// Splits at the separators before decoding, so an encoded ampersand or equals sign stays part of
// its value. A pair without an equals sign is skipped, and of repeated names the last one wins.
std::map<std::string, std::string> queryOf(const std::string& query) {
  std::map<std::string, std::string> fields;
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    if (equals != std::string::npos)
      fields[urlDecode(pair.substr(0, equals))] = urlDecode(pair.substr(equals + 1));
    start = end + 1;
  }
  return fields;
}

// Escapes the title but inserts content as finished HTML, so callers must escape any outside text
// they put in it.
std::string document(const std::string& title, const std::string& content) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + htmlEscape(title) +
         "</title></head>\n<body><h1>" + htmlEscape(title) + "</h1>\n" + content +
         "</body></html>\n";
}

// One answer for a missing token, a bad or expired one, and a token for another page, so the reply
// does not tell which it was.
PageResponse refused() {
  return {403, document("Link refused", "<p>This link is not valid or has expired.</p>\n")};
}

std::string boardRow(const BoardEntry& entry, bool own) {
  return std::string(own ? "<tr class=\"own\">" : "<tr>") + "<td>" + std::to_string(entry.rank) +
         "</td><td>" + htmlEscape(entry.name) + "</td><td>" + std::to_string(entry.value) +
         "</td></tr>\n";
}

}  // namespace

// serve compares a kind with the first path segment, so a new kind also needs a route there or its
// links end in 404.
bool isPageKind(const std::string& kind) {
  for (const char* known : Pages::kKinds)
    if (kind == known) return true;
  return false;
}

// Quotes are escaped too, so the result also fits inside a quoted attribute.
std::string htmlEscape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

PageResponse Pages::serve(const std::string& target, std::int64_t nowSeconds) {
  const std::size_t question = target.find('?');
  const std::string path = target.substr(0, question);
  const std::map<std::string, std::string> query =
      queryOf(question == std::string::npos ? std::string() : target.substr(question + 1));
  const auto tokenField = query.find("t");
  if (tokenField == query.end()) return refused();
  const std::string& token = tokenField->second;
  const std::optional<LinkClaim> claim = signer_.verify(token, nowSeconds);
  if (!claim) return refused();
  // The part up to the second slash must name the kind the token was signed for:
  // "/invitations/answer" gives "/invitations". A leaderboard link therefore cannot be edited into
  // one that answers invitations.
  const std::string base = path.substr(0, path.find('/', 1));
  if (base != "/" + claim->kind) return refused();

  if (path == "/leaderboards") return {200, leaderboards(claim->accountId)};
  if (path == "/achievements") return {200, achievements(claim->accountId)};
  if (path == "/invitations") return {200, invitations(claim->accountId, token, std::string())};
  if (path == "/invitations/invite" && query.count("to") != 0) {
    // The token proves only the id, while invite takes the whole account, so it is looked up
    // first. If it is not found, the link is refused.
    const std::optional<Account> self = service_.store().findAccount(claim->accountId);
    if (!self) return refused();
    std::int64_t invitation = 0;
    // A null result means success; otherwise it is the reason, shown in the notice. The notice is
    // passed as plain text because invitations escapes it.
    const char* error = service_.invite(*self, query.at("to"), invitation);
    return {200, invitations(claim->accountId, token,
                             error ? std::string("Not sent: ") + error : "Invitation sent.")};
  }
  if (path == "/invitations/answer" && query.count("invitation") != 0) {
    const std::string& number = query.at("invitation");
    std::int64_t invitation = 0;
    // Eighteen digits cannot overflow 64 bits. Any other character sets -1, and later digits
    // cannot bring that back above zero: "1x9" goes 1, -1, then -10 + 9 = -1, which is refused
    // below. An empty number stays 0 and is refused as well.
    for (const char c : number.substr(0, 18))
      invitation = c >= '0' && c <= '9' ? invitation * 10 + (c - '0') : -1;
    if (invitation <= 0) return {400, document("Bad request", "")};
    // Only the exact value "1" accepts; a missing or different value declines.
    const bool accept = query.count("accept") != 0 && query.at("accept") == "1";
    // The account passed is the one from the token, so the invitation number by itself gives no
    // right to answer.
    const char* error = service_.answerInvitation(claim->accountId, invitation, accept);
    return {200, invitations(claim->accountId, token,
                             error ? std::string("Not done: ") + error
                                   : (accept ? "Accepted: the game starts." : "Declined."))};
  }
  return {404, document("Not found", "")};
}

std::string Pages::leaderboards(const std::string& accountId) {
  std::string content;
  for (int board = 1; board <= 3; ++board) {
    content += "<h2>" + htmlEscape(kBoardTitles[board - 1]) + "</h2>\n";
    const std::optional<BoardView> view = service_.store().readBoard(board, accountId, kTopCount);
    // A board that cannot be read costs only its own table; the loop goes on with the others.
    if (!view) {
      content += "<p>Not available now.</p>\n";
      continue;
    }
    content += "<table>\n<tr><th>Rank</th><th>Player</th><th>Score</th></tr>\n";
    // The player's row is found by account id, not by the displayed name.
    for (const BoardEntry& entry : view->top)
      content += boardRow(entry, entry.accountId == accountId);
    content += "</table>\n";
    // The player's own rank comes separately from the top list, so someone far below the top ten
    // still sees it.
    content += view->own ? "<p class=\"own-rank\">Your rank: " + std::to_string(view->own->rank) +
                               " (" + std::to_string(view->own->value) + ")</p>\n"
                         : std::string("<p class=\"own-rank\">You have no score here yet.</p>\n");
  }
  return document("Leaderboards", content);
}

std::string Pages::achievements(const std::string& accountId) {
  const std::optional<std::vector<NamedAchievement>> list =
      service_.store().listAchievements(accountId);
  // No list means the read failed, while an empty list means no achievements yet; the two get
  // different texts.
  if (!list) return document("Achievements", "<p>Not available now.</p>\n");
  if (list->empty()) return document("Achievements", "<p>None yet.</p>\n");
  std::string content = "<table>\n<tr><th>Achievement</th><th>Steps</th><th>State</th></tr>\n";
  for (const NamedAchievement& achievement : *list)
    content += "<tr><td>" + htmlEscape(achievement.id) + "</td><td>" +
               std::to_string(achievement.state.steps) + "</td><td>" +
               (achievement.state.unlocked ? "unlocked" : "locked") + "</td></tr>\n";
  return document("Achievements", content + "</table>\n");
}

std::string Pages::invitations(const std::string& accountId, const std::string& token,
                               const std::string& notice) {
  // Each link on the page carries the token again, since the server keeps no session between
  // requests. The links stop working when the token expires.
  const std::string link = "t=" + urlEncode(token);
  std::string content;
  if (!notice.empty()) content += "<p class=\"notice\">" + htmlEscape(notice) + "</p>\n";
  content += "<h2>Received</h2>\n<ul>\n";
  for (const Invitation& invitation : service_.invitationsFor(accountId)) {
    const std::string answer =
        "/invitations/answer?" + link + "&amp;invitation=" + std::to_string(invitation.id);
    content += "<li>" + htmlEscape(invitation.from.name) + " <a href=\"" + answer +
               "&amp;accept=1\">Accept</a> <a href=\"" + answer +
               "&amp;accept=0\">Decline</a></li>\n";
  }
  content += "</ul>\n<h2>Online now</h2>\n<ul>\n";
  for (const Account& player : service_.onlinePlayersAnywhere()) {
    // Leaves out the viewer, who would otherwise be offered an invitation to themselves.
    if (player.id == accountId) continue;
    content += "<li>" + htmlEscape(player.name) + " <a href=\"/invitations/invite?" + link +
               "&amp;to=" + urlEncode(player.id) + "\">Invite</a></li>\n";
  }
  return document("Invitations", content + "</ul>\n");
}

}  // namespace selvo::playd
