/*
 * Either writes the canvas as the new golden or decodes the stored one and compares the two pixel
 * by pixel. The sizes must be equal; after that the number of pixels beyond the channel tolerance
 * decides. The build has to define FG_GOLDEN_DIR and FG_GOLDEN_DIFF_DIR as strings. A failed
 * assertion in here leaves only this function, so the calling test runs on.
 */
#pragma once
// Golden pictures: a rendered frame compared with tests/golden/<name>.png within a tolerance. On a mismatch
// the actual, expected and difference pictures go to <build>/golden-diff/ for a look. The goldens are
// written only when FG_UPDATE_GOLDENS=1 is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/picture_cache.h"
#include "engine/render/renderer.h"
#include "engine/render/software_canvas.h"

namespace golden {

// A channel may differ by this much (antialiasing of another FreeType build)...
constexpr int kChannelTolerance = 16;
// ...and this share of pixels may differ by more.
constexpr double kPixelShare = 0.0025;

inline void expectMatches(const eng::SoftwareCanvas& canvas, const std::string& name) {
    const std::string expectedPath = std::string(FG_GOLDEN_DIR) + "/" + name + ".png";
    const char* update = std::getenv("FG_UPDATE_GOLDENS");
    // Just the value 1 switches to writing; "0" or an empty value still compares.
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(eng::savePng(expectedPath, canvas.width(), canvas.height(), canvas.pixels()))
            << expectedPath;
        std::printf("golden %s written\n", expectedPath.c_str());
        return;
    }
    eng::Image expected;
    std::string error;
    ASSERT_TRUE(eng::decodePngFile(expectedPath, expected, &error))
        << expectedPath << ": " << error << "; to create it run the test with FG_UPDATE_GOLDENS=1";
    bool same = expected.width == canvas.width() && expected.height == canvas.height();
    size_t off = 0;
    int worst = 0;
    std::vector<uint8_t> diff(size_t(canvas.width()) * size_t(canvas.height()) * 4, 0);
    // With different sizes the same index would mean different pixels or run past the end of the
    // expected data, so the loop is skipped. The message then reports 0 differing pixels and the
    // two sizes explain the failure.
    if (same) {
        const uint8_t* a = canvas.pixels();
        for (size_t i = 0, n = size_t(canvas.width()) * size_t(canvas.height()); i < n; ++i) {
            // The largest difference of the four channels, so a pixel counts once however many
            // channels are off. A difference of 16 passes and 17 counts.
            int d = 0;
            for (int ch = 0; ch < 4; ++ch)
                d = std::max(d, std::abs(int(a[i * 4 + ch]) - int(expected.rgba[i * 4 + ch])));
            worst = std::max(worst, d);
            const bool bad = d > kChannelTolerance;
            off += bad ? 1 : 0;
            // Bad pixels turn pure red on top of the actual picture dimmed to a quarter, which
            // shows where they lie.
            diff[i * 4 + 0] = bad ? 255 : uint8_t(a[i * 4] / 4);
            diff[i * 4 + 1] = bad ? 0 : uint8_t(a[i * 4 + 1] / 4);
            diff[i * 4 + 2] = bad ? 0 : uint8_t(a[i * 4 + 2] / 4);
            diff[i * 4 + 3] = 255;
        }
        // A 320 x 240 frame has 76800 pixels, so 192 may be off and 193 fail.
        same = double(off) <= kPixelShare * double(canvas.width()) * double(canvas.height());
    }
    if (same) return;
    const std::string folder = FG_GOLDEN_DIFF_DIR;
    std::filesystem::create_directories(folder);
    eng::savePng(folder + "/" + name + "-actual.png", canvas.width(), canvas.height(), canvas.pixels());
    if (expected.width > 0)
        eng::savePng(folder + "/" + name + "-expected.png", expected.width, expected.height,
                     expected.rgba.data());
    if (expected.width == canvas.width() && expected.height == canvas.height())
        eng::savePng(folder + "/" + name + "-diff.png", canvas.width(), canvas.height(), diff.data());
    ADD_FAILURE() << "golden " << name << ": " << off << " pixels differ by more than " << kChannelTolerance
                  << " (worst " << worst << "), size " << canvas.width() << "x" << canvas.height() << " vs "
                  << expected.width << "x" << expected.height << "; pictures in " << folder;
}

}  // namespace golden
