/*
 * Codes three bytes as four characters and back, with a short last group handled apart in both
 * directions. The encoder indexes kAlphabet and the decoder inverts it through sextetOf, so the
 * two must keep the same order.
 */
#include "save/Base64.h"

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, or -1.
int sextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string base64_encode(const unsigned char* bytes, unsigned int len) {
  std::string out;
  if (!bytes || len == 0) return out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((static_cast<size_t>(len) + 2) / 3 * 4);
  unsigned int i = 0;
  for (; i + 2 < len; i += 3) {
    const uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += kAlphabet[group & 63];
  }
  // One or two bytes remain, with zero bits filling the group. The single byte 77 gives sextets 19
  // and 16, so "TQ==".
  if (i < len) {
    const bool two = i + 1 < len;
    const uint32_t group = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += two ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string base64_decode(const std::string& text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t group = 0;
  int count = 0;
  for (char c : text) {
    const int sextet = sextetOf(c);
    if (sextet < 0) break;  // "=" and every other stranger end the data
    group = (group << 6) | static_cast<uint32_t>(sextet);
    if (++count == 4) {
      out += static_cast<char>((group >> 16) & 0xFF);
      out += static_cast<char>((group >> 8) & 0xFF);
      out += static_cast<char>(group & 0xFF);
      group = 0;
      count = 0;
    }
  }
  if (count == 2) {
    // Two characters carry 12 bits, of which the low four are filler: "TQ" is 1232, and 1232 >> 4
    // is 77.
    out += static_cast<char>((group >> 4) & 0xFF);
  } else if (count == 3) {
    // Three carry 18 bits, two of them filler.
    out += static_cast<char>((group >> 10) & 0xFF);
    out += static_cast<char>((group >> 2) & 0xFF);
  }
  return out;
}
