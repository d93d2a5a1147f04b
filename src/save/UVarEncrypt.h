// Named values of the running game held so that neither names nor values sit in
// memory as plain text or plain numbers: both are kept base64-encoded and decoded only
// when read. Numbers are kept as their decimal text, so a value stored as 32-bit can be
// read as 64-bit and the reverse. Nothing is persisted; a missing name reads as empty
// text, 0 or the caller's default. Main thread only.
#pragma once

#include <map>
#include <string>

class UVarEncrypt {
 public:
  UVarEncrypt() = default;
  virtual ~UVarEncrypt() = default;

  // Stores the first `len` bytes of `data` under `name`, replacing any earlier value.
  void SetVar(const char* name, const char* data, int len);
  std::string GetVar(const char* name) const;

  void SetVarString(const char* name, const char* text);
  std::string GetVarString(const char* name) const;
  // `def` when the stored text is empty or missing.
  std::string GetVarString(const char* name, const char* def) const;

  void SetVarInt32(const char* name, int v);
  // Converted like atoi: the leading decimal number, 0 when there is none.
  int GetVarInt32(const char* name) const;
  int GetVarInt32(const char* name, int def) const;

  void SetVarInt64(const char* name, long long v);
  long long GetVarInt64(const char* name) const;
  long long GetVarInt64(const char* name, long long def) const;

 private:
  // Encoded name -> encoded value.
  std::map<std::string, std::string> vars_;
};
