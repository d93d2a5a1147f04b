#include "services/protocol/SendRequest.h"

#include <charconv>
#include <utility>

#include "services/protocol/Limits.h"
#include "services/protocol/Messages.h"

namespace selvo::protocol {

namespace {

bool isShortEscape(char c) {
  switch (c) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't': return true;
    default: return false;
  }
}

// A cursor over the body that gives up (returns false) at the first thing it does not
// know for certain.
class FlatObjectScanner {
 public:
  explicit FlatObjectScanner(std::string_view text) : text_(text) {}

  void skipSpace() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool take(char c) {
    skipSpace();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool peek(char c) {
    skipSpace();
    return at_ < text_.size() && text_[at_] == c;
  }
  bool atEnd() {
    skipSpace();
    return at_ == text_.size();
  }

  // A string of plain characters and the escapes \" \\ \/ \b \f \n \r \t, quotes
  // included. Control characters and \u escapes are left to the full parser.
  bool string(std::string_view& out) {
    skipSpace();
    if (at_ >= text_.size() || text_[at_] != '"') return false;
    const std::size_t start = at_++;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        out = text_.substr(start, at_ - start);
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (at_ + 1 >= text_.size() || !isShortEscape(text_[at_ + 1])) return false;
        ++at_;
      }
      ++at_;
    }
    return false;
  }

  bool boolean(bool& out) {
    skipSpace();
    for (const auto& [word, value] :
         {std::pair{std::string_view("true"), true}, std::pair{std::string_view("false"), false}}) {
      if (text_.compare(at_, word.size(), word) == 0) {
        at_ += word.size();
        out = value;
        return true;
      }
    }
    return false;
  }

  // A JSON integer without leading zeros that fits 64 bits, ending where a value ends.
  bool integer(std::int64_t& out) {
    skipSpace();
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const std::size_t digits = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    if (at_ == digits || (text_[digits] == '0' && at_ - digits > 1)) return false;
    if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
      return false;
    const char* first = text_.data() + start;
    const std::from_chars_result read = std::from_chars(first, text_.data() + at_, out);
    return read.ec == std::errc() && read.ptr == text_.data() + at_;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// A key's JSON string without its quotes; keys with escapes are not ours to read here.
bool plainKey(std::string_view quoted, std::string_view& key) {
  key = quoted.substr(1, quoted.size() - 2);
  return key.find('\\') == std::string_view::npos;
}

}  // namespace

std::optional<SendRequest> readSendRequest(std::string_view body) {
  FlatObjectScanner scan(body);
  if (!scan.take('{')) return std::nullopt;
  SendRequest request;
  bool sawOp = false;
  bool sawText = false;
  std::string_view seen[8];
  std::size_t keys = 0;
  bool first = true;
  while (!scan.take('}')) {
    if (!first && !scan.take(',')) return std::nullopt;
    first = false;
    std::string_view quoted, key;
    if (!scan.string(quoted) || !plainKey(quoted, key) || !scan.take(':')) return std::nullopt;
    // A repeated key is refused by the strict parser; so it must not pass here.
    if (keys == std::size(seen)) return std::nullopt;
    for (std::size_t i = 0; i < keys; ++i)
      if (seen[i] == key) return std::nullopt;
    seen[keys++] = key;
    std::string_view text;
    bool flag = false;
    std::int64_t number = 0;
    if (scan.peek('"')) {
      if (!scan.string(text)) return std::nullopt;
      if (key == "op") {
        if (text.substr(1, text.size() - 2) != op::kSend) return std::nullopt;
        sawOp = true;
      } else if (key == "text") {
        request.textJson = text;
        sawText = true;
      } else if (key == "id" || key == "reliable") {
        return std::nullopt;
      }
    } else if (scan.boolean(flag)) {
      if (key == "reliable") {
        request.reliable = flag;
      } else if (key == "op" || key == "text" || key == "id") {
        return std::nullopt;
      }
    } else if (scan.integer(number)) {
      if (key == "id")
        request.id = number;
      else if (key == "op" || key == "text" || key == "reliable")
        return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (!scan.atEnd() || !sawOp || !sawText) return std::nullopt;
  // Escapes make the JSON string longer than its text: over the cap here, the full
  // parser decides.
  if (request.textJson.size() - 2 > kRoomMessageCap) return std::nullopt;
  return request;
}

}  // namespace selvo::protocol
