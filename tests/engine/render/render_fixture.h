#pragma once
// A fresh director, an empty temporary asset folder on the search path and empty picture and font caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/files/files.h"
#include "engine/render/fonts.h"
#include "engine/render/picture_cache.h"
#include "engine/render/renderer.h"
#include "tests/support/temp_dir.h"

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetAll();
        std::filesystem::create_directories(assets());
        eng::Files::get().setSearchPaths({assets()});
        eng::clearRecentLogLines();
    }
    void TearDown() override { resetAll(); }

    virtual void resetAll() {
        eng::Director::get().reset();
        eng::Files::get().reset();
        eng::PictureCache::get().reset();
        eng::FontCache::get().reset();
    }

    std::string assets() const { return dir.file("assets"); }
    // Writes a text file into the asset folder.
    void writeAsset(const std::string& name, const std::string& text) const {
        dir.write("assets/" + name, text);
    }
    // Writes a w x h PNG into the asset folder; pixel (x, y) from the top left is colorAt(x, y).
    template <class F>
    void writePng(const std::string& name, int w, int h, F colorAt) const {
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const eng::Color4B c = colorAt(x, y);
                uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        const std::string path = assets() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(eng::savePng(path, w, h, rgba.data()));
    }
    void writePng(const std::string& name, int w, int h, eng::Color4B color) const {
        writePng(name, w, h, [color](int, int) { return color; });
    }
    // Puts the Debian fallback font into the asset folder under a game font's name; false when it is absent.
    bool installFontAs(const std::string& name) const {
        std::error_code ec;
        std::filesystem::copy_file(eng::kFallbackFontPath, assets() + "/" + name, ec);
        return !ec;
    }
    // Log lines written since SetUp that contain `text`.
    static size_t logLinesWith(const std::string& text) {
        const auto lines = eng::recentLogLines();
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    static size_t logLineCount() { return eng::recentLogLines().size(); }

    testing_support::TempDir dir;
};

namespace eng {
// Readable colours in test failures.
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
inline void PrintTo(const Size& s, std::ostream* os) {
    *os << s.width << " x " << s.height;
}
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
}  // namespace eng
