/*
 * Holds the game's random generator beside text and file helpers that keep no state. Seeding sets
 * two 32-bit words and every rand() moves both on, so one extra call shifts all the numbers after
 * it. Names for saving and loading pass isPlainFileName() before they are joined to the writable
 * folder, and loading also checks the mode and that the file is a regular one.
 */
#include "core/util/kvutils.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <sstream>

#include "engine/platform/FileUtils.h"

namespace kvutils {

namespace {

constexpr uint32_t kSeedMix = 0x49616E42;

// The state seeding with 1 gives, so an unseeded generator still has a known sequence.
uint32_t s_a = 1;
uint32_t s_b = 1 ^ kSeedMix;
bool s_clockSeedFixed = false;
uint32_t s_fixedClockSeed = 0;

bool isPlainFileName(const char* name) {
  if (!name || name[0] == '\0') return false;
  if (std::strchr(name, '/')) return false;
  return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// Writing or updating modes would truncate or create files through a read call.
bool isReadMode(const char* mode) { return mode && mode[0] == 'r' && !std::strchr(mode, '+'); }

bool isRegularFile(FILE* file) {
  struct stat st;
  return fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
}

std::string writablePathOf(const char* name) {
  return engine::FileUtils::getInstance()->getWritablePath() + name;
}

}  // namespace

// Takes effect at the next srand() without an argument; the running sequence is not touched.
void fixClockSeed(uint32_t seed) {
  s_clockSeedFixed = true;
  s_fixedClockSeed = seed;
}

void useClockSeed() { s_clockSeedFixed = false; }

uint32_t srand() {
  const uint32_t seed =
      s_clockSeedFixed ? s_fixedClockSeed : static_cast<uint32_t>(std::time(nullptr));
  srand(seed);
  return seed;
}

void srand(uint32_t seed) {
  s_a = seed;
  s_b = seed ^ kSeedMix;
}

// The arithmetic is unsigned and wraps at 32 bits. The second word adds the new first word, so the
// two steps cannot be swapped: after srand(0) the words are 0 and kSeedMix, the first call returns
// kSeedMix and leaves twice that in s_b.
uint32_t rand() {
  s_a = (s_a >> 2) + (s_a << 2) + s_b;
  s_b = s_a + s_b;
  return s_a;
}

void ReplaceString(std::string& text, const char* from, const char* to) {
  if (!from || from[0] == '\0') return;
  const std::string replacement = to ? to : "";
  const size_t fromLength = std::strlen(from);
  size_t position = 0;
  while ((position = text.find(from, position, fromLength)) != std::string::npos) {
    text.replace(position, fromLength, replacement);
    // Stepping past the inserted text keeps a change of "a" to "aa" from looping forever: "aba"
    // becomes "aabaa" and the search ends.
    position += replacement.size();
  }
}

bool iequals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    // Only ASCII letters fold; the locale must not change what matches.
    const unsigned char lowerX = (x >= 'A' && x <= 'Z') ? x + ('a' - 'A') : x;
    const unsigned char lowerY = (y >= 'A' && y <= 'Z') ? y + ('a' - 'A') : y;
    if (lowerX != lowerY) return false;
  }
  return true;
}

void xstrlor(char* text) {
  if (!text) return;
  for (char* p = text; *p; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + ('a' - 'A'));
  }
}

// Digits are collected lowest first and written back in reverse, with a comma wherever a multiple
// of three digits is still to come: -1234567 gives "-1,234,567".
char* clarify_number(long long value, char* out) {
  if (!out) return out;
  // Unsigned, so the most negative value has an absolute value too.
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  char digits[20];
  int count = 0;
  // Runs at least once, so 0 gives "0" and not an empty text.
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  char* p = out;
  if (value < 0) *p++ = '-';
  for (int i = count - 1; i >= 0; --i) {
    *p++ = digits[i];
    if (i > 0 && i % 3 == 0) *p++ = ',';
  }
  *p = '\0';
  return out;
}

// A piece opens at the first character that is no separator and closes at the next separator or
// the end, so "a,,b" with "," gives "a" and "b". Each separator is overwritten with a zero; null
// delimiters give a non-empty text back as one piece.
std::vector<std::string> split(char* text, const char* delimiters) {
  std::vector<std::string> pieces;
  if (!text) return pieces;
  const char* separators = delimiters ? delimiters : "";
  char* start = nullptr;
  for (char* p = text;; ++p) {
    const bool end = *p == '\0';
    const bool separator = !end && std::strchr(separators, *p) != nullptr;
    if (end || separator) {
      if (start) pieces.emplace_back(start, p - start);
      start = nullptr;
      if (end) break;
      *p = '\0';
    } else if (!start) {
      start = p;
    }
  }
  return pieces;
}

// With "," the text "a,,b," gives "a", "" and "b"; an empty text adds nothing.
void parse(std::vector<std::string>& out, const std::string& text, char delimiter) {
  std::istringstream in(text);
  std::string piece;
  while (std::getline(in, piece, delimiter)) out.push_back(piece);
}

bool saveFile(const char* name, const void* data, int len) {
  // Null data is accepted only with a length of 0, which stands for empty content.
  if (!isPlainFileName(name) || len < 0 || (!data && len > 0)) return false;
  const std::string content(static_cast<const char*>(data), data ? static_cast<size_t>(len) : 0);
  return engine::FileUtils::getInstance()->writeStringToFile(content, writablePathOf(name));
}

// The length is written only on success and counts the bytes actually read, so the caller has to
// test the pointer before using it.
unsigned char* loadFile(const char* name, const char* mode, unsigned long* len) {
  if (!isPlainFileName(name) || !isReadMode(mode)) return nullptr;
  FILE* file = std::fopen(writablePathOf(name).c_str(), mode);
  if (!file) return nullptr;
  unsigned char* buffer = nullptr;
  long size = 0;
  // A folder opens too, and reports a size far beyond anything it holds.
  if (isRegularFile(file) && std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  // Past the cap of every whole-file read it is not a file of ours.
  if (size > 0 && static_cast<unsigned long>(size) > engine::FileUtils::kMaxReadBytes) size = 0;
  if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
    buffer = new (std::nothrow) unsigned char[static_cast<size_t>(size)];
    const size_t read = buffer ? std::fread(buffer, 1, static_cast<size_t>(size), file) : 0;
    if (read == 0) {
      delete[] buffer;
      buffer = nullptr;
    } else if (len) {
      *len = static_cast<unsigned long>(read);
    }
  }
  std::fclose(file);
  return buffer;
}

bool bExistFile(const char* path) {
  if (!path || path[0] == '\0') return false;
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  // A folder can open for reading too on some systems, so opening alone does not prove there is a
  // file.
  const bool regular = isRegularFile(file);
  std::fclose(file);
  return regular;
}

}  // namespace kvutils
