// Feeds arbitrary bytes to the input-script parser and checks what it hands back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const eng::ScriptParseResult r = eng::parseScript(text);
    // Lines come in order and each names a line of the text; messages can always be shown.
    int last = 0;
    for (const eng::ScriptCommand& c : r.commands) {
        if (c.line <= last) std::abort();
        last = c.line;
        if (c.nth < 1 || c.id < 0 || c.seconds < 0 || c.seconds > eng::kScriptMaxSeconds) std::abort();
        if (c.frames < 0 || c.frames > eng::kScriptMaxFrames) std::abort();
        if (eng::scriptOpName(c.op)[0] == '?') std::abort();
    }
    for (const eng::ScriptError& e : r.errors) {
        if (e.line < 1 || e.message.empty()) std::abort();
        if (e.describe().find('\n') != std::string::npos) std::abort();
    }
    return 0;
}
