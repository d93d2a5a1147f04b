/*
 * Turns in-memory text tables into XML property lists and hands each finished document to the
 * AssetWriter. generateStrings drives the run: writeTables pairs the shared key list with each
 * table's texts by index, while addPanel numbers the paragraphs of the terms panels. Both build
 * ordered key and text pairs, which propertyList serializes through xmlEscaped.
 */
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/common/AssetWriter.h"
#include "tools/assetgen/common/Generators.h"
#include "tools/assetgen/strings/AgreeTerms.h"
#include "tools/assetgen/strings/StringTables.h"

namespace assetgen {

// Position is the contract: entry i names texts[i] in each table, so reordering, inserting or
// removing a key needs the same change in the tables. Too few names would still compile, leaving
// null pointers that cannot become string keys.
const std::array<const char*, kStringIdCount> kStringIds = {"appname",
                                                            "quitMessage",
                                                            "gamegiveup",
                                                            "gameretry",
                                                            "pausegametimeerror",
                                                            "reviewpop",
                                                            "playerme",
                                                            "pingerror",
                                                            "playgameerror",
                                                            "oppout",
                                                            "roomdisconnected",
                                                            "gameprotocolversionerror",
                                                            "progressreaderror",
                                                            "progresssaveerror",
                                                            "continuegives",
                                                            "totalscore"};

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Works in one pass over the input, so the ampersands it inserts are not escaped again: "a<b&c"
// becomes "a&lt;b&amp;c". Text that is already escaped would be escaped twice. Quotes stay as they
// are, which is valid in element content but not in every attribute value.
std::string xmlEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// A property list whose root dictionary holds the entries in the given order.
std::string propertyList(const Entries& entries) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, text] : entries) {
    out += "\t<key>" + xmlEscaped(key) + "</key>\n";
    out += "\t<string>" + xmlEscaped(text) + "</string>\n";
  }
  out += "</dict>\n</plist>\n";
  return out;
}

void writeTables(AssetWriter& out, const std::vector<StringTable>& tables) {
  for (const StringTable& table : tables) {
    Entries entries;
    for (int i = 0; i < kStringIdCount; ++i) entries.emplace_back(kStringIds[i], table.texts[i]);
    out.file(table.file, propertyList(entries));
  }
}

// Numbering continues from firstNumber: a panel starting at 5 with two paragraphs yields
// agree_cotent_5 and agree_cotent_6. Entries are appended without a duplicate check, so panels
// sharing a list need separate number ranges.
void addPanel(Entries& entries, const TermsPanel& panel) {
  int number = panel.firstNumber;
  for (const char* paragraph : panel.paragraphs) {
    entries.emplace_back("agree_cotent_" + std::to_string(number++), paragraph);
  }
}

}  // namespace

void generateStrings(AssetWriter& out) {
  writeTables(out, europeanStringTables());
  writeTables(out, asianStringTables());
  // Both panels go into one list, and so one dictionary, with the service paragraphs first.
  Entries terms;
  addPanel(terms, serviceTerms());
  addPanel(terms, privacyTerms());
  out.file("raw/agree_k.xml", propertyList(terms));
}

}  // namespace assetgen
