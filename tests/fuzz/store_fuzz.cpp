// Feeds arbitrary bytes to the store loader. Whatever loads must survive a save and a reload unchanged, and
// every getter must cope with every stored type.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/log.h"
#include "engine/store/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        eng::setLogToStderr(false);
        return true;
    }();
    (void)quiet;
    eng::KeyValueStore& store = eng::KeyValueStore::get();
    store.reset();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!store.loadFromText(text)) {
        if (!store.entries().empty()) std::abort();  // a refused text must leave nothing behind
        return 0;
    }
    const nlohmann::json saved = store.toJson();
    for (const auto& entry : store.entries()) {
        store.getIntegerForKey(entry.first);
        store.getBoolForKey(entry.first);
        store.getStringForKey(entry.first);
        store.getFloatForKey(entry.first);
        store.getDoubleForKey(entry.first);
    }
    store.reset();
    if (!store.loadFromText(saved.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)))
        std::abort();
    if (store.toJson() != saved) std::abort();
    store.reset();
    return 0;
}
