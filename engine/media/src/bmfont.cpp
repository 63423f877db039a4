/*
 * Turns text .fnt files into BMFont tables and decodes UTF-8 into the code points those tables are
 * keyed by. loadBMFont() looks in a cache by file name, and on a miss reads the file and hands it
 * to parseBMFont(), which splits each line into a tag and key=value pairs. Failures are cached
 * too, as null, and tell the caller to use the fallback font. The cache owns the fonts; callers
 * hold plain pointers that last until resetBMFonts().
 */
#include "engine/media/bmfont.h"

#include <charconv>
#include <memory>

#include "engine/base/log.h"
#include "engine/files/files.h"

namespace eng {
namespace {
constexpr const char* kTag = "bmfont";
// These limits bound how much memory a malformed file can claim.
constexpr size_t kMaxGlyphs = 65536;
constexpr size_t kMaxKerning = 1 << 20;
constexpr int kMaxPages = 256;
// Small enough that a sum such as y + height fits an int and converts to float exactly.
constexpr int kMaxCoordinate = 1 << 20;

// Counting '\r' as space lets files with CRLF line ends parse like the others.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

struct Pair {
    std::string key, value;
};

// Splits "tag key=value key="quoted value" ..." into its tag and pairs.
bool tokenize(const std::string& line, std::string& tag, std::vector<Pair>& pairs, std::string& error) {
    // For "char id=65 x=2" the tag is "char" and the pairs are id/65 and x/2. A blank line gives
    // an empty tag and no pairs, which the parser ignores.
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && isSpace(line[i])) ++i;
    const size_t tagStart = i;
    while (i < n && !isSpace(line[i])) ++i;
    tag = line.substr(tagStart, i - tagStart);
    pairs.clear();
    while (i < n) {
        while (i < n && isSpace(line[i])) ++i;
        if (i >= n) break;
        const size_t keyStart = i;
        while (i < n && line[i] != '=' && !isSpace(line[i])) ++i;
        Pair p;
        p.key = line.substr(keyStart, i - keyStart);
        // A key without '=' is kept with an empty value; readInts() rejects it if it is a numeric
        // field it was asked for.
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                // Quoted values may hold spaces, as face names do. There is no escape: the next
                // quote ends the value.
                const size_t close = line.find('"', i + 1);
                if (close == std::string::npos) {
                    error = "unterminated quote after " + p.key;
                    return false;
                }
                p.value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const size_t valueStart = i;
                while (i < n && !isSpace(line[i])) ++i;
                p.value = line.substr(valueStart, i - valueStart);
            }
        }
        pairs.push_back(std::move(p));
    }
    return true;
}

