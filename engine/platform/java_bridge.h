#pragma once
// A stand-in for the bridge to the Android Java side. Static Java methods are found by class path
// ("org/fairground/app/Bridge"), method name and JNI signature ("(Ljava/lang/String;I)V"); here the "Java
// side" is whatever handlers the runner or a test registers. Every call is logged, found or not.
// Thread-safe: calls may come from other threads. Handlers run outside the bridge's lock, so they may call
// the bridge themselves.
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace eng {

// One argument of a Java call: a string (Java String) or an int (Java int or boolean).
class JavaArg {
  public:
    // Implicit, so calls read like Java: callStaticVoid(cls, "setScore", "(I)V", {42}).
    JavaArg(std::string s) : _isString(true), _string(std::move(s)) {}  // NOLINT: implicit on purpose
    JavaArg(const char* s) : _isString(true), _string(s ? s : "") {}    // NOLINT
    JavaArg(int i) : _isString(false), _int(i) {}                       // NOLINT

    // Which of the two the argument is.
    bool isString() const { return _isString; }
    // The string ("" for an int argument) and the int (0 for a string argument).
    const std::string& string() const { return _string; }
    int integer() const { return _int; }
    // The argument as the call log shows it: the string itself or the int in decimal.
    std::string toString() const { return _isString ? _string : std::to_string(_int); }

  private:
    bool _isString;
    std::string _string;
    int _int = 0;
};

// Which static method a call names.
struct JavaMethod {
    std::string classPath;
    std::string name;
    std::string signature;
};

// One entry of the call log.
struct JavaCall {
    std::string classPath;
    std::string method;
    std::string signature;
    std::vector<std::string> args;  // JavaArg::toString() of each argument
    bool found = false;             // a handler (or the fallback) ran
};

// The Java side of one method: gets the arguments, returns the String result ("" for void methods).
using JavaHandler = std::function<std::string(const std::vector<JavaArg>& args)>;
// The Java side of every method without its own handler.
using JavaFallback = std::function<std::string(const JavaMethod& method, const std::vector<JavaArg>& args)>;

class JavaBridge {
  public:
    // The process-wide instance.
    static JavaBridge& get();

    // Registers (or replaces) the handler of one static method. A malformed JNI signature is refused with
    // one log line (false).
    bool registerMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                        JavaHandler handler);
    // Answers every call that has no handler of its own; nullptr removes it.
    void setFallback(JavaFallback fallback);

    // Calls a static void method (signature ending in "V"). False, with one log line and nothing done, when
    // no handler or fallback answers, or when the arguments do not fit the signature.
    bool callStaticVoid(const std::string& classPath, const std::string& name, const std::string& signature,
                        const std::vector<JavaArg>& args = {});
    // Calls a static method returning a String (signature ending in "Ljava/lang/String;"). nullopt, with one
    // log line, under the same conditions as callStaticVoid.
    std::optional<std::string> callStaticString(const std::string& classPath, const std::string& name,
                                                const std::string& signature,
                                                const std::vector<JavaArg>& args = {});
    // The same, for callers that treat a failed lookup as a no-op: "" when nothing answers.
    std::string callStaticStringOrEmpty(const std::string& classPath, const std::string& name,
                                        const std::string& signature, const std::vector<JavaArg>& args = {});

    // The call log, oldest first (the newest 10000 calls).
    std::vector<JavaCall> calls() const;
    void clearCalls();

    // Forgets every handler, the fallback and the call log (tests).
    void reset();

  private:
    JavaBridge() = default;
    std::optional<std::string> call(const std::string& classPath, const std::string& name,
                                    const std::string& signature, const std::vector<JavaArg>& args,
                                    char returnKind);

    using Key = std::tuple<std::string, std::string, std::string>;
    mutable std::mutex _mutex;
    std::map<Key, JavaHandler> _handlers;
    JavaFallback _fallback;
    std::deque<JavaCall> _calls;
};

}  // namespace eng
