// Free helpers shared by the whole game: its own pseudo-random generator (a fixed,
// portable sequence, so a seed replays the same layouts and items everywhere), a few
// text functions, and whole-file reading and writing in the engine's writable folder.
// Only the random generator keeps state; it belongs to the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvutils {

// Seeds from the wall clock in whole seconds (low 32 bits), or from the seed fixed with
// fixClockSeed; returns the seed used.
uint32_t srand();
// Headless runs and tests replay the same game: srand() then always uses this seed,
// until useClockSeed() brings the clock back.
void fixClockSeed(uint32_t seed);
void useClockSeed();
void srand(uint32_t seed);
uint32_t rand();

// Replaces every `from` by `to`, left to right, never searching inserted text again.
// An empty or null `from` changes nothing.
void ReplaceString(std::string& text, const char* from, const char* to);
// Equal length and equal ignoring ASCII letter case.
bool iequals(const std::string& a, const std::string& b);
// ASCII capitals to lower case, in place; other bytes stay.
void xstrlor(char* text);

// Room `clarify_number` needs: sign, 19 digits, 6 separators and the terminating zero.
constexpr int kClarifyNumberSize = 27;
// Decimal text of `value` with "," between groups of three digits; returns `out`.
char* clarify_number(long long value, char* out);

// The non-empty pieces of `text` between any of the `delimiters`; `text` is overwritten.
std::vector<std::string> split(char* text, const char* delimiters);
// Appends the pieces between single `delimiter`s as a line reader gives them: adjacent
// delimiters give an empty piece, a delimiter at the very end gives no last piece.
void parse(std::vector<std::string>& out, const std::string& text, char delimiter);

// Files in the writable folder. `name` must be a plain file name: absolute names, names
// with a "/" and "." or ".." are refused, so no caller can reach outside that folder.
// Replaces the file atomically; false when it cannot be written (the old file stays).
bool saveFile(const char* name, const void* data, int len);
// The whole file in a new buffer the caller frees with delete[]; its size in `*len`.
// Null when the file is missing, empty or unreadable, or `mode` is not a read mode.
unsigned char* loadFile(const char* name, const char* mode, unsigned long* len);
// True when the full path names a file that can be opened for reading.
bool bExistFile(const char* path);

}  // namespace kvutils
