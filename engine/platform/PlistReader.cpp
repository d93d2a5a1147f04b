/*
 * Reads XML property lists into value maps in two ways. The strict way parses the whole document
 * and accepts it only if every element fits, descending through parseValue, which calls parseDict
 * and parseArray and is called by them. The lenient way scans the raw text for top-level keys,
 * cuts out each key with its value and runs the same strict code on that piece alone. The text
 * scan therefore only has to find where an entry ends, not judge whether it is valid.
 */
#include "engine/platform/PlistReader.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace engine {

namespace {

using tinyxml2::XMLElement;

// A fixed set that matches white space in XML and does not depend on the locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Takes a null pointer as empty text, which is what GetText gives for an element without text.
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
  // The whole text has to be a number, so "12x" fails. Base 10 makes "010" ten, not eight.
  if (end != s.c_str() + s.size()) return false;
  // strtoll saturates on overflow, which is the clamping we want.
  if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
  // The two limits turn 3000000000 into 2147483647 instead of letting the cast change it.
  if (v < std::numeric_limits<int>::min()) v = std::numeric_limits<int>::min();
  out = Value(static_cast<int>(v));
  return true;
}

bool parseReal(const char* text, Value& out) {
  const std::string s = trimmed(text);
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // "1.5e3" gives 1500, while "1.5 m" leaves a rest and fails.
  if (end != s.c_str() + s.size()) return false;
  out = Value(v);
  return true;
}

bool parseValue(const XMLElement* element, Value& out);

// Expects keys and values in turn. On failure out still holds the entries read so far, so the
// caller must discard it.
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
    // Steps onto the value, and the loop's own step then moves on to the next key.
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

// Sets out only on success. A failure passes up through the enclosing containers and fails the
// whole parse.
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
  // The types below hold plain text, so an element nested inside one is an error, not something to
  // skip.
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
    // The name is one of two by now, so its first letter decides.
    out = Value(name[0] == 't');
    return true;
  }
  if (std::strcmp(name, "data") == 0) {
    // Base64 is often wrapped over several lines; keep the characters only.
    std::string compact;
    for (const char* p = text; p && *p; ++p) {
      if (!isSpace(*p)) compact += *p;
    }
    // The value stays Base64 text; nothing is decoded here.
    out = Value(std::move(compact));
    return true;
  }
  if (std::strcmp(name, "date") == 0) {
    out = Value(trimmed(text));
    return true;
  }
  return false;
}

constexpr const char* kKeyOpen = "<key>";
constexpr const char* kKeyClose = "</key>";

// Keeps a longer name that merely starts with "dict" from being taken for a dict.
bool isNameEnd(char c) { return c == '>' || c == '/' || isSpace(c); }

// The name of the element whose "<" is at `at`, empty when there is none.
std::string elementName(const std::string& text, size_t at) {
  // A closing tag gives an empty name too, because the "/" right after the "<" ends it at once.
  if (at >= text.size() || text[at] != '<') return "";
  size_t end = at + 1;
  while (end < text.size() && !isNameEnd(text[end])) ++end;
  return text.substr(at + 1, end - at - 1);
}

// Just past the close of the container opened at `open`, counting containers of the
// same name inside it; npos when the text ends first.
size_t containerEnd(const std::string& text, size_t open, const std::string& name) {
  const std::string opening = "<" + name;
  const std::string closing = "</" + name + ">";
  constexpr size_t kNone = std::string::npos;
  int depth = 0;
  // The search starts at the container's own tag, so that tag brings depth to 1 and its matching
  // close brings it back to 0.
  size_t pos = open;
  // Each search resumes where the last one stopped, so a long damaged text stays linear.
  size_t nextOpen = text.find(opening, pos);
  size_t nextClose = text.find(closing, pos);
  while (nextClose != kNone) {
    // npos is the largest size_t, so when no opening tag is left this test fails and only closes
    // are handled.
    if (nextOpen < nextClose) {
      const size_t after = nextOpen + opening.size();
      if (after < text.size() && isNameEnd(text[after])) {
        const size_t tagEnd = text.find('>', nextOpen);
        if (tagEnd == kNone) return kNone;
        // A self-closing tag has no close of its own and must not be counted.
        if (text[tagEnd - 1] != '/') ++depth;
        pos = tagEnd + 1;
      } else {
        pos = after;
      }
      nextOpen = text.find(opening, pos);
      // An opening tag that lacks its ">" runs on to the ">" of the next close, which puts pos
      // past that close, so a later one has to be found.
      if (nextClose < pos) nextClose = text.find(closing, pos);
      continue;
    }
    pos = nextClose + closing.size();
    if (--depth <= 0) return pos;
    // nextOpen lies beyond the close just handled and is still valid, so only the close is
    // searched for.
    nextClose = text.find(closing, pos);
  }
  return kNone;
}

