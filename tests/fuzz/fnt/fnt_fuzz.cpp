// Feeds arbitrary text to the bitmap-font parser: it must refuse or accept, never crash, hang or read out of
// bounds, and what it accepts must hold together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/media/bmfont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::BMFont font;
    std::string error;
    if (eng::parseBMFont(text, font, &error)) {
        if (font.lineHeight <= 0 || font.glyphs.empty()) std::abort();
        for (const auto& [id, g] : font.glyphs)
            if (id > 0x10FFFF || g.width < 0 || g.height < 0 || g.page < 0 || g.page > 255) std::abort();
    } else if (error.empty()) {
        std::abort();  // a refusal always says why
    }
    (void)eng::decodeUtf8(text);
    return 0;
}
