/*
 * Routes calls to static Java methods to C++ handlers registered under class path, name and
 * signature. The public call functions share one path that checks the arguments against the
 * signature, picks a handler or the fallback, logs the call and then runs what it picked.
 * Handlers, fallback and log share one mutex, which is released before a handler runs. The
 * wrappers differ in the return type they demand and in how they show failure: false, nullopt or
 * an empty string.
 */
#include "engine/platform/java_bridge.h"

#include <string_view>

#include "engine/base/log.h"

namespace eng {
namespace {
constexpr const char* kTag = "java";
constexpr size_t kKeepCalls = 10000;
constexpr const char* kStringType = "Ljava/lang/String;";

// Splits a JNI method signature into one type descriptor per parameter and the return descriptor.
bool parseSignature(const std::string& sig, std::vector<std::string>& params, std::string& result) {
    // "(ILjava/lang/String;)V" gives the parameters "I" and "Ljava/lang/String;" and the result
    // "V".
    params.clear();
    // The shortest valid signature, "()V", has three characters.
    if (sig.size() < 3 || sig[0] != '(') return false;
    size_t i = 1;
    // Reads one field descriptor at i ("I", "[I", "Ljava/lang/String;"); void only where allowVoid.
    auto readType = [&sig, &i](bool allowVoid, std::string& out) {
        // Remembers where the descriptor began, so array brackets stay part of it: "[[I" is one
        // type. It also lets the void test below reject "[V".
        const size_t start = i;
        while (i < sig.size() && sig[i] == '[') ++i;
        if (i >= sig.size()) return false;
        const char c = sig[i];
        if (c == 'L') {
            const size_t end = sig.find(';', i);
            // Refuses a class type without its semicolon and the empty name "L;". The name itself
            // is not checked further.
            if (end == std::string::npos || end == i + 1) return false;
            i = end + 1;
        } else if (std::string_view("ZBCSIJFD").find(c) != std::string_view::npos) {
            ++i;
        } else if (c == 'V' && allowVoid && i == start) {
            ++i;
        } else {
            return false;
        }
        out = sig.substr(start, i - start);
        return true;
    };
    while (i < sig.size() && sig[i] != ')') {
        std::string type;
        if (!readType(false, type)) return false;
        params.push_back(type);
    }
    if (i >= sig.size()) return false;
    ++i;  // ')'
    // The return type must end the string, so "()VI" is refused.
    return readType(true, result) && i == sig.size();
}

bool argFits(const JavaArg& arg, const std::string& type) {
    // An int fits int and boolean parameters, a string fits String. Other types, such as long or
    // arrays, can be registered but no argument matches them.
    return arg.isString() ? type == kStringType : (type == "I" || type == "Z");
}
}  // namespace

JavaBridge& JavaBridge::get() {
    // Built on first use; C++ guarantees that this happens once even when threads race for it.
    static JavaBridge instance;
    return instance;
}

bool JavaBridge::registerMethod(const std::string& classPath, const std::string& name,
                                const std::string& signature, JavaHandler handler) {
    std::vector<std::string> params;
    std::string result;
    if (!parseSignature(signature, params, result)) {
        ENG_LOGW(kTag, "not registering %s.%s: \"%s\" is not a JNI method signature (like \"(I)V\")",
                 classPath.c_str(), name.c_str(), signature.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // The signature is part of the key, so overloads such as "(I)V" and "(Z)V" have separate
    // handlers.
    _handlers[Key(classPath, name, signature)] = std::move(handler);
    return true;
}

void JavaBridge::setFallback(JavaFallback fallback) {
    std::lock_guard<std::mutex> lock(_mutex);
    _fallback = std::move(fallback);
}

std::optional<std::string> JavaBridge::call(const std::string& classPath, const std::string& name,
                                            const std::string& signature, const std::vector<JavaArg>& args,
                                            char returnKind) {
    // Filled in before any check, so that a refused call is logged with its arguments too.
    JavaCall record{classPath, name, signature, {}, false};
    for (const JavaArg& a : args) record.args.push_back(a.toString());

    // A call that JNI would reject (or crash on) never reaches a handler.
    std::vector<std::string> params;
    std::string result;
    std::string problem;
    if (!parseSignature(signature, params, result)) {
        problem = "the signature is malformed";
    } else if (returnKind == 'V' ? result != "V" : result != kStringType) {
        problem =
            returnKind == 'V' ? "the method does not return void" : "the method does not return a String";
    } else if (params.size() != args.size()) {
        problem = "the signature takes " + std::to_string(params.size()) + " arguments, the call passes " +
                  std::to_string(args.size());
    } else {
        // Stops at the first misfit and counts arguments from 1 in the message.
        for (size_t i = 0; i < args.size() && problem.empty(); ++i)
            if (!argFits(args[i], params[i]))
                problem = "argument " + std::to_string(i + 1) + " does not fit " + params[i];
    }

    // Copies made under the lock let the handler run after it is released, even if another thread
    // replaces or resets the original meanwhile. Holding the lock would deadlock a handler that
    // calls the bridge.
    JavaHandler handler;
    JavaFallback fallback;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (problem.empty()) {
            auto it = _handlers.find(Key(classPath, name, signature));
            if (it != _handlers.end())
                handler = it->second;
            else
                fallback = _fallback;
            if (!handler && !fallback) problem = "no such method is registered";
        }
        record.found = problem.empty();
        _calls.push_back(record);
        // One entry goes in per call, so dropping one is enough to hold the log at its limit.
        if (_calls.size() > kKeepCalls) _calls.pop_front();
    }
    if (!problem.empty()) {
        ENG_LOGW(kTag, "call of %s.%s%s failed (%s); doing nothing", classPath.c_str(), name.c_str(),
                 signature.c_str(), problem.c_str());
        return std::nullopt;
    }
    if (handler) return handler(args);
    return fallback(JavaMethod{classPath, name, signature}, args);
}

bool JavaBridge::callStaticVoid(const std::string& classPath, const std::string& name,
                                const std::string& signature, const std::vector<JavaArg>& args) {
    // Success means that a handler ran; the string it returned is ignored.
    return call(classPath, name, signature, args, 'V').has_value();
}

std::optional<std::string> JavaBridge::callStaticString(const std::string& classPath, const std::string& name,
                                                        const std::string& signature,
                                                        const std::vector<JavaArg>& args) {
    return call(classPath, name, signature, args, 'L');
}

std::string JavaBridge::callStaticStringOrEmpty(const std::string& classPath, const std::string& name,
                                                const std::string& signature,
                                                const std::vector<JavaArg>& args) {
    // The caller cannot tell a failed call from a handler that returned an empty string.
    return call(classPath, name, signature, args, 'L').value_or("");
}

std::vector<JavaCall> JavaBridge::calls() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Returns a copy, so the caller can read it while other threads add calls.
    return std::vector<JavaCall>(_calls.begin(), _calls.end());
}

void JavaBridge::clearCalls() {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.clear();
}

void JavaBridge::reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _handlers.clear();
    _fallback = nullptr;
    _calls.clear();
}

}  // namespace eng
