/*
 * Computes the duration of a WAV file as its sound bytes divided by its bytes per second. It walks
 * the chunks in file order and stops at the header of the data chunk, so no samples are read.
 */
#include "engine/audio/src/sound_length.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace eng {
namespace {
// Built byte by byte so the result does not depend on the host's byte order or on alignment.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}  // namespace

std::optional<double> soundFileSeconds(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return std::nullopt;

    uint32_t byteRate = 0;
    // Walk the chunks: "fmt " gives the bytes per second, "data" the number of sound bytes.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) return std::nullopt;
        const uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return std::nullopt;
            byteRate = le32(fmt + 8);
            // The format chunk may be longer than the 16 bytes read: a size of 18 skips 2 more,
            // and an odd size also skips its pad byte.
            in.seekg(std::streamoff(size - sizeof fmt + (size & 1u)), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byteRate == 0) return std::nullopt;
            // For example, 176400 bytes at 88200 per second give 2.0 seconds.
            return double(size) / double(byteRate);
        } else {
            // Chunks are padded to an even size.
            in.seekg(std::streamoff(size + (size & 1u)), std::ios::cur);
        }
        if (!in) return std::nullopt;
    }
    // No data chunk among the first 64, so the search gives up.
    return std::nullopt;
}

}  // namespace eng