bool toInt(const std::string& s, long long lo, long long hi, int& out) {
    long long v = 0;
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    // The whole string must be a number, so "" and "12px" fail, and `out` is then left alone. The
    // bounds passed in must themselves fit an int, since the result is narrowed.
    if (r.ec != std::errc() || r.ptr != end || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

// Reads the integer fields named in `fields` from the pairs; a field that is absent keeps its value.
struct IntField {
    const char* key;
    int* target;
    long long lo, hi;
};

// Keys that are not in `fields` are ignored, and a repeated key keeps its last value. Targets
// filled before a bad value stay changed, so callers give up on the whole font when this fails.
bool readInts(const std::vector<Pair>& pairs, std::initializer_list<IntField> fields, const std::string& tag,
              std::string& error) {
    for (const Pair& p : pairs)
        for (const IntField& f : fields)
            if (p.key == f.key && !toInt(p.value, f.lo, f.hi, *f.target)) {
                error = tag + " " + p.key + "=" + p.value + " is not a number in range";
                return false;
            }
    return true;
}

// Returns the first match as a pointer into `pairs`, valid only until the next line is tokenized.
const std::string* findValue(const std::vector<Pair>& pairs, const char* key) {
    for (const Pair& p : pairs)
        if (p.key == key) return &p.value;
    return nullptr;
}

// Maps the name as the caller gave it to its font. A null entry means that loading was tried and
// failed.
std::unordered_map<std::string, std::unique_ptr<BMFont>>& loadedFonts() {
    static std::unordered_map<std::string, std::unique_ptr<BMFont>> fonts;
    return fonts;
}
}  // namespace

bool parseBMFont(const std::string& text, BMFont& out, std::string* error) {
    out = BMFont();
    std::string why;
    // Clears the half-filled font, so a failed parse leaves an empty BMFont and not a partial one.
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        out = BMFont();
        return false;
    };
    if (text.compare(0, 3, "BMF") == 0)
        return fail("binary .fnt files are not read; export the font as text");
    bool haveCommon = false;
    std::string tag;
    std::vector<Pair> pairs;
    size_t start = 0;
    int lineNo = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack a newline; start then moves past the end and the loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (line.find('\0') != std::string::npos)
            return fail("line " + std::to_string(lineNo) + " holds a NUL byte");
        if (!tokenize(line, tag, pairs, why)) return fail("line " + std::to_string(lineNo) + ": " + why);
        const long long big = kMaxCoordinate;
        if (tag == "info") {
            int size = 0;
            if (!readInts(pairs, {{"size", &size, -big, big}}, tag, why)) return fail(why);
            // The size may be written as a negative number; -32 is stored as 32.
            out.size = float(size < 0 ? -size : size);
            if (const std::string* face = findValue(pairs, "face")) out.face = *face;
        } else if (tag == "common") {
            if (!readInts(pairs,
                          {{"lineHeight", &out.lineHeight, 0, big},
                           {"base", &out.base, -big, big},
                           {"scaleW", &out.scaleW, 0, big},
                           {"scaleH", &out.scaleH, 0, big}},
                          tag, why))
                return fail(why);
            haveCommon = true;
        } else if (tag == "page") {
            // -1 lies outside the accepted range, so it still being there afterwards means the
            // line had no id.
            int id = -1;
            if (!readInts(pairs, {{"id", &id, 0, kMaxPages - 1}}, tag, why)) return fail(why);
            const std::string* file = findValue(pairs, "file");
            if (id < 0 || !file) return fail("line " + std::to_string(lineNo) + ": page needs id and file");
            // Pages may come in any order. If page 2 comes first the list grows to three, with 0
            // and 1 left as empty names until their own lines arrive.
            if (out.pages.size() <= size_t(id)) out.pages.resize(size_t(id) + 1);
            out.pages[size_t(id)] = *file;
        } else if (tag == "char") {
            int id = -1;
            BMFontGlyph g;
            if (!readInts(pairs,
                          {{"id", &id, 0, 0x10FFFF},
                           {"x", &g.x, 0, big},
                           {"y", &g.y, 0, big},
                           {"width", &g.width, 0, big},
                           {"height", &g.height, 0, big},
                           {"xoffset", &g.xoffset, -big, big},
                           {"yoffset", &g.yoffset, -big, big},
                           {"xadvance", &g.xadvance, -big, big},
                           {"page", &g.page, 0, kMaxPages - 1}},
                          tag, why))
                return fail(why);
            if (id < 0) return fail("line " + std::to_string(lineNo) + ": char without id");
            if (out.glyphs.size() >= kMaxGlyphs) return fail("more than 65536 chars");
            // A repeated id replaces the earlier glyph. The page number is not matched against the
            // page list here; Label::bmPagePicture() gives an empty name for a page that is not
            // listed.
            out.glyphs[uint32_t(id)] = g;
        } else if (tag == "kerning") {
            int first = -1, second = -1, amount = 0;
            if (!readInts(pairs,
                          {{"first", &first, 0, 0x10FFFF},
                           {"second", &second, 0, 0x10FFFF},
                           {"amount", &amount, -big, big}},
                          tag, why))
                return fail(why);
            if (first < 0 || second < 0)
                return fail("line " + std::to_string(lineNo) + ": kerning needs first and second");
            if (out.kerning.size() >= kMaxKerning) return fail("too many kerning pairs");
            // The order of the pair matters: the amount for A then V is separate from the one for
            // V then A.
            out.kerning[{uint32_t(first), uint32_t(second)}] = amount;
        }
    }
    // Label::bmScale() divides by lineHeight when the font states no size, so it must be above
    // zero.
    if (!haveCommon || out.lineHeight <= 0) return fail("no \"common\" line with lineHeight > 0");
    if (out.glyphs.empty()) return fail("no \"char\" lines");
    return true;
}

const BMFont* loadBMFont(const std::string& fntFile) {
    auto& fonts = loadedFonts();
    auto it = fonts.find(fntFile);
    if (it != fonts.end()) return it->second.get();
    std::unique_ptr<BMFont> font;
    std::string text;
    const std::string path = Files::get().fullPathFor(fntFile);
    if (fntFile.empty()) {
        ENG_LOGW(kTag, "bitmap font label without a .fnt file name; drawing with the fallback font");
    } else if (path.empty()) {
        ENG_LOGW(kTag, "bitmap font \"%s\" is not in the asset folders; drawing with the fallback font",
                 fntFile.c_str());
    } else if (!Files::readFileAt(path, text)) {
        ENG_LOGW(kTag, "could not read %s; drawing with the fallback font", path.c_str());
    } else {
        font = std::make_unique<BMFont>();
        std::string why;
        if (!parseBMFont(text, *font, &why)) {
            ENG_LOGW(kTag, "bitmap font %s is malformed (%s); drawing with the fallback font", path.c_str(),
                     why.c_str());
            font.reset();
        }
    }
    // Taken before the move below empties `font`. A failure is stored as null, so its warning is
    // logged once per name and not for each label.
    const BMFont* result = font.get();
    fonts[fntFile] = std::move(font);
    return result;
}

// Destroys the fonts, so pointers returned earlier by loadBMFont(), such as a label's _bm, must
// not be used afterwards.
void resetBMFonts() {
    loadedFonts().clear();
}

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int len = 0;
        uint32_t cp = 0;
        // The lead byte gives the length and the top bits. C3 A9 starts with 3, then (3 << 6) |
        // 0x29 gives 0xE9.
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07u;
        }
        // A stray continuation byte has length 0, and a sequence cut off by the end of the text
        // does not fit; both are invalid.
        bool ok = len > 0 && i + size_t(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Rejects values written with more bytes than they need, values above 0x10FFFF, and the
        // surrogate range.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding can pick up again at the next valid lead byte.
            // A lone E2 82 at the end gives two replacement characters.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

}  // namespace eng
