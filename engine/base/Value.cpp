/*
 * Stores a type tag beside one field per kind of value, and converts on request by switching on
 * the tag. Constructors set the tag and its matching field together, and the vector and map live
 * on the heap, owned by the value. Reading a container from a const value never changes it, while
 * the non-const accessors may replace its contents.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

// Shared empties, so the const accessors can return a reference when there is no container.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Casting a double outside the range of int is undefined, so limits are applied first: 3e9 gives
// 2147483647 and NaN gives 0. Other fractions are cut towards zero, 3.9 to 3.
int clampToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

Value::Value(bool v) : type_(Type::BOOLEAN), bool_(v) {}
Value::Value(int v) : type_(Type::INTEGER), int_(v) {}
Value::Value(double v) : type_(Type::DOUBLE), double_(v) {}
Value::Value(float v) : type_(Type::DOUBLE), double_(v) {}
// A null pointer becomes empty text, not a null value.
Value::Value(const char* v) : type_(Type::STRING), string_(v ? v : "") {}
Value::Value(std::string v) : type_(Type::STRING), string_(std::move(v)) {}
Value::Value(ValueVector v)
    : type_(Type::VECTOR), vector_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::MAP), map_(std::make_unique<ValueMap>(std::move(v))) {}

// Copies containers in depth, so the two values share nothing.
Value::Value(const Value& o)
    : type_(o.type_), bool_(o.bool_), int_(o.int_), double_(o.double_), string_(o.string_) {
  if (o.vector_) vector_ = std::make_unique<ValueVector>(*o.vector_);
  if (o.map_) map_ = std::make_unique<ValueMap>(*o.map_);
}

Value& Value::operator=(const Value& o) {
  // The copy is complete before the old content goes, so assigning an element of this value's own
  // vector or map works.
  if (this != &o) *this = Value(o);
  return *this;
}

Value::~Value() = default;

bool Value::asBool() const {
  switch (type_) {
    case Type::BOOLEAN: return bool_;
    case Type::INTEGER: return int_ != 0;
    case Type::DOUBLE: return double_ != 0;
    // Text is compared, not parsed: "0.0" and "no" are true.
    case Type::STRING: return !(string_.empty() || string_ == "0" || string_ == "false");
    default: return false;
  }
}

int Value::asInt() const {
  switch (type_) {
    case Type::BOOLEAN: return bool_ ? 1 : 0;
    case Type::INTEGER: return int_;
    case Type::DOUBLE: return clampToInt(double_);
    // strtod reads the leading number and ignores the rest: "12abc" gives 12, "abc" gives 0.
    case Type::STRING: return clampToInt(std::strtod(string_.c_str(), nullptr));
    default: return 0;
  }
}

double Value::asDouble() const {
  switch (type_) {
    case Type::BOOLEAN: return bool_ ? 1 : 0;
    case Type::INTEGER: return int_;
    case Type::DOUBLE: return double_;
    case Type::STRING: return std::strtod(string_.c_str(), nullptr);
    default: return 0;
  }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

std::string Value::asString() const {
  switch (type_) {
    case Type::BOOLEAN: return bool_ ? "true" : "false";
    case Type::INTEGER: return std::to_string(int_);
    case Type::DOUBLE: {
      // to_string writes six decimals, so 2.5 arrives as "2.500000" and leaves as "2.5"; 3 goes
      // through "3." to "3". Anything that rounds to zero at six decimals loses its value.
      std::string s = std::to_string(double_);
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
      return s;
    }
    case Type::STRING: return string_;
    default: return "";
  }
}

const ValueVector& Value::asValueVector() const { return vector_ ? *vector_ : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return map_ ? *map_ : kEmptyMap; }

ValueVector& Value::asValueVector() {
  // A value of another kind turns into an empty vector here and loses what it held.
  if (!vector_) *this = Value(ValueVector{});
  return *vector_;
}

ValueMap& Value::asValueMap() {
  if (!map_) *this = Value(ValueMap{});
  return *map_;
}

}  // namespace engine
