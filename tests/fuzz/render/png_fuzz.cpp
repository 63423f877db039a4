// Feeds arbitrary bytes to the PNG reader (header check, then libpng's decoder): it must refuse or decode,
// never crash or allocate past the picture cap, and what it decodes must hold together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/render/picture_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Image img;
    std::string error;
    if (!eng::decodePngBytes(data, size, img, &error)) {
        if (error.empty() || !img.rgba.empty()) std::abort();  // a refusal says why and keeps nothing
        return 0;
    }
    if (img.width <= 0 || img.height <= 0 ||
        uint64_t(img.width) * uint64_t(img.height) > eng::kMaxPicturePixels)
        std::abort();
    if (img.rgba.size() != size_t(img.width) * size_t(img.height) * 4) std::abort();
    return 0;
}
