/*
 * Converts stage records to the text of the stage file and back. In the text a record is an id, a
 * block count and a code, column and row for each block, with a field separator after every number
 * and a record separator at the end. Decoding splits the text into records, then each record into
 * fields, and checks the number of fields against the count before reading any block. Whether the
 * values make a valid stage is not judged here.
 */
#include "tools/assetgen/stages/StageFile.h"

#include <cstdlib>

namespace assetgen::stages {

namespace {

using selvo::stagefile::kFieldSeparator;
using selvo::stagefile::kRecordSeparator;

// Keeps empty parts, so n separators give n + 1 parts and an empty text gives one empty part. The
// field count in decodeRecord relies on this.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n";
  const std::string::size_type first = text.find_first_not_of(space);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Accepts digits with an optional leading minus and white space around them; a plus sign is
// refused. The limit of six characters, minus included, keeps the number well inside the range of
// int, so atoi cannot overflow. On failure value is left as it was.
bool readInt(const std::string& field, int& value) {
  const std::string text = trimmed(field);
  if (text.empty() || text.size() > 6) return false;
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    const bool sign = i == 0 && text[i] == '-';
    if (!sign && (text[i] < '0' || text[i] > '9')) return false;
  }
  if (text == "-") return false;
  value = std::atoi(text.c_str());
  return true;
}

std::string recordName(std::size_t index) { return "stage " + std::to_string(index + 1); }

bool decodeRecord(const std::string& text, std::size_t index, StageRecord& record,
                  std::string& errors) {
  const std::vector<std::string> fields = split(text, kFieldSeparator);
  int count = 0;
  if (fields.size() < 2 || !readInt(fields[0], record.id) || !readInt(fields[1], count) ||
      count < 0) {
    errors += recordName(index) + ": no readable id and count\n";
    return false;
  }
  // The record ends with a separator: one empty field after the last triple.
  const std::size_t expected = 2 + 3 * static_cast<std::size_t>(count) + 1;
  if (fields.size() != expected || !trimmed(fields.back()).empty()) {
    errors += recordName(index) + ": count " + std::to_string(count) + " but " +
              std::to_string(fields.size()) + " fields\n";
    return false;
  }
  for (int i = 0; i < count; ++i) {
    StageBlock block;
    const std::size_t at = 2 + 3 * static_cast<std::size_t>(i);
    if (!readInt(fields[at], block.code) || !readInt(fields[at + 1], block.column) ||
        !readInt(fields[at + 2], block.row)) {
      errors += recordName(index) + ": block " + std::to_string(i + 1) + " is not three integers\n";
      return false;
    }
    record.blocks.push_back(block);
  }
  return true;
}

}  // namespace

std::string encodeStageFile(const std::vector<StageRecord>& stages) {
  std::string text;
  for (const StageRecord& stage : stages) {
    text += std::to_string(stage.id) + kFieldSeparator + std::to_string(stage.blocks.size()) +
            kFieldSeparator;
    for (const StageBlock& block : stage.blocks)
      text += std::to_string(block.code) + kFieldSeparator + std::to_string(block.column) +
              kFieldSeparator + std::to_string(block.row) + kFieldSeparator;
    text += kRecordSeparator;
    // The line break ends up in front of the next record's id when the file is split again, where
    // readInt trims it off.
    text += '\n';
  }
  return text;
}

bool decodeStageFile(const std::string& bytes, std::vector<StageRecord>& stages,
                     std::string& errors) {
  stages.clear();
  if (bytes.find('"') != std::string::npos) errors += "the file holds double quotes\n";
  std::vector<std::string> records = split(bytes, kRecordSeparator);
  // The comma after the last record leaves only white space behind it.
  if (!records.empty() && trimmed(records.back()).empty()) records.pop_back();
  // Carries the double quote problem into the result. Text already in errors on entry also makes
  // the result false.
  bool ok = errors.empty();
  for (std::size_t i = 0; i < records.size(); ++i) {
    StageRecord record;
    if (decodeRecord(records[i], i, record, errors)) {
      stages.push_back(record);
    } else {
      ok = false;
      // An empty record holds the place of an unreadable one, so positions in stages still match
      // those in the file. Blocks read before the failure are thrown away.
      stages.push_back(StageRecord());
    }
  }
  return ok;
}

}  // namespace assetgen::stages
