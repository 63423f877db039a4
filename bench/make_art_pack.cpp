// Writes a stand-in art pack for the benchmarks: one PNG for every picture of the size files, of exactly that
// size, drawn like cartoon art (soft gradients, flat shapes with smooth edges, a little grain, transparent
// surroundings for everything smaller than the screen), so decoding costs what real art of those sizes would.
// Usage: make_art_pack ASSET_FOLDER OUT_FOLDER (the size files are ASSET_FOLDER/picture_sizes.json and
// ASSET_FOLDER/sizes/*.json; a picture two files name keeps the first size, as the engine does).
// Run at build time into the build folder; the pictures are never part of the source tree.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/picture_cache.h"
#include "engine/render/renderer.h"

namespace {

uint32_t hashOf(const std::string& s) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h ? h : 1u;
}

struct Random {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float unit() { return float(next() & 0xFFFFFF) / float(0x1000000); }
};

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::fmin(255.0f, std::fmax(0.0f, v))));
}

std::vector<uint8_t> drawPicture(const std::string& name, int w, int h) {
    Random rng{hashOf(name)};
    const bool fullScreen = w >= 1000 && h >= 700;
    float top[3], bottom[3];
    for (int c = 0; c < 3; ++c) top[c] = 60 + 190 * rng.unit(), bottom[c] = 30 + 200 * rng.unit();
    struct Blob {
        float cx, cy, rx, ry, colour[3];
    };
    std::vector<Blob> blobs(3 + rng.next() % 5);
    for (Blob& b : blobs) {
        b.cx = rng.unit() * float(w), b.cy = rng.unit() * float(h);
        b.rx = (0.1f + 0.3f * rng.unit()) * float(w), b.ry = (0.1f + 0.3f * rng.unit()) * float(h);
        for (float& c : b.colour) c = 255 * rng.unit();
    }
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const float t = h > 1 ? float(y) / float(h - 1) : 0.0f;
        for (int x = 0; x < w; ++x) {
            float c[3];
            for (int k = 0; k < 3; ++k) c[k] = top[k] + (bottom[k] - top[k]) * t;
            for (const Blob& b : blobs) {
                const float dx = (float(x) - b.cx) / b.rx, dy = (float(y) - b.cy) / b.ry;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float cover = std::fmin(1.0f, std::fmax(0.0f, (1.0f - d) * b.rx / 1.5f));  // soft edge
                for (int k = 0; k < 3; ++k) c[k] += (b.colour[k] - c[k]) * cover;
            }
            // A little grain, as painted art has.
            const float grain = float(int(rng.next() % 5) - 2);
            float alpha = 255.0f;
            if (!fullScreen) {
                const float dx = (float(x) + 0.5f - float(w) / 2) / (float(w) / 2);
                const float dy = (float(y) + 0.5f - float(h) / 2) / (float(h) / 2);
                const float d =
                    std::fmax(std::fabs(dx), std::fabs(dy)) * 0.55f + std::sqrt(dx * dx + dy * dy) * 0.5f;
                alpha = std::fmin(1.0f, std::fmax(0.0f, (1.02f - d) * std::fmin(float(w), float(h)) / 3.0f)) *
                        255;
            }
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = toByte(c[0] + grain), p[1] = toByte(c[1] + grain), p[2] = toByte(c[2] + grain);
            p[3] = toByte(alpha);
        }
    }
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_art_pack ASSET_FOLDER OUT_FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path assets = argv[1];
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_regular_file(assets / "picture_sizes.json", ec))
        files.push_back(assets / "picture_sizes.json");
    std::vector<fs::path> family;
    if (fs::is_directory(assets / "sizes", ec))
        for (const fs::directory_entry& e : fs::directory_iterator(assets / "sizes", ec))
            if (e.path().extension() == ".json") family.push_back(e.path());
    std::sort(family.begin(), family.end());
    files.insert(files.end(), family.begin(), family.end());
    std::map<std::string, eng::Size> table;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::map<std::string, eng::Size> sizes;
        if (!eng::parsePictureSizeTable(text.str(), sizes)) {
            std::fprintf(stderr, "make_art_pack: %s is not a size file\n", file.c_str());
            return 1;
        }
        table.insert(sizes.begin(), sizes.end());  // the first file naming a picture wins
    }
    const std::string out = argv[2];
    std::filesystem::create_directories(out);
    size_t written = 0, bytes = 0;
    for (const auto& [name, size] : table) {
        const int w = int(std::lround(size.width)), h = int(std::lround(size.height));
        if (w <= 0 || h <= 0) continue;
        const std::string path = out + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::vector<uint8_t> rgba = drawPicture(name, w, h);
        if (!eng::savePng(path, w, h, rgba.data())) return 1;
        ++written;
        bytes += size_t(std::filesystem::file_size(path));
    }
    std::printf("make_art_pack: %zu pictures, %.1f MB of PNG in %s\n", written, double(bytes) / 1e6,
                out.c_str());
    return 0;
}
