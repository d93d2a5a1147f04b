/*
 * Funnels every typed setter through SetVar and every getter through GetVar, the two places where
 * names and values are encoded and decoded. Numbers become decimal text on the way in and are
 * parsed on the way out. The map is keyed by the encoded name, so storing and looking up must both
 * use encodeName.
 */
#include "save/UVarEncrypt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "save/Base64.h"

namespace {

std::string encode(const char* bytes, size_t len) {
  return base64_encode(reinterpret_cast<const unsigned char*>(bytes),
                       static_cast<unsigned int>(len));
}

std::string encodeName(const char* name) { return encode(name, std::strlen(name)); }

// atoi's own conversion on this platform (strtol cut to int), without its undefined
// behaviour for texts beyond the int range.
int toInt32(const std::string& text) {
  // Where long has 64 bits, "4294967297" is cut to 1.
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

long long toInt64(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

void UVarEncrypt::SetVar(const char* name, const char* data, int len) {
  if (!name) return;
  // Null data or a length of 0 or less stores an empty value, which then reads just like a missing
  // name.
  const size_t length = (data && len > 0) ? static_cast<size_t>(len) : 0;
  vars_[encodeName(name)] = encode(data, length);
}

std::string UVarEncrypt::GetVar(const char* name) const {
  if (!name) return "";
  const auto found = vars_.find(encodeName(name));
  if (found == vars_.end()) return "";
  return base64_decode(found->second);
}

void UVarEncrypt::SetVarString(const char* name, const char* text) {
  SetVar(name, text, text ? static_cast<int>(std::strlen(text)) : 0);
}

std::string UVarEncrypt::GetVarString(const char* name) const { return GetVar(name); }

std::string UVarEncrypt::GetVarString(const char* name, const char* def) const {
  std::string value = GetVar(name);
  if (value.empty()) return def ? def : "";
  return value;
}

void UVarEncrypt::SetVarInt32(const char* name, int v) {
  char text[16];
  // The longest text, "-2147483648", takes 12 bytes with its closing zero.
  const int len = std::snprintf(text, sizeof text, "%d", v);
  SetVar(name, text, len);
}

int UVarEncrypt::GetVarInt32(const char* name) const { return toInt32(GetVar(name)); }

int UVarEncrypt::GetVarInt32(const char* name, int def) const {
  const std::string value = GetVar(name);
  // A stored 0 is the text "0", which is not empty, so it wins over the default.
  return value.empty() ? def : toInt32(value);
}

void UVarEncrypt::SetVarInt64(const char* name, long long v) {
  char text[24];
  // The longest text has 20 characters and a closing zero, which fits the 24 bytes.
  const int len = std::snprintf(text, sizeof text, "%lld", v);
  SetVar(name, text, len);
}

long long UVarEncrypt::GetVarInt64(const char* name) const { return toInt64(GetVar(name)); }

long long UVarEncrypt::GetVarInt64(const char* name, long long def) const {
  const std::string value = GetVar(name);
  return value.empty() ? def : toInt64(value);
}
