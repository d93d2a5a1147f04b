/*
 * Turns a ValueMap into property list text in two stages: write builds a tinyxml2 document, then
 * prints it. makeDict and makeElement call each other to descend through nested maps and vectors,
 * and a null pointer from makeElement means the value has no element. Elements belong to the
 * XMLDocument that creates them, so the raw pointers are never deleted here and must not outlive
 * it.
 */
#include "engine/platform/PlistWriter.h"

#include <tinyxml2.h>

#include <algorithm>
#include <vector>

namespace engine {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// NewUnknown prints its text between "<!" and ">", so the constant starts at DOCTYPE without them.
constexpr const char* kDoctype =
    "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";

XMLElement* textElement(XMLDocument& doc, const char* name, const std::string& text) {
  XMLElement* element = doc.NewElement(name);
  element->SetText(text.c_str());
  return element;
}

// Property lists have no null; a null value makes no element and its key is left out.
XMLElement* makeElement(XMLDocument& doc, const Value& value);

XMLElement* makeDict(XMLDocument& doc, const ValueMap& map) {
  // Sorts pointers so that no Value is copied; they hold because the map is not changed meanwhile.
  // Order is by character, so "item10" comes before "item2".
  std::vector<const ValueMap::value_type*> entries;
  entries.reserve(map.size());
  for (const auto& entry : map) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  XMLElement* dict = doc.NewElement("dict");
  for (const auto* entry : entries) {
    // The value is made before its key: a key written for a null value would have no partner and
    // upset the key/value pairing.
    XMLElement* value = makeElement(doc, entry->second);
    if (!value) continue;
    dict->InsertEndChild(textElement(doc, "key", entry->first));
    dict->InsertEndChild(value);
  }
  return dict;
}

XMLElement* makeElement(XMLDocument& doc, const Value& value) {
  switch (value.getType()) {
    case Value::Type::BOOLEAN: return doc.NewElement(value.asBool() ? "true" : "false");
    case Value::Type::INTEGER: {
      XMLElement* element = doc.NewElement("integer");
      element->SetText(value.asInt());
      return element;
    }
    case Value::Type::DOUBLE: {
      XMLElement* element = doc.NewElement("real");
      element->SetText(value.asDouble());
      return element;
    }
    case Value::Type::STRING: return textElement(doc, "string", value.asString());
    case Value::Type::VECTOR: {
      XMLElement* array = doc.NewElement("array");
      for (const Value& item : value.asValueVector()) {
        // A null item is dropped and later ones move up: [1, null, 2] is written as two items,
        // with 2 at index 1.
        if (XMLElement* element = makeElement(doc, item)) array->InsertEndChild(element);
      }
      return array;
    }
    case Value::Type::MAP: return makeDict(doc, value.asValueMap());
    case Value::Type::NONE: return nullptr;
  }
  return nullptr;
}

}  // namespace

std::string PlistWriter::write(const ValueMap& map) {
  XMLDocument doc;
  doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
  doc.InsertEndChild(doc.NewUnknown(kDoctype));
  XMLElement* plist = doc.NewElement("plist");
  plist->SetAttribute("version", "1.0");
  plist->InsertEndChild(makeDict(doc, map));
  doc.InsertEndChild(plist);
  tinyxml2::XMLPrinter printer;
  doc.Print(&printer);
  // CStrSize counts the terminating zero, so five characters report 6 and the string takes 5.
  return std::string(printer.CStr(), printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
}

}  // namespace engine
