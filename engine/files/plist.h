#pragma once
// Property lists: the XML data files of the asset pack (level layouts, frame lists, tuning tables) read into
// a small dynamic value tree. Reading never throws: a bad file gives an empty dictionary and one log line.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/geometry.h"

namespace eng {

class Value;
// A property-list array.
using ValueVector = std::vector<Value>;

// A property-list dictionary that keeps the file's key order. Setting a key that is already there replaces
// its value in place (a file with a duplicate key: the last value wins, at the first key's position).
class ValueMap {
  public:
    using Entry = std::pair<std::string, Value>;

    // Number of keys; whether a key is there.
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    bool contains(const std::string& key) const { return _index.count(key) != 0; }
    // The value of a key, or nullptr when absent.
    const Value* find(const std::string& key) const;
    Value* find(const std::string& key);
    // The value of a key, or a null Value when absent (never throws).
    const Value& at(const std::string& key) const;
    // Adds a key at the end, or replaces the value of an existing key where it stands.
    void set(const std::string& key, Value value);
    // Entries in file order.
    const std::vector<Entry>& entries() const { return _entries; }
    std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return _entries.end(); }

    // Same keys in the same order with equal values.
    bool operator==(const ValueMap& o) const;
    bool operator!=(const ValueMap& o) const { return !(*this == o); }

  private:
    std::vector<Entry> _entries;
    std::unordered_map<std::string, size_t> _index;  // key -> position in _entries
};

// One property-list value. The as...() accessors convert instead of failing: a type that has no sensible
// conversion gives 0, false, "" or an empty container.
class Value {
  public:
    enum class Type { Null, Bool, Integer, Real, String, Vector, Map };

    // A null value, or one of the given type. Implicit, so maps and vectors can be written as literals.
    Value() = default;
    Value(bool b) : _type(Type::Bool), _bool(b) {}  // NOLINT: implicit on purpose, like the others
    Value(int i) : _type(Type::Integer), _int(i) {}
    Value(int64_t i) : _type(Type::Integer), _int(i) {}
    Value(double d) : _type(Type::Real), _real(d) {}
    Value(const char* s) : _type(Type::String), _string(s ? s : "") {}
    Value(std::string s) : _type(Type::String), _string(std::move(s)) {}
    Value(ValueVector v) : _type(Type::Vector), _vector(std::move(v)) {}
    Value(ValueMap m) : _type(Type::Map), _map(std::move(m)) {}

    // The stored type (no conversion).
    Type type() const { return _type; }
    bool isNull() const { return _type == Type::Null; }

    // Integer as is; real truncated toward zero and clamped to the range; bool 0 or 1; a string holding a
    // number ("12", " -3 ", "12.5" -> 12) converted; anything else 0.
    int64_t asInt64() const;
    int asInt() const;
    // Numbers as is, bool 0 or 1, a string holding a number ("12.5", "3e2") converted; anything else 0.
    double asDouble() const;
    // asDouble() clamped to the float range.
    float asFloat() const;
    // Bool as is; numbers: non-zero; strings: "true"/"yes" (any case) or a non-zero number; else false.
    bool asBool() const;
    // String as is; integers in decimal; reals in the shortest form that reads back exactly; bools
    // "true"/"false"; containers and null "".
    std::string asString() const;
    // The container, or an empty one for any other type.
    const ValueMap& asMap() const { return _map; }
    const ValueVector& asVector() const { return _vector; }

    // Same type and equal contents.
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

  private:
    Type _type = Type::Null;
    bool _bool = false;
    int64_t _int = 0;
    double _real = 0.0;
    std::string _string;
    ValueVector _vector;
    ValueMap _map;
};

// Reads an XML property list whose root is a dictionary. nameOrPath is an asset name looked up through
// Files, or an absolute path. <date> and <data> values are kept as strings (data without whitespace).
// A missing, unreadable or malformed file gives an empty dictionary and one log line.
ValueMap readPlist(const std::string& nameOrPath);
// The same from the text of a file; sourceName only names it in the log line.
ValueMap readPlistFromString(const std::string& text, const std::string& sourceName = "<text>");

// Parses a point written "{x,y}" (spaces allowed around every part, numbers like -12.5 or 3e2);
// anything else (a missing brace, a third field, junk) gives (0,0).
Vec2 pointFromString(const std::string& text);

}  // namespace eng
