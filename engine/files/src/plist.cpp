/*
 * Reads XML property lists into a tree of Value objects and converts those values to numbers,
 * booleans and text on request. readPlist() fetches the text, readPlistFromString() has tinyxml2
 * build the document, and a PlistParser walks it recursively. The first error abandons the whole
 * tree: the reason is logged and the caller gets an empty dictionary, which looks the same as a
 * file whose dictionary is empty. Parser and conversions share the number helpers, but the parser
 * rejects a bad number where the conversions fall back to 0 or false.
 */
#include "engine/files/plist.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/base/log.h"
#include "engine/files/files.h"

namespace eng {
namespace {
constexpr const char* kTag = "plist";
// Deeper nesting than this is no data file of ours; stop before the stack is at risk.
constexpr int kMaxDepth = 64;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// from_chars reads the same on every locale, but not a leading '+'.
std::string_view withoutPlus(std::string_view s) {
    // "+5" becomes "5"; "+-5", "++5" and a lone "+" keep their sign, so from_chars refuses them.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

// The whole text (spaces around allowed) must be a finite number.
bool parseDouble(std::string_view text, double& out) {
    const std::string_view s = withoutPlus(trimmed(text));
    if (s.empty()) return false;
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so "12px" is caught by comparing ptr
    // with the end. It also accepts "inf" and "nan", hence the isfinite test. On failure out keeps
    // its old value.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The whole text (spaces around allowed) must be a decimal integer in range.
bool parseInt64(std::string_view text, int64_t& out) {
    const std::string_view s = withoutPlus(trimmed(text));
    if (s.empty()) return false;
    int64_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    // "1.5" stops at the point and is refused; a number beyond the int64_t range sets ec.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

// Converting a double beyond the float range is undefined; clamp first.
float clampToFloat(double d) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // NaN fails both comparisons and stays NaN in the cast.
    if (d > kMax) return std::numeric_limits<float>::max();
    if (d < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

int64_t clampToInt64(double d) {
    if (std::isnan(d)) return 0;
    // 2^63 is exact in double; anything at or beyond it does not fit.
    if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    // The lower bound uses < where the upper one uses >=, because -2^63 itself still fits.
    if (d < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

bool equalsNoCase(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char c = a[i];
        // Letters of a are lowered but those of b are not, so b must be given in lower case. ASCII
        // letters alone are folded.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return i == a.size() && b[i] == '\0';
}

const Value& nullValue() {
    // A static object keeps the reference valid after at() returns it.
    static const Value v;
    return v;
}

// Turns one XML element of a property list into a Value; false with a message on the first problem.
class PlistParser {
  public:
    std::string error;

    bool parse(const tinyxml2::XMLElement* e, Value& out, int depth) {
        // The top dictionary enters at depth 0, so 65 nested levels pass and the 66th is refused
        // before it is looked at.
        if (depth > kMaxDepth) return fail(e, "nested too deeply");
        const std::string_view name = e->Name();
        if (name == "dict") return parseDict(e, out, depth);
        if (name == "array") return parseArray(e, out, depth);
        if (name == "true" || name == "false") {
            if (e->FirstChildElement()) return fail(e, "<true/> and <false/> hold nothing");
            out = Value(name == "true");
            return true;
        }
        std::string text;
        if (!textOf(e, text)) return false;
        if (name == "string" || name == "date") {
            out = Value(std::move(text));
            return true;
        }
        if (name == "data") {
            std::string compact;
            for (char c : text)
                if (!isSpace(c)) compact += c;
            // The encoded text is kept as a string and not decoded; white space such as line
            // breaks is dropped.
            out = Value(std::move(compact));
            return true;
        }
        if (name == "integer") {
            int64_t v = 0;
            if (!parseInt64(text, v)) return fail(e, "an <integer> that is not a whole number in range");
            out = Value(v);
            return true;
        }
        if (name == "real") {
            double v = 0.0;
            if (!parseDouble(text, v)) return fail(e, "a <real> that is not a finite number");
            out = Value(v);
            return true;
        }
        return fail(e, "an unknown element <" + std::string(name) + ">");
    }

  private:
    bool fail(const tinyxml2::XMLElement* e, const std::string& what) {
        // Outer levels pass the false on without calling fail() again, so the message and line of
        // the innermost problem survive.
        error = what + " at line " + std::to_string(e->GetLineNum());
        return false;
    }

    bool textOf(const tinyxml2::XMLElement* e, std::string& out) {
        if (e->FirstChildElement()) return fail(e, "an element inside <" + std::string(e->Name()) + ">");
        // GetText() gives null for an empty element, which counts as empty text.
        const char* t = e->GetText();
        out = t ? t : "";
        return true;
    }

    bool parseDict(const tinyxml2::XMLElement* e, Value& out, int depth) {
        ValueMap map;
        // Children must alternate key, value, key, value; k stands on a key at the start of each
        // round.
        for (const tinyxml2::XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::string_view(k->Name()) != "key") return fail(k, "a dictionary entry without a <key>");
            std::string key;
            if (!textOf(k, key)) return false;
            const tinyxml2::XMLElement* v = k->NextSiblingElement();
            if (!v) return fail(k, "the key \"" + key + "\" without a value");
            Value value;
            if (!parse(v, value, depth + 1)) return false;
            // A repeated key is no error: the later value replaces the earlier one.
            map.set(key, std::move(value));
            // Move onto the value, so that the loop's own step lands on the next key.
            k = v;
        }
        // out is written once the whole dictionary has been read, so a failure leaves it as it
        // was.
        out = Value(std::move(map));
        return true;
    }

    bool parseArray(const tinyxml2::XMLElement* e, Value& out, int depth) {
        ValueVector items;
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            Value value;
            if (!parse(c, value, depth + 1)) return false;
            items.push_back(std::move(value));
        }
        out = Value(std::move(items));
        return true;
    }
};
}  // namespace

// --- ValueMap ---

const Value* ValueMap::find(const std::string& key) const {
    auto it = _index.find(key);
    // _index holds positions in _entries, not values, so the entries can keep their insertion
    // order.
    return it == _index.end() ? nullptr : &_entries[it->second].second;
}

Value* ValueMap::find(const std::string& key) {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_entries[it->second].second;
}

const Value& ValueMap::at(const std::string& key) const {
    const Value* v = find(key);
    // A missing key and a stored null value look alike here; find() tells them apart.
    return v ? *v : nullValue();
}

void ValueMap::set(const std::string& key, Value value) {
    auto it = _index.find(key);
    if (it != _index.end()) {
        // The entry keeps its place, so its position in _index stays right.
        _entries[it->second].second = std::move(value);
        return;
    }
    // The size before the append is the new entry's position: with two entries present, the third
    // key gets 2. Appending first would make the index one too high.
    _index.emplace(key, _entries.size());
    _entries.emplace_back(key, std::move(value));
}

bool ValueMap::operator==(const ValueMap& o) const {
    // Order counts: the same pairs added in a different order compare unequal.
    return _entries == o._entries;
}

// --- Value ---

int64_t Value::asInt64() const {
    switch (_type) {
        case Type::Bool:
            return _bool ? 1 : 0;
        case Type::Integer:
            return _int;
        case Type::Real:
            return clampToInt64(_real);
        case Type::String: {
            int64_t i = 0;
            // Whole numbers are tried first to keep their digits: "9007199254740993" would end in
            // 2 after a trip through double. "2.7" fails here, parses as a double and gives 2.
            if (parseInt64(_string, i)) return i;
            double d = 0.0;
            return parseDouble(_string, d) ? clampToInt64(d) : 0;
        }
        default:
            return 0;
    }
}

int Value::asInt() const {
    const int64_t v = asInt64();
    // Out-of-range values are clamped, not wrapped: with a 32-bit int, 3000000000 gives
    // 2147483647.
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

double Value::asDouble() const {
    switch (_type) {
        case Type::Bool:
            return _bool ? 1.0 : 0.0;
        case Type::Integer:
            return static_cast<double>(_int);
        case Type::Real:
            return _real;
        case Type::String: {
            double d = 0.0;
            return parseDouble(_string, d) ? d : 0.0;
        }
        default:
            return 0.0;
    }
}

float Value::asFloat() const {
    // Text such as "1e300" fits a double but not a float, so it gives the largest float.
    return clampToFloat(asDouble());
}

bool Value::asBool() const {
    switch (_type) {
        case Type::Bool:
            return _bool;
        case Type::Integer:
            return _int != 0;
        case Type::Real:
            return _real != 0.0;
        case Type::String: {
            const std::string_view s = trimmed(_string);
            if (equalsNoCase(s, "true") || equalsNoCase(s, "yes")) return true;
            double d = 0.0;
            // Other text is true if it is a non-zero number: "0.5" is true, while "0", "no" and ""
            // are false.
            return parseDouble(s, d) && d != 0.0;
        }
        default:
            return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::Bool:
            return _bool ? "true" : "false";
        case Type::Integer:
            return std::to_string(_int);
        case Type::Real: {
            char buffer[64];
            // This form of to_chars writes the shortest digits that read back as the same double:
            // 0.1 gives "0.1" and 2.0 gives "2". It adds no terminating zero, so r.ptr marks the
            // end.
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, _real);
            return std::string(buffer, r.ptr);
        }
        case Type::String:
            return _string;
        default:
            return "";
    }
}

bool Value::operator==(const Value& o) const {
    // Types are not converted for the comparison: Integer 1 and Real 1.0 are unequal.
    if (_type != o._type) return false;
    switch (_type) {
        case Type::Null:
            return true;
        case Type::Bool:
            return _bool == o._bool;
        case Type::Integer:
            return _int == o._int;
        case Type::Real:
            return _real == o._real;
        case Type::String:
            return _string == o._string;
        case Type::Vector:
            return _vector == o._vector;
        case Type::Map:
            return _map == o._map;
    }
    return false;
}

// --- reading ---

ValueMap readPlistFromString(const std::string& text, const std::string& sourceName) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        ENG_LOGW(kTag, "%s is not well-formed XML (%s at line %d); using an empty dictionary",
                 sourceName.c_str(), doc.ErrorName(), doc.ErrorLineNum());
        return {};
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // A dictionary may stand at the top with or without the plist element around it. An empty
    // plist element leaves root null, which the next test catches.
    if (root && std::string_view(root->Name()) == "plist") root = root->FirstChildElement();
    if (!root || std::string_view(root->Name()) != "dict") {
        ENG_LOGW(kTag, "%s does not hold a <dict> at its top; using an empty dictionary", sourceName.c_str());
        return {};
    }
    PlistParser parser;
    Value result;
    if (!parser.parse(root, result, 0)) {
        ENG_LOGW(kTag, "%s is malformed: %s; using an empty dictionary", sourceName.c_str(),
                 parser.error.c_str());
        return {};
    }
    return result.asMap();
}

ValueMap readPlist(const std::string& nameOrPath) {
    std::string text;
    // An absolute path is read directly, since Files refuses such names; other names, the empty
    // one included, go through the search folders.
    if (!nameOrPath.empty() && nameOrPath.front() == '/') {
        if (!Files::readFileAt(nameOrPath, text)) {
            ENG_LOGW(kTag, "could not read %s; using an empty dictionary", nameOrPath.c_str());
            return {};
        }
    } else if (!Files::get().readText(nameOrPath, text)) {
        return {};  // Files already wrote the log line
    }
    return readPlistFromString(text, nameOrPath);
}

Vec2 pointFromString(const std::string& text) {
    const std::string_view s = trimmed(text);
    // The size is tested first because front() and back() need a non-empty view.
    if (s.size() < 2 || s.front() != '{' || s.back() != '}') return Vec2::ZERO;
    const std::string_view inner = s.substr(1, s.size() - 2);
    const size_t comma = inner.find(',');
    // For "{10, -4.5}" inner is "10, -4.5" and the comma is at 2, giving "10" and " -4.5";
    // parseDouble() trims the space.
    if (comma == std::string_view::npos) return Vec2::ZERO;
    double x = 0.0, y = 0.0;
    // A second comma makes the y part unparsable, so "{1,2,3}" is refused here too.
    if (!parseDouble(inner.substr(0, comma), x) || !parseDouble(inner.substr(comma + 1), y))
        return Vec2::ZERO;
    constexpr double kMax = std::numeric_limits<float>::max();
    // A coordinate too large for a float makes the whole point zero, unlike asFloat(), which
    // clamps.
    if (std::fabs(x) > kMax || std::fabs(y) > kMax) return Vec2::ZERO;
    return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace eng
