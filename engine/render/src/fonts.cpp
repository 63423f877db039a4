/*
 * Finds and opens fonts through SDL_ttf, and wraps and measures text with them. Open fonts sit in
 * one process-wide map that owns them, while FontCache remembers which path a font name leads to.
 * measureText() breaks the text with wrapText() and sizes the resulting lines with the same kind
 * of LineMeasure, so both agree on widths. Measuring uses the game's font or the estimate, not the
 * fallback font, even where drawing falls back to it. FontCache::reset() closes the fonts, so a
 * pointer from openFont() must not be kept across it.
 */
#include "engine/render/fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "engine/base/log.h"
#include "engine/files/files.h"
#include "engine/render/src/text_raster.h"

namespace eng {
namespace {
constexpr const char* kTag = "fonts";

// Starts SDL_ttf on the first call and remembers the outcome, so a failure is logged once and not
// tried again.
bool ensureTtf() {
    static int state = 0;  // 0 not tried, 1 ready, -1 failed
    if (state == 0) {
        state = TTF_Init() == 0 ? 1 : -1;
        if (state < 0) ENG_LOGE(kTag, "SDL_ttf did not start (%s); text is not drawn", TTF_GetError());
    }
    return state > 0;
}

// Open fonts by file, pixel size, style and outline; closed when the process ends so nothing is left to
// FreeType. One font object per style and outline keeps SDL_ttf's glyph cache warm (changing either on a font
// empties it).
using FontKey = std::tuple<std::string, int, int, int>;
struct OpenFonts {
    std::map<FontKey, TTF_Font*> byKey;
    ~OpenFonts() {
        for (auto& kv : byKey)
            if (kv.second) TTF_CloseFont(kv.second);
    }
};

std::map<FontKey, TTF_Font*>& openFonts() {
    static OpenFonts fonts;
    return fonts.byKey;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é", stored as C3 A9, counts
// as one.
size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Splits a string into its UTF-8 sequences (a stray byte counts as one character).
std::vector<std::string> utf8Characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t j = i + 1;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

int ttfStyleOf(const TextStyle& style) {
    return (style.bold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0);
}

// Widths of single lines in design units: the game font's metrics, or the estimate.
class LineMeasure {
  public:
    explicit LineMeasure(const TextStyle& style) : _size(std::max(0.0f, style.fontSize)) {
        const std::string path = FontCache::get().gameFontPath(style.fontFile);
        if (path.empty() || _size <= 0.0f) return;
        const int px = std::max(1, int(std::lround(_size)));
        // Opened without an outline: wrapText() and measureText() add the outline's width
        // themselves.
        _font = openFont(path, px, ttfStyleOf(style), 0);
        if (!_font) return;
        // Fonts open at whole pixel sizes, so measurements are scaled back to the size asked for:
        // 15.4 opens at 15, and widths are multiplied by about 1.027.
        _scale = _size / float(px);
    }
    float width(const std::string& line) const {
        if (line.empty()) return 0.0f;
        // Five characters at size 20 come to 5 x 0.6 x 20 = 60 units.
        if (!_font) return float(utf8Length(line)) * kEstimatedAdvance * _size;
        int w = 0, h = 0;
        if (TTF_SizeUTF8(_font, line.c_str(), &w, &h) != 0) return 0.0f;
        return float(w) * _scale;
    }
    float lineHeight() const {
        return _font ? float(TTF_FontLineSkip(_font)) * _scale : kEstimatedLineHeight * _size;
    }

  private:
    float _size;
    float _scale = 1.0f;
    TTF_Font* _font = nullptr;
};

using WidthOf = std::function<float(const std::string&)>;

// Fills each line with as many words as fit before starting the next. At 12 units a character and
// a maximum of 60, "to be or" becomes "to be" (60) and "or", since the whole text needs 96.
void wrapParagraph(const std::string& para, const WidthOf& width, float maxWidth,
                   std::vector<std::string>& out) {
    std::string line;
    size_t start = 0;
    // The test is <= so that an empty paragraph, and the empty word after a trailing space, still
    // get a pass.
    while (start <= para.size()) {
        size_t end = para.find(' ', start);
        if (end == std::string::npos) end = para.size();
        const std::string word = para.substr(start, end - start);
        const std::string joined = line.empty() ? word : line + " " + word;
        if (width(joined) <= maxWidth || (line.empty() && width(word) <= maxWidth)) {
            line = joined;
        } else {
            if (!line.empty()) out.push_back(line);
            line.clear();
            if (width(word) <= maxWidth) {
                line = word;
            } else {
                // A word wider than the box (or text without spaces) breaks between characters.
                for (const std::string& ch : utf8Characters(word)) {
                    // A line takes its first character even when that alone is too wide, so no
                    // blank line is pushed. At 12 units a character and a maximum of 30, "abcde"
                    // gives "ab" and "cd", and "e" stays in line for the next word to join if it
                    // fits.
                    if (!line.empty() && width(line + ch) > maxWidth) {
                        out.push_back(line);
                        line.clear();
                    }
                    line += ch;
                }
            }
        }
        start = end + 1;
    }
    // Pushed even when empty, so a blank paragraph keeps its line.
    out.push_back(line);
}
}  // namespace

// The map keeps ownership of the returned font, so callers must not close it. The result is null
// for an empty path, a size below 1, or a font that did not open.
TTF_Font* openFont(const std::string& path, int pixelSize, int style, int outline) {
    if (path.empty() || pixelSize <= 0 || !ensureTtf()) return nullptr;
    const FontKey key(path, pixelSize, style, outline);
    auto& fonts = openFonts();
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
        TTF_SetFontStyle(f, style);
        TTF_SetFontOutline(f, outline);
    }
    fonts[key] = f;  // a failure is remembered too, so a bad file is tried once
    return f;
}

void closeAllFonts() {
    dropRenderedTexts();
    for (auto& kv : openFonts())
        if (kv.second) TTF_CloseFont(kv.second);
    // Emptied so that a later openFont() cannot return a closed font and the map's owner does not
    // close one twice at exit.
    openFonts().clear();
}

FontCache& FontCache::get() {
    static FontCache instance;
    return instance;
}

std::string FontCache::gameFontPath(const std::string& fontFile) {
    if (fontFile.empty()) return "";
    auto it = _gamePaths.find(fontFile);
    if (it != _gamePaths.end()) return it->second;
    std::string path = Files::get().fullPathFor(fontFile);
    if (path.empty()) {
        ENG_LOGW(kTag,
                 "font \"%s\" is not in the asset folders; drawing with the fallback font and estimating "
                 "sizes",
                 fontFile.c_str());
    } else if (!openFont(path, 24, 0, 0)) {
        ENG_LOGW(kTag, "font %s does not load (%s); drawing with the fallback font", path.c_str(),
                 ensureTtf() ? TTF_GetError() : "no SDL_ttf");
        path.clear();
    }
    // A missing or unloadable font is stored as "", which keeps the log to one line per name; a
    // file added later is found only after reset().
    _gamePaths[fontFile] = path;
    return path;
}

std::string FontCache::drawingFontPath(const std::string& fontFile) {
    std::string path = gameFontPath(fontFile);
    if (!path.empty()) return path;
    // The fallback file is tried once, when a game font is first found unusable.
    if (_fallbackState == 0) {
        _fallbackState = openFont(kFallbackFontPath, 24, 0, 0) ? 1 : -1;
        if (_fallbackState < 0)
            ENG_LOGE(kTag, "fallback font %s does not load; install fonts-dejavu-core. Text is not drawn",
                     kFallbackFontPath);
    }
    return _fallbackState > 0 ? kFallbackFontPath : "";
}

void FontCache::reset() {
    _gamePaths.clear();
    _fallbackState = 0;
    closeAllFonts();
}

std::vector<std::string> wrapText(const std::string& text, const TextStyle& style, float boxWidth) {
    const LineMeasure m(style);
    const float outline = 2.0f * std::max(0.0f, style.outlineWidth);
    // Each line is charged for the outline on both sides: a box of 100 with an outline of 2 leaves
    // 96 units for the text.
    return wrapTextWith(text, boxWidth,
                        [&m, outline](const std::string& line) { return m.width(line) + outline; });
}

std::vector<std::string> wrapTextWith(const std::string& text, float boxWidth, const WidthOf& width) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Gives at least one line: empty text yields one empty line, and "a\n" yields "a" and "".
    while (true) {
        size_t end = text.find('\n', start);
        const std::string para =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (boxWidth > 0.0f)
            wrapParagraph(para, width, boxWidth, lines);
        else
            lines.push_back(para);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

Size measureText(const std::string& text, const TextStyle& style, float boxWidth) {
    const std::vector<std::string> lines = wrapText(text, style, boxWidth);
    const LineMeasure m(style);
    float w = 0.0f;
    for (const std::string& l : lines) w = std::max(w, m.width(l));
    const float outline = 2.0f * std::max(0.0f, style.outlineWidth);
    // The outline is added once to the whole block, not per line. Without a font file, "ab\ncde"
    // at size 20 with an outline of 1 is 36 + 2 = 38 wide and 2 x 24 + 2 = 50 high.
    return Size(w + outline, m.lineHeight() * float(lines.size()) + outline);
}

}  // namespace eng
