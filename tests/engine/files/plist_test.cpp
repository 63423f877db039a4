/*
 * Checks the plist reader and the Value types it fills, from parsing a string or a file to
 * converting single values and reading points. The reader reports failure as an empty dictionary
 * plus a log line, so the bad-input test checks both. The tests that read from disk set up the
 * shared Files object themselves and reset it before and after, because there is no fixture to do
 * it. The conversion and point tests are tables with one input and its expected results per row.
 */
#include "engine/files/plist.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "engine/base/log.h"
#include "engine/files/files.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

// Shared by the value test and the file test. The double space, the emoji, the data split over
// indented lines and the self-closing elements are deliberate, as the expectations depend on them.
const char* const kLevel = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>name</key>       <string>Coin Box  🎠</string>
    <key>coins</key>      <integer>-12</integer>
    <key>speed</key>      <real>2.5</real>
    <key>open</key>       <true/>
    <key>locked</key>     <false/>
    <key>made</key>       <date>2024-05-01T10:00:00Z</date>
    <key>blob</key>       <data>
        AAEC
        AwQ=
    </data>
    <key>empty</key>      <string/>
    <key>points</key>
    <array>
        <string>{1,2}</string>
        <dict><key>x</key><integer>3</integer></dict>
        <array/>
    </array>
</dict>
</plist>
)";

// Walks the map in its own order, so comparing the result checks the order of entries as well as
// their presence.
std::vector<std::string> keysOf(const ValueMap& m) {
    std::vector<std::string> keys;
    for (const auto& entry : m) keys.push_back(entry.first);
    return keys;
}

TEST(PlistTest, ReadsEveryValueTypeInFileOrder) {
    const ValueMap m = eng::readPlistFromString(kLevel);
    EXPECT_EQ(keysOf(m), (std::vector<std::string>{"name", "coins", "speed", "open", "locked", "made", "blob",
                                                   "empty", "points"}));
    // Both inner spaces survive and the emoji arrives as its four UTF-8 bytes.
    EXPECT_EQ(m.at("name"), Value("Coin Box  \xF0\x9F\x8E\xA0"));
    EXPECT_EQ(m.at("coins"), Value(-12));
    EXPECT_EQ(m.at("speed"), Value(2.5));
    EXPECT_EQ(m.at("open"), Value(true));
    EXPECT_EQ(m.at("locked"), Value(false));
    // A date is kept as its text.
    EXPECT_EQ(m.at("made"), Value("2024-05-01T10:00:00Z"));
    // Data stays base64 text and is not decoded; only the whitespace goes, so "AAEC" and "AwQ="
    // join into "AAECAwQ=".
    EXPECT_EQ(m.at("blob"), Value("AAECAwQ="));
    EXPECT_EQ(m.at("empty"), Value(""));
    ValueMap inner;
    inner.set("x", Value(3));
    EXPECT_EQ(m.at("points"), Value(ValueVector{Value("{1,2}"), Value(inner), Value(ValueVector{})}));
    // Unlike std::map, at() does not throw for an absent key but gives a null Value; find() gives
    // nullptr.
    EXPECT_TRUE(m.at("missing").isNull());
    EXPECT_EQ(m.find("missing"), nullptr);
    EXPECT_TRUE(m.contains("points"));
}

TEST(PlistTest, DuplicateKeyKeepsFirstPositionAndLastValue) {
    // The third pair overwrites the value in the slot made by the first: a=1, b=2, then a=3 leaves
    // the order a, b with a reading 3.
    const ValueMap m = eng::readPlistFromString(
        "<plist><dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
        "<key>a</key><integer>3</integer></dict></plist>");
    EXPECT_EQ(keysOf(m), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(m.at("a").asInt(), 3);
}

TEST(PlistTest, ReadsThroughFilesOrByAbsolutePath) {
    testing_support::TempDir dir;
    const std::string path = dir.write("levels/level one.plist", kLevel);
    eng::Files::get().reset();
    eng::Files::get().setSearchPaths({dir.path()});
    EXPECT_EQ(eng::readPlist("levels/level one.plist").at("coins").asInt(), -12);
    // readPlist takes an absolute path although Files refuses one as an asset name.
    EXPECT_EQ(eng::readPlist(path).at("coins").asInt(), -12);
    eng::Files::get().reset();
}

TEST(PlistTest, BadInputGivesAnEmptyDictionaryAndOneLogLine) {
    // Some cases fail only after a good entry was read, as in the unclosed dict where a=1 is
    // already known. The result must still be empty, never a partial dictionary. The twenty-digit
    // integer is beyond 64 bits and is refused, not clipped, and "nan" is refused although common
    // number parsers accept it.
    const char* const cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><integer>1</integer></plist>",  // unclosed dict
        "<plist><array><integer>1</integer></array></plist>",     // top is not a dict
        "<plist></plist>",
        "<plist><dict><key>a</key></dict></plist>",                            // key without value
        "<plist><dict><string>a</string><integer>1</integer></dict></plist>",  // value without key
        "<plist><dict><key>a</key><float>1</float></dict></plist>",            // unknown element
        "<plist><dict><key>a</key><integer>12abc</integer></dict></plist>",
        "<plist><dict><key>a</key><integer>99999999999999999999</integer></dict></plist>",
        "<plist><dict><key>a</key><integer></integer></dict></plist>",
        "<plist><dict><key>a</key><real>fast</real></dict></plist>",
        "<plist><dict><key>a</key><real>nan</real></dict></plist>",
        "<plist><dict><key>a</key><string>x<b/>y</string></dict></plist>",
    };
    for (const char* text : cases) {
        eng::clearRecentLogLines();
        EXPECT_TRUE(eng::readPlistFromString(text).empty()) << text;
        EXPECT_EQ(eng::recentLogLines().size(), 1u) << text;
    }
    testing_support::TempDir dir;
    eng::Files::get().reset();
    eng::Files::get().setSearchPaths({dir.path()});
    // One line is expected for the whole call, so a failure must not be logged both by Files and
    // by the plist reader.
    for (const std::string& name :
         {std::string("missing.plist"), dir.path() + "/missing.plist", std::string("../x.plist")}) {
        eng::clearRecentLogLines();
        EXPECT_TRUE(eng::readPlist(name).empty()) << name;
        EXPECT_EQ(eng::recentLogLines().size(), 1u) << name;
    }
    eng::Files::get().reset();
}

