#include "engine/platform/PlistReader.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace engine {

namespace {

using tinyxml2::XMLElement;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string trimmed(const char* text) {
  std::string s = text ? text : "";
  size_t begin = 0;
  while (begin < s.size() && isSpace(s[begin])) ++begin;
  size_t end = s.size();
  while (end > begin && isSpace(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

// Children other than elements may only be whitespace or comments.
bool hasStrayText(const XMLElement* container) {
  for (auto* node = container->FirstChild(); node; node = node->NextSibling()) {
    if (auto* text = node->ToText()) {
      if (!trimmed(text->Value()).empty()) return true;
    }
  }
  return false;
}

bool parseInteger(const char* text, Value& out) {
  const std::string s = trimmed(text);
  if (s.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (end != s.c_str() + s.size()) return false;
  // strtoll saturates on overflow, which is the clamping we want.
  if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) v = std::numeric_limits<int>::min();
  out = Value(static_cast<int>(v));
  return true;
}

bool parseReal(const char* text, Value& out) {
  const std::string s = trimmed(text);
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return false;
  out = Value(v);
  return true;
}

bool parseValue(const XMLElement* element, Value& out);

bool parseDict(const XMLElement* element, ValueMap& out) {
  if (hasStrayText(element)) return false;
  for (auto* key = element->FirstChildElement(); key; key = key->NextSiblingElement()) {
    if (std::strcmp(key->Name(), "key") != 0 || key->FirstChildElement()) return false;
    const XMLElement* valueElement = key->NextSiblingElement();
    if (!valueElement) return false;
    Value value;
    if (!parseValue(valueElement, value)) return false;
    // A key repeated in the file keeps its first value.
    out.emplace(key->GetText() ? key->GetText() : "", std::move(value));
    key = valueElement;
  }
  return true;
}

bool parseArray(const XMLElement* element, ValueVector& out) {
  if (hasStrayText(element)) return false;
  for (auto* item = element->FirstChildElement(); item; item = item->NextSiblingElement()) {
    Value value;
    if (!parseValue(item, value)) return false;
    out.push_back(std::move(value));
  }
  return true;
}

bool isLeaf(const XMLElement* element) { return element->FirstChildElement() == nullptr; }

bool parseValue(const XMLElement* element, Value& out) {
  const char* name = element->Name();
  if (std::strcmp(name, "dict") == 0) {
    ValueMap map;
    if (!parseDict(element, map)) return false;
    out = Value(std::move(map));
    return true;
  }
  if (std::strcmp(name, "array") == 0) {
    ValueVector vector;
    if (!parseArray(element, vector)) return false;
    out = Value(std::move(vector));
    return true;
  }
  if (!isLeaf(element)) return false;
  const char* text = element->GetText();
  if (std::strcmp(name, "string") == 0) {
    out = Value(std::string(text ? text : ""));
    return true;
  }
  if (std::strcmp(name, "integer") == 0) return parseInteger(text, out);
  if (std::strcmp(name, "real") == 0) return parseReal(text, out);
  if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
    if (!trimmed(text).empty()) return false;
    out = Value(name[0] == 't');
    return true;
  }
  if (std::strcmp(name, "data") == 0) {
    // Base64 is often wrapped over several lines; keep the characters only.
    std::string compact;
    for (const char* p = text; p && *p; ++p) {
      if (!isSpace(*p)) compact += *p;
    }
    out = Value(std::move(compact));
    return true;
  }
  if (std::strcmp(name, "date") == 0) {
    out = Value(trimmed(text));
    return true;
  }
  return false;
}

}  // namespace

ValueMap PlistReader::parse(const char* data, size_t size) {
  if (!data || size == 0) return {};
  tinyxml2::XMLDocument doc;
  if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS) return {};
  const XMLElement* root = doc.RootElement();
  if (!root) return {};
  if (std::strcmp(root->Name(), "plist") == 0) {
    if (hasStrayText(root)) return {};
    const XMLElement* dict = root->FirstChildElement();
    if (!dict || dict->NextSiblingElement()) return {};
    root = dict;
  }
  if (std::strcmp(root->Name(), "dict") != 0) return {};
  ValueMap map;
  if (!parseDict(root, map)) return {};
  return map;
}

}  // namespace engine
