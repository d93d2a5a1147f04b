/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. utf8ToUtf16 reads with
 * decodeOne and writes one unit or a surrogate pair; utf16ToUtf8 joins pairs and writes with
 * appendUtf8. Malformed input never fails in either direction: it becomes U+FFFD and conversion
 * goes on.
 */
#include "host/jni/Utf16.h"

namespace host {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the code point starting at `at` and moves past it; one bad byte at a time is
// consumed, so decoding resynchronises on the next lead byte.
char32_t decodeOne(const std::string& text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    // `smallest` is the lowest value that needs this many bytes; it exposes overlong forms later.
    length = 1, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 2, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 3, value = lead & 0x07, smallest = 0x10000;
  } else {
    return kReplacement;
  }
  size_t next = at;
  for (int i = 0; i < length; ++i, ++next) {
    // `at` still stands just after the lead here, so E2 82 41 gives two replacements and then "A".
    if (next >= text.size() || !isContinuation(static_cast<unsigned char>(text[next])))
      return kReplacement;
    // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
  }
  // The sequence is complete, so all of it is consumed even if its value is refused below: C0 80
  // gives a single replacement.
  at = next;
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return kReplacement;
  return value;
}

void appendUtf8(std::string& out, char32_t value) {
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string utf8ToUtf16(const std::string& text) {
  std::u16string out;
  // Enough for any input, since no byte yields more than one unit.
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const char32_t value = decodeOne(text, at);
    if (value < 0x10000) {
      out += static_cast<char16_t>(value);
    } else {
      // U+1F600 leaves the offset 0xF600: the upper bits 0x3D give D83D, the lower ten 0x200 give
      // DE00.
      const char32_t offset = value - 0x10000;
      out += static_cast<char16_t>(0xD800 + (offset >> 10));
      out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
  }
  return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (isHighSurrogate(unit) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
      const char32_t high = unit - 0xD800;
      // Steps over the second half so the loop does not read it again.
      const char32_t low = text[++at] - 0xDC00;
      appendUtf8(out, 0x10000 + (high << 10) + low);
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      // Half a pair has no valid UTF-8 form.
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace host
