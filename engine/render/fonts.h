#pragma once
// Fonts for text: the game's TrueType files found through the asset folders, the Debian fallback font when
// they are absent, and text measuring for labels (from the font's metrics, or an estimate without the file).
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/core/canvas.h"

namespace eng {

// Drawn when the game's font file is absent (Debian package fonts-dejavu-core).
constexpr const char* kFallbackFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The estimate used without the font file: advance per character and height per line, as fractions of the
// font size.
constexpr float kEstimatedAdvance = 0.6f;
constexpr float kEstimatedLineHeight = 1.2f;

// The size of a block of text in design units (lines at "\n", wrapped between words at boxWidth when it is
// > 0). From the metrics of style.fontFile when that file is in an asset folder, else the estimate
// (kEstimatedAdvance x size per character, kEstimatedLineHeight x size per line). An outline adds its width
// on every side.
Size measureText(const std::string& text, const TextStyle& style, float boxWidth = 0.0f);
// The lines text is drawn in: split at "\n" and, when boxWidth > 0 (design units), wrapped between words
// (inside a word that is wider than the box) with the same widths measureText uses.
std::vector<std::string> wrapText(const std::string& text, const TextStyle& style, float boxWidth);
// The same breaking with any width measure (bitmap fonts): `width` gives a line's width in the units of
// boxWidth.
std::vector<std::string> wrapTextWith(const std::string& text, float boxWidth,
                                      const std::function<float(const std::string&)>& width);
// The lines joined with "\n".
std::string joinLines(const std::vector<std::string>& lines);

// Which font file text is drawn and measured with, remembered per name.
class FontCache {
  public:
    // The process-wide cache.
    static FontCache& get();

    // The full path of the game's font file when an asset folder holds it and it loads; "" otherwise, with
    // one log line per missing or unloadable name ("" itself is quiet).
    std::string gameFontPath(const std::string& fontFile);
    // The file text in this font is drawn with: the game's font, else the fallback font; "" when neither
    // loads (text is then not drawn, with one log line).
    std::string drawingFontPath(const std::string& fontFile);

    // Forgets every font and rendered text (tests, new asset folders).
    void reset();

  private:
    FontCache() = default;
    std::unordered_map<std::string, std::string> _gamePaths;
    int _fallbackState = 0;  // 0 not tried, 1 loads, -1 missing
};

}  // namespace eng
