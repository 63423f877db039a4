#include "engine/render/picture_cache.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/files/files.h"

namespace eng {
namespace {
constexpr const char* kTag = "pictures";
// Larger pictures are refused: a damaged header must not make us allocate gigabytes.
constexpr uint32_t kMaxSide = 16384;

uint32_t readBigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Reads width and height from the PNG signature and IHDR chunk without decoding anything.
bool readPngHeaderSize(const std::string& path, uint32_t& w, uint32_t& h, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open";
        return false;
    }
    unsigned char head[24];
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < sizeof head || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        error = "not a PNG file";
        return false;
    }
    w = readBigEndian32(head + 16);
    h = readBigEndian32(head + 20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        error = "bad picture size " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    return true;
}

std::string baseName(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}
}  // namespace

bool decodePngFile(const std::string& path, Image& out, std::string* error) {
    out = Image();
    uint32_t w = 0, h = 0;
    std::string why;
    if (!readPngHeaderSize(path, w, h, why)) {
        if (error) *error = why;
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        if (error) *error = img.message;
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        if (error) *error = img.message;
        png_image_free(&img);
        return false;
    }
    out.width = int(img.width);
    out.height = int(img.height);
    out.rgba = std::move(pixels);
    png_image_free(&img);
    return true;
}

PictureCache& PictureCache::get() {
    static PictureCache instance;
    return instance;
}

void PictureCache::reset() {
    _entries.clear();
    _table.clear();
    _tableProblems.clear();
    _tableLoaded = false;
}

PictureCache::Entry& PictureCache::entryFor(const std::string& name) {
    return _entries[name];
}

void PictureCache::loadSizeTable() {
    _tableLoaded = true;
    _table.clear();
    _tableProblems.clear();
    // No placeholder pack means no size files: every missing picture gets the default size.
    namespace fs = std::filesystem;
    for (const std::string& folder : Files::get().searchPaths()) {
        std::error_code ec;
        const std::string root = folder + kSizeTableName;
        if (fs::is_regular_file(root, ec)) loadSizeFile(root);
        std::vector<std::string> family;
        const fs::path sizes = fs::path(folder) / kSizeFolder;
        if (fs::is_directory(sizes, ec))
            for (const fs::directory_entry& e : fs::directory_iterator(sizes, ec))
                if (e.path().extension() == ".json" && e.is_regular_file(ec))
                    family.push_back(e.path().string());
        std::sort(family.begin(), family.end());
        for (const std::string& path : family) loadSizeFile(path);
    }
}

void PictureCache::loadSizeFile(const std::string& path) {
    auto problem = [this](std::string line) {
        ENG_LOGW(kTag, "%s", line.c_str());
        _tableProblems.push_back(std::move(line));
    };
    std::string text;
    if (!Files::readFileAt(path, text)) {
        problem("could not read the size table " + path);
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem("size table " + path + " is not a JSON object of \"name\": [width, height]; fix the file");
        return;
    }
    std::string badNames;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (!(v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
              v[0].get<double>() >= 0 && v[1].get<double>() >= 0)) {
            badNames += (badNames.empty() ? "\"" : ", \"") + it.key() + "\"";
            continue;
        }
        const Size size(v[0].get<float>(), v[1].get<float>());
        auto [at, added] = _table.emplace(it.key(), TableEntry{size, path});
        if (!added && !(at->second.size == size)) {
            char sizes[96];
            std::snprintf(sizes, sizeof sizes, "%g x %g, not %g x %g", double(at->second.size.width),
                          double(at->second.size.height), double(size.width), double(size.height));
            problem("picture \"" + it.key() + "\" has two sizes: " + sizes + " (" + at->second.file +
                    ", then " + path + "); it keeps the first, give it one size");
        }
    }
    if (!badNames.empty())
        problem("size table " + path + ": entries " + badNames +
                " skipped; each needs [width, height] with numbers >= 0");
}

const Size* PictureCache::tableSize(const std::string& name) const {
    auto it = _table.find(name);
    if (it == _table.end()) it = _table.find(baseName(name));
    return it == _table.end() ? nullptr : &it->second.size;
}

std::string PictureCache::sizeFileOf(const std::string& name) {
    if (!_tableLoaded) loadSizeTable();
    auto it = _table.find(name);
    if (it == _table.end()) it = _table.find(baseName(name));
    return it == _table.end() ? std::string() : it->second.file;
}

const std::vector<std::string>& PictureCache::sizeTableProblems() {
    if (!_tableLoaded) loadSizeTable();
    return _tableProblems;
}

bool PictureCache::inSizeTable(const std::string& name) {
    if (!_tableLoaded) loadSizeTable();
    return tableSize(name) != nullptr;
}

Size PictureCache::sizeOf(const std::string& name) {
    if (name.empty()) return Size::ZERO;
    Entry& e = entryFor(name);
    if (e.sizeKnown) return e.size;
    e.sizeKnown = true;
    const std::string path = Files::get().fullPathFor(name);
    std::string why;
    if (!path.empty()) {
        uint32_t w = 0, h = 0;
        if (readPngHeaderSize(path, w, h, why)) {
            e.size = Size(float(w), float(h));
            return e.size;
        }
        if (!e.logged)
            ENG_LOGW(kTag, "picture %s is unreadable (%s); using a placeholder", path.c_str(), why.c_str());
        e.logged = true;
    }
    if (!_tableLoaded) loadSizeTable();
    if (const Size* s = tableSize(name)) {
        e.size = *s;
        return e.size;
    }
    e.size = Size(kDefaultSide, kDefaultSide);
    if (!e.logged) {
        e.logged = true;
        ENG_LOGW(kTag,
                 "picture \"%s\" is neither in the asset folders nor in a size file (%s/*.json, %s); using "
                 "%g x %g (add it to its screen's size file)",
                 name.c_str(), kSizeFolder, kSizeTableName, double(kDefaultSide), double(kDefaultSide));
    }
    return e.size;
}

const Image* PictureCache::pixelsOf(const std::string& name) {
    return sharedPixelsOf(name).get();
}

std::shared_ptr<const Image> PictureCache::sharedPixelsOf(const std::string& name) {
    if (name.empty()) return nullptr;
    Entry& e = entryFor(name);
    if (e.pixelsTried) return e.pixels;
    e.pixelsTried = true;
    const std::string path = Files::get().fullPathFor(name);
    if (path.empty()) return nullptr;
    auto img = std::make_shared<Image>();
    std::string why;
    if (!decodePngFile(path, *img, &why)) {
        if (!e.logged) {
            e.logged = true;
            ENG_LOGW(kTag, "picture %s is unreadable (%s); using a placeholder", path.c_str(), why.c_str());
        }
        return nullptr;
    }
    e.pixels = std::move(img);
    return e.pixels;
}

}  // namespace eng
