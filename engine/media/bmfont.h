#pragma once
// Bitmap fonts in the AngelCode text format (.fnt): lines of "tag key=value ..." with the tags info, common,
// page, char and kerning read; others are skipped.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

// One character's place on its page and how it sits on the line (pixels of the font).
struct BMFontGlyph {
    int x = 0, y = 0;           // top left on the page picture (row 0 at the top)
    int width = 0, height = 0;  // on the page
    int xoffset = 0;            // from the pen to the glyph's left edge
    int yoffset = 0;            // from the line's top to the glyph's top edge (downwards)
    int xadvance = 0;           // pen move after the glyph
    int page = 0;
};

// A parsed .fnt file.
struct BMFont {
    std::string face;
    float size =
        0.0f;  // info size: the font size the file was made at (the sign some tools write is dropped)
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;      // page picture size as the file states it
    std::vector<std::string> pages;  // page files by id, as written (relative to the .fnt file's folder)
    std::unordered_map<uint32_t, BMFontGlyph> glyphs;      // by Unicode code point
    std::map<std::pair<uint32_t, uint32_t>, int> kerning;  // (first, second) -> extra advance

    // The glyph of a code point, or nullptr; the extra advance between two code points (pixels).
    const BMFontGlyph* glyph(uint32_t codePoint) const {
        auto it = glyphs.find(codePoint);
        return it == glyphs.end() ? nullptr : &it->second;
    }
    int kerningFor(uint32_t first, uint32_t second) const {
        auto it = kerning.find({first, second});
        return it == kerning.end() ? 0 : it->second;
    }
};

// Reads a .fnt file's text. False for malformed text (the reason in *error): a binary .fnt, an unterminated
// quote, a number that does not parse or is out of range, no "common" line with lineHeight > 0, no "char".
bool parseBMFont(const std::string& text, BMFont& out, std::string* error = nullptr);

// A .fnt file loaded through the asset folders and kept; nullptr (one log line per name) when it is missing
// or malformed.
const BMFont* loadBMFont(const std::string& fntFile);
// Forgets the loaded fonts (tests).
void resetBMFonts();

// UTF-8 to code points; a broken sequence gives U+FFFD.
std::u32string decodeUtf8(const std::string& text);

}  // namespace eng