TEST(PlistTest, DeepNestingIsRefusedNotACrash) {
    // Well formed apart from its depth of 90 arrays. If it were accepted the map would hold "a",
    // so an empty map shows the refusal.
    std::string text = "<plist><dict><key>a</key>";
    for (int i = 0; i < 90; ++i) text += "<array>";
    for (int i = 0; i < 90; ++i) text += "</array>";
    text += "</dict></plist>";
    EXPECT_TRUE(eng::readPlistFromString(text).empty());
}

TEST(ValueTest, ConvertsSafelyBetweenTypes) {
    struct Case {
        Value value;
        int asInt;
        double asDouble;
        bool asBool;
        std::string asString;
    };
    ValueMap map;
    map.set("k", Value(1));
    // Integers saturate: 1 << 40 is 1099511627776, above INT_MAX, so asInt gives INT_MAX.
    // Fractions are cut towards zero, so -2.75 gives -2. Text counts as a number only if all of it
    // is one, spaces around it aside: " -3 " gives -3 but "12abc" gives 0. "YES" and "true" are
    // true as bool while still 0 as numbers. Containers convert to zero, false and empty text.
    const Case cases[] = {
        {Value(), 0, 0.0, false, ""},
        {Value(true), 1, 1.0, true, "true"},
        {Value(false), 0, 0.0, false, "false"},
        {Value(7), 7, 7.0, true, "7"},
        {Value(0), 0, 0.0, false, "0"},
        {Value(int64_t(1) << 40), INT_MAX, 1099511627776.0, true, "1099511627776"},
        {Value(2.75), 2, 2.75, true, "2.75"},
        {Value(-2.75), -2, -2.75, true, "-2.75"},
        {Value(0.1), 0, 0.1, true, "0.1"},
        {Value(1e300), INT_MAX, 1e300, true, "1e+300"},
        {Value("12.5"), 12, 12.5, true, "12.5"},
        {Value(" -3 "), -3, -3.0, true, " -3 "},
        {Value("3e2"), 300, 300.0, true, "3e2"},
        {Value("0"), 0, 0.0, false, "0"},
        {Value("YES"), 0, 0.0, true, "YES"},
        {Value("true"), 0, 0.0, true, "true"},
        {Value("no"), 0, 0.0, false, "no"},
        {Value("12abc"), 0, 0.0, false, "12abc"},
        {Value(""), 0, 0.0, false, ""},
        {Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
        {Value(map), 0, 0.0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.asString());
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asDouble(), c.asDouble);
        // 1e300 does not fit a float and casting it would be undefined, so that row is left out
        // here and its clamping is checked at the end of the test.
        if (c.asDouble < 1e30) {
            EXPECT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
        }
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
    // Asking for the wrong kind of container gives an empty one, so callers can chain lookups
    // without checking the type first.
    EXPECT_TRUE(Value("text").asMap().empty());
    EXPECT_TRUE(Value(map).asVector().empty());
    EXPECT_EQ(Value(map).asMap().at("k").asInt(), 1);
    EXPECT_EQ(Value(1e300).asFloat(), std::numeric_limits<float>::max());
}

TEST(ValueTest, PointFromString) {
    struct Case {
        const char* text;
        eng::Vec2 point;
    };
    // Spaces are accepted around the braces and around each number but not inside one, so "{1
    // 2,3}" fails. Every malformed text gives the default point. 1e60 is a valid double but too
    // large for the float fields, so it counts as malformed too.
    const Case cases[] = {
        {"{1,2}", {1, 2}},
        {"{ -12.5 , 3e2 }", {-12.5f, 300.0f}},
        {"  {0.5,-0.25}\n", {0.5f, -0.25f}},
        {"{+4,5}", {4, 5}},
        {"{1,2", {}},
        {"1,2}", {}},
        {"{1,2,3}", {}},
        {"{1}", {}},
        {"{,}", {}},
        {"{a,b}", {}},
        {"{1 2,3}", {}},
        {"{{1,2}}", {}},
        {"{1,2}x", {}},
        {"{1e60,2}", {}},
        {"{nan,2}", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::pointFromString(c.text), c.point) << c.text;
}

}  // namespace
