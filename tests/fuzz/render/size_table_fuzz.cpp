// Feeds arbitrary text to the picture-size table reader: every size it keeps is a pair of finite numbers
// from 0 up, and a refused text keeps nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/render/picture_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, eng::Size> table;
    std::string badNames;
    if (!eng::parsePictureSizeTable(text, table, &badNames)) {
        if (!table.empty()) std::abort();
        return 0;
    }
    for (const auto& [name, s] : table)
        if (!std::isfinite(s.width) || !std::isfinite(s.height) || s.width < 0 || s.height < 0) std::abort();
    return 0;
}
