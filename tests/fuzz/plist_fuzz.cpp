// Feeds arbitrary bytes to the property-list reader and the point parser, then walks the result through
// every accessor.
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "engine/files/plist.h"

namespace {
void walk(const eng::Value& v, int depth) {
    v.asInt();
    v.asInt64();
    v.asFloat();
    v.asBool();
    eng::pointFromString(v.asString());
    if (depth > 100) return;
    for (const eng::Value& item : v.asVector()) walk(item, depth + 1);
    for (const auto& entry : v.asMap()) walk(entry.second, depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        eng::setLogToStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const eng::ValueMap map = eng::readPlistFromString(text, "fuzz input");
    walk(eng::Value(map), 0);
    eng::pointFromString(text);
    return 0;
}
