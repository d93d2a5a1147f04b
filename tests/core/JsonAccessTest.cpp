/*
 * Checks the JSON readers for int, 64-bit and text members against one table of records. Each
 * table row states what all three readers should give for the same input, and a single
 * parameterized test runs once per row. Members are stored under one fixed key, so rows differ
 * only in the member's value or in the kind of record around it.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "core/util/JsonAccess.h"

namespace {

constexpr const char* kKey = "n";
// Neither fallback occurs as a value in the table, so a reader that returns one has certainly
// rejected its input.
constexpr int kIntFallback = -7;
constexpr int64_t kInt64Fallback = -77;

// What each checked accessor reads from one record; nullopt for the int readers means
// the fallback.
struct AccessCase {
  const char* name;
  Json::Value record;
  std::optional<int> asInt;
  std::optional<int64_t> asInt64;
  std::optional<std::string> asString;
};

// GoogleTest finds this function through the type's namespace and uses it to describe a failing
// row. The empty indentation keeps the record on one line.
void PrintTo(const AccessCase& c, std::ostream* out) {
  Json::StreamWriterBuilder compact;
  compact["indentation"] = "";
  *out << c.name << ": " << Json::writeString(compact, c.record);
}

Json::Value withMember(const Json::Value& member) {
  Json::Value record(Json::objectValue);
  record[kKey] = member;
  return record;
}

Json::Value array(const Json::Value& element) {
  Json::Value list(Json::arrayValue);
  list.append(element);
  return list;
}

const Json::Value kEmptyObject(Json::objectValue);
// The shift is done in 64 bits because 1 << 31 does not fit in a 32-bit int.
constexpr int64_t kTwoTo31 = int64_t{1} << 31;

// An absent or null member reads as empty text, but a record that is not an object gives no text
// at all. Numbers must be whole and in range: 5.0 reads as 5, while 5.5, true and the text "5" are
// refused. 2147483648 is one too large for int yet fine for 64 bits, and 2 to the power 63 is one
// too large for both.
const AccessCase kCases[] = {
    {"Absent", kEmptyObject, std::nullopt, std::nullopt, ""},
    {"Null", withMember(Json::Value()), std::nullopt, std::nullopt, ""},
    {"NumberAsText", withMember("5"), std::nullopt, std::nullopt, "5"},
    {"Fraction", withMember(5.5), std::nullopt, std::nullopt, std::nullopt},
    {"WholeReal", withMember(5.0), 5, 5, std::nullopt},
    {"Five", withMember(5), 5, 5, std::nullopt},
    {"IntMax", withMember(INT_MAX), INT_MAX, INT_MAX, std::nullopt},
    {"IntMin", withMember(INT_MIN), INT_MIN, INT_MIN, std::nullopt},
    {"TwoTo31", withMember(Json::Int64{kTwoTo31}), std::nullopt, kTwoTo31, std::nullopt},
    {"BelowIntMin", withMember(Json::Int64{-kTwoTo31 - 1}), std::nullopt, -kTwoTo31 - 1,
     std::nullopt},
    {"Int64Max", withMember(Json::Int64{INT64_MAX}), std::nullopt, INT64_MAX, std::nullopt},
    {"TwoTo63Unsigned", withMember(Json::UInt64{1} << 63), std::nullopt, std::nullopt,
     std::nullopt},
    {"Flag", withMember(true), std::nullopt, std::nullopt, std::nullopt},
    {"Array", withMember(array(5)), std::nullopt, std::nullopt, std::nullopt},
    {"Object", withMember(withMember(5)), std::nullopt, std::nullopt, std::nullopt},
    {"RecordIsNull", Json::Value(), std::nullopt, std::nullopt, std::nullopt},
    {"RecordIsANumber", Json::Value(5), std::nullopt, std::nullopt, std::nullopt},
    {"RecordIsText", Json::Value("n"), std::nullopt, std::nullopt, std::nullopt},
    {"RecordIsAnArray", array(withMember(5)), std::nullopt, std::nullopt, std::nullopt},
};

class JsonAccessTest : public ::testing::TestWithParam<AccessCase> {};

// JsonCpp throws when an unchecked asInt() meets text or an out-of-range number; the
// accessors must answer with the fallback instead.
TEST_P(JsonAccessTest, CheckedAccessorsFollowTheirContract) {
  const AccessCase& c = GetParam();
  EXPECT_EQ(json::getInt(c.record, kKey, kIntFallback), c.asInt.value_or(kIntFallback));
  EXPECT_EQ(json::getInt64(c.record, kKey, kInt64Fallback), c.asInt64.value_or(kInt64Fallback));
  // Compares optionals, so an empty text and a missing one count as different results.
  EXPECT_EQ(json::getString(c.record, kKey), c.asString);
}

INSTANTIATE_TEST_SUITE_P(Members, JsonAccessTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AccessCase>& c) {
                           // The row name becomes part of the test name, so it must be unique and
                           // made of letters and digits, without spaces.
                           return std::string(c.param.name);
                         });

}  // namespace