// Just past the value element that follows a key ending at `from`; npos when there is
// no complete one.
size_t valueEnd(const std::string& text, size_t from) {
  size_t start = from;
  while (start < text.size() && isSpace(text[start])) ++start;
  const std::string name = elementName(text, start);
  if (name.empty()) return std::string::npos;
  // A key without a value: the entry ends here and the next key is read on its own.
  if (name == "key") return start;
  const size_t tagEnd = text.find('>', start);
  if (tagEnd == std::string::npos) return std::string::npos;
  if (text[tagEnd - 1] == '/') return tagEnd + 1;
  if (name == "dict" || name == "array") return containerEnd(text, start, name);
  // These elements do not nest, so the first close of that name ends the value. The 3 covers "</"
  // and ">": for "string" that makes 9 characters.
  const size_t close = text.find("</" + name + ">", tagEnd);
  return close == std::string::npos ? std::string::npos : close + name.size() + 3;
}

}  // namespace

// Gives an empty map both for a failure and for an empty dict; the overload with a bool result
// tells them apart.
ValueMap PlistReader::parse(const char* data, size_t size) {
  ValueMap map;
  if (!parse(data, size, map)) return {};
  return map;
}

bool PlistReader::parse(const char* data, size_t size, ValueMap& out) {
  out.clear();
  if (!data || size == 0) return false;
  tinyxml2::XMLDocument doc;
  // The size is passed along, so data needs no terminating zero.
  if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS) return false;
  const XMLElement* root = doc.RootElement();
  if (!root) return false;
  if (std::strcmp(root->Name(), "plist") == 0) {
    if (hasStrayText(root)) return false;
    const XMLElement* dict = root->FirstChildElement();
    // A plist must hold exactly one element. A document whose root is the dict itself is accepted
    // as well.
    if (!dict || dict->NextSiblingElement()) return false;
    root = dict;
  }
  if (std::strcmp(root->Name(), "dict") != 0) return false;
  // parseDict may stop halfway, and a caller must not see half a file as its content.
  if (!parseDict(root, out)) {
    out.clear();
    return false;
  }
  return true;
}

ValueMap PlistReader::salvage(const char* data, size_t size) {
  ValueMap map;
  if (!data || size == 0) return map;
  const std::string text(data, size);
  const size_t root = text.find("<dict>");
  if (root == std::string::npos) return map;
  size_t pos = root + std::strlen("<dict>");
  // Each round goes on after the previous value, so keys inside a nested dict are passed over with
  // it and do not end up at the top level.
  while ((pos = text.find(kKeyOpen, pos)) != std::string::npos) {
    const size_t keyClose = text.find(kKeyClose, pos);
    if (keyClose == std::string::npos) break;
    const size_t end = valueEnd(text, keyClose + std::strlen(kKeyClose));
    // The text was cut off inside this value; the entries gathered before it are still returned.
    if (end == std::string::npos) break;
    // Each entry is read on its own, so a bad one costs only itself.
    const std::string entry = "<dict>" + text.substr(pos, end - pos) + "</dict>";
    tinyxml2::XMLDocument doc;
    ValueMap one;
    if (doc.Parse(entry.data(), entry.size()) == tinyxml2::XML_SUCCESS && doc.RootElement() &&
        parseDict(doc.RootElement(), one)) {
      // emplace keeps the first value of a repeated key, as parseDict does within one dict.
      for (auto& [key, value] : one) map.emplace(key, std::move(value));
    }
    pos = end;
  }
  return map;
}

}  // namespace engine
