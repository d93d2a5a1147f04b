/*
 * Picks one XML file from the start of a language code and copies its entries into a map that
 * get() reads. load() chooses the file through fileForLanguage(), which walks a table in order
 * until a prefix matches. The map is made before the file is looked up, so a missing file still
 * counts as loaded and every lookup then gives empty text.
 */
#include "core/StringTable.h"

#include <strings.h>

#include "engine/platform/FileUtils.h"

namespace selvo {

namespace {

struct LanguageFile {
  const char* prefix;
  size_t length;
  const char* file;
};

const LanguageFile kChineseFiles[] = {
    {"zh_CN", 5, "raw/string_zh_cn.xml"}, {"zh_TW", 5, "raw/string_zh.xml"},
    {"zh_HK", 5, "raw/string_zh.xml"},    {"zh-hant", 7, "raw/string_zh.xml"},
    {"zh-hk", 5, "raw/string_zh.xml"},    {"zh-hans", 7, "raw/string_zh_cn.xml"},
};

// Two letters decide here, so "pt_BR" and "pt_PT" share a file; "in" and "id" lead to the same
// one.
const LanguageFile kLanguageFiles[] = {
    {"ko", 2, "raw/string_k.xml"},  {"ja", 2, "raw/string_j.xml"},  {"es", 2, "raw/string_es.xml"},
    {"ru", 2, "raw/string_ru.xml"}, {"pt", 2, "raw/string_pt.xml"}, {"de", 2, "raw/string_de.xml"},
    {"fr", 2, "raw/string_fr.xml"}, {"it", 2, "raw/string_it.xml"}, {"th", 2, "raw/string_th.xml"},
    {"in", 2, "raw/string_in.xml"}, {"id", 2, "raw/string_in.xml"}, {"vi", 2, "raw/string_vi.xml"},
    {"hi", 2, "raw/string_hi.xml"}, {"tr", 2, "raw/string_tr.xml"},
};

constexpr const char* kDefaultFile = "raw/string_e.xml";
constexpr const char* kDefaultChineseFile = "raw/string_zh_cn.xml";

bool startsWith(const std::string& text, const char* prefix, size_t length) {
  return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

}  // namespace

const char* StringTable::fileForLanguage(const std::string& language) {
  // "zh-Hant-TW" passes the first rows until its first seven characters match "zh-hant", giving
  // "raw/string_zh.xml"; plain "zh" matches no row and takes the default Chinese file.
  if (startsWith(language, "zh", 2)) {
    for (const LanguageFile& f : kChineseFiles)
      if (startsWith(language, f.prefix, f.length)) return f.file;
    return kDefaultChineseFile;
  }
  for (const LanguageFile& f : kLanguageFiles)
    if (startsWith(language, f.prefix, f.length)) return f.file;
  return kDefaultFile;
}

bool StringTable::load(const std::string& language) {
  if (m_table) return true;
  m_table = std::make_unique<engine::ValueMap>();
  engine::FileUtils* files = engine::FileUtils::getInstance();
  const std::string path = files->fullPathForFilename(fileForLanguage(language));
  if (path.empty()) return true;
  for (const auto& [id, text] : files->getValueMapFromFile(path)) m_table->emplace(id, text);
  return true;
}

std::string StringTable::get(const char* id) const {
  if (!m_table || !id) return {};
  const auto it = m_table->find(id);
  return it == m_table->end() ? std::string() : it->second.asString();
}

}  // namespace selvo
