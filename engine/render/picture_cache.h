#pragma once
// Picture sizes and pixels by file name. A picture's size comes from the PNG in an asset folder, else from
// the size files of the placeholder pack, else a default size (one log line per unknown name), so every
// sprite has a box whether or not the art is on the machine.
//
// Size files: every "sizes/*.json" of every asset folder (one file per screen family, "sizes/shell.json",
// "sizes/navigation.json", ...) and a "picture_sizes.json" at an asset folder's root, all read together at
// the first lookup: asset folders in search order, in each the root file first, then the sizes/ files in
// name order. A picture that two files give different sizes keeps the first and is reported (one log line,
// and sizeTableProblems()).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/geometry.h"

namespace eng {

// Decoded pixels: RGBA8, not premultiplied, row 0 at the top, width * height * 4 bytes.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes a PNG file into RGBA8; false with the reason in *error (when given) for a missing or malformed
// file.
bool decodePngFile(const std::string& path, Image& out, std::string* error = nullptr);

// The process-wide store of picture sizes and decoded pixels.
class PictureCache {
  public:
    // The size given to a picture that is neither an asset file nor in the size table (design units).
    static constexpr float kDefaultSide = 100.0f;
    // The size file at an asset folder's root, and the folder of the per-family size files.
    static constexpr const char* kSizeTableName = "picture_sizes.json";
    static constexpr const char* kSizeFolder = "sizes";

    // The process-wide cache.
    static PictureCache& get();

    // The picture's size in design units (1 pixel = 1 unit): PNG header, else size table, else the default.
    // "" is Size::ZERO without a log line.
    Size sizeOf(const std::string& name);
    // The picture's pixels, decoded once and kept; nullptr when the file is absent or malformed (one log line
    // for a malformed file). The pointer stays valid until reset().
    const Image* pixelsOf(const std::string& name);
    // The same pixels shared, so a frame that is still being drawn keeps them past reset().
    std::shared_ptr<const Image> sharedPixelsOf(const std::string& name);
    // Whether the size files hold the name (tests and tools).
    bool inSizeTable(const std::string& name);
    // The size file that gave the name its size (its full path), "" when none did.
    std::string sizeFileOf(const std::string& name);
    // What was wrong with the size files, one line each: an unreadable or malformed file, bad entries, a
    // picture given two different sizes. Empty when all is well.
    const std::vector<std::string>& sizeTableProblems();

    // Forgets every picture and reads the size table again on next use (tests, new asset folders).
    void reset();

  private:
    PictureCache() = default;
    struct Entry {
        bool sizeKnown = false;
        Size size;
        bool pixelsTried = false;
        std::shared_ptr<const Image> pixels;
        bool logged = false;  // one log line per name, whatever goes wrong
    };
    Entry& entryFor(const std::string& name);
    void loadSizeTable();
    void loadSizeFile(const std::string& path);
    const Size* tableSize(const std::string& name) const;

    std::unordered_map<std::string, Entry> _entries;
    struct TableEntry {
        Size size;
        std::string file;
    };
    std::unordered_map<std::string, TableEntry> _table;
    std::vector<std::string> _tableProblems;
    bool _tableLoaded = false;
};

}  // namespace eng
