/*
 * Checks a bridge that answers static Java calls in C++, matching each call by class path, method
 * name and JNI signature. A test registers handlers or a fallback, makes calls, then compares the
 * answer with two side channels: the bridge's list of recorded calls and the recent log lines. The
 * bridge is one shared object, so the fixture resets it around each test. Failed calls and
 * registrations are expected to leave one log line each, and answered calls none.
 */
#include "engine/platform/java_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/base/log.h"

namespace {

using eng::JavaArg;
using eng::JavaBridge;
using eng::JavaCall;

const char* const kBridge = "org/fairground/app/Bridge";

// Handlers capture locals of the test body by reference, so the reset in TearDown also keeps them
// from outliving those locals.
class JavaBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bridge().reset();
        // Tests compare exact line counts, so lines from earlier tests, or from the reset itself,
        // must go first.
        eng::clearRecentLogLines();
    }
    void TearDown() override { bridge().reset(); }
    static JavaBridge& bridge() { return JavaBridge::get(); }
};

TEST_F(JavaBridgeTest, RegisteredMethodGetsItsArgumentsAndAnswers) {
    std::vector<std::string> seen;
    ASSERT_TRUE(bridge().registerMethod(kBridge, "greet", "(Ljava/lang/String;I)Ljava/lang/String;",
                                        [&seen](const std::vector<JavaArg>& args) {
                                            seen.push_back(args[0].string());
                                            return args[0].string() + " x" +
                                                   std::to_string(args[1].integer());
                                        }));
    // Handlers return a string even for a void signature; callStaticVoid reports only true here,
    // and the text goes nowhere.
    ASSERT_TRUE(bridge().registerMethod(kBridge, "vibrate", "()V",
                                        [](const std::vector<JavaArg>&) { return std::string("ignored"); }));

    // The arguments "hi" and 3 reach the handler typed, which builds "hi" + " x" + "3".
    EXPECT_EQ(
        bridge().callStaticString(kBridge, "greet", "(Ljava/lang/String;I)Ljava/lang/String;", {"hi", 3}),
        std::optional<std::string>("hi x3"));
    EXPECT_TRUE(bridge().callStaticVoid(kBridge, "vibrate", "()V"));
    EXPECT_EQ(seen, std::vector<std::string>{"hi"});
    EXPECT_TRUE(eng::recentLogLines().empty());

    const std::vector<JavaCall> calls = bridge().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].classPath, kBridge);
    EXPECT_EQ(calls[0].method, "greet");
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;I)Ljava/lang/String;");
    // The record keeps arguments as text, so the int 3 is compared as "3".
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"hi", "3"}));
    EXPECT_TRUE(calls[0].found);
    EXPECT_EQ(calls[1].method, "vibrate");
    bridge().clearCalls();
    EXPECT_TRUE(bridge().calls().empty());
}

TEST_F(JavaBridgeTest, UnregisteredMethodDoesNothingAndIsLogged) {
    bool ran = false;
    bridge().registerMethod(kBridge, "share", "(Ljava/lang/String;)V", [&ran](const std::vector<JavaArg>&) {
        ran = true;
        return std::string();
    });
    // The first three calls each differ from the registered method in one part of the key: name,
    // class path, then signature. The last two ask for a method that was not registered.
    EXPECT_FALSE(bridge().callStaticVoid(kBridge, "shares", "(Ljava/lang/String;)V", {"x"}));
    EXPECT_FALSE(bridge().callStaticVoid("org/other/Bridge", "share", "(Ljava/lang/String;)V", {"x"}));
    EXPECT_FALSE(bridge().callStaticVoid(kBridge, "share", "(I)V", {1}));  // another overload
    EXPECT_EQ(bridge().callStaticString(kBridge, "isPremium", "()Ljava/lang/String;"), std::nullopt);
    // The same miss that gives nullopt above gives an empty string through this variant.
    EXPECT_EQ(bridge().callStaticStringOrEmpty(kBridge, "isPremium", "()Ljava/lang/String;"), "");
    EXPECT_FALSE(ran);
    EXPECT_EQ(eng::recentLogLines().size(), 5u);
    const std::vector<JavaCall> calls = bridge().calls();
    ASSERT_EQ(calls.size(), 5u);
    for (const JavaCall& c : calls) EXPECT_FALSE(c.found) << c.method;
    // A call that finds no handler is still recorded with its arguments; index 2 is the (I)V
    // overload.
    EXPECT_EQ(calls[2].args, std::vector<std::string>{"1"});
}

TEST_F(JavaBridgeTest, CallsThatDoNotFitTheSignatureNeverReachTheJavaSide) {
    int runs = 0;
    auto handler = [&runs](const std::vector<JavaArg>&) {
        ++runs;
        return std::string("YES");
    };
    bridge().registerMethod(kBridge, "setScore", "(I)V", handler);
    bridge().registerMethod(kBridge, "query", "(Ljava/lang/String;)Ljava/lang/String;", handler);
    // The fallback shares the counter, so a bad call that slipped past the signature check would
    // show in runs even when no handler is registered for it.
    bridge().setFallback([&runs](const eng::JavaMethod&, const std::vector<JavaArg>&) {
        ++runs;
        return std::string("NO");
    });
    // Too few arguments, the wrong type, then too many.
    EXPECT_FALSE(bridge().callStaticVoid(kBridge, "setScore", "(I)V", {}));
    EXPECT_FALSE(bridge().callStaticVoid(kBridge, "setScore", "(I)V", {"7"}));
    EXPECT_FALSE(bridge().callStaticVoid(kBridge, "setScore", "(I)V", {7, 8}));
    EXPECT_FALSE(bridge().callStaticString(kBridge, "setScore", "(I)V", {7}));  // void, asked for a String
    EXPECT_FALSE(bridge().callStaticVoid(kBridge, "query", "(Ljava/lang/String;)Ljava/lang/String;", {"a"}));
    EXPECT_FALSE(bridge().callStaticVoid(kBridge, "other", "(J)V", {1}));  // a long takes no int here
    // The parameter list is not closed, so the signature itself is malformed.
    EXPECT_FALSE(bridge().callStaticVoid(kBridge, "other", "(I", {1}));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(eng::recentLogLines().size(), 7u);

    // Among these are a missing return type, an unknown type letter, an empty class name, void as
    // a parameter, text after the return type and a class name without its semicolon. Clearing the
    // log each round ties the single line to one signature.
    for (const char* bad : {"", "()", "V", "(I)", "(Q)V", "(L;)V", "(V)V", "()VV", "(Ljava/lang/String)V"}) {
        eng::clearRecentLogLines();
        EXPECT_FALSE(bridge().registerMethod(kBridge, "m", bad, handler)) << bad;
        EXPECT_EQ(eng::recentLogLines().size(), 1u) << bad;
    }
    // Arrays are valid, nested ones too: int[], String and boolean[][] in, String[] out.
    EXPECT_TRUE(
        bridge().registerMethod(kBridge, "m", "([ILjava/lang/String;[[Z)[Ljava/lang/String;", handler));
}

TEST_F(JavaBridgeTest, FallbackAnswersWhatIsNotRegistered) {
    std::vector<std::string> asked;
    // The guard on empty args matters because a fallback serves any signature, including those
    // without parameters.
    bridge().setFallback([&asked](const eng::JavaMethod& m, const std::vector<JavaArg>& args) {
        asked.push_back(m.classPath + "." + m.name + m.signature +
                        (args.empty() ? "" : " " + args[0].toString()));
        return std::string("NO");
    });
    bridge().registerMethod(kBridge, "isPremium", "()Ljava/lang/String;",
                            [](const std::vector<JavaArg>&) { return std::string("YES"); });
    EXPECT_EQ(bridge().callStaticStringOrEmpty(kBridge, "isPremium", "()Ljava/lang/String;"), "YES");
    EXPECT_EQ(bridge().callStaticStringOrEmpty(kBridge, "hasRated", "(I)Ljava/lang/String;", {2}), "NO");
    // A void call answered by the fallback counts as done; its "NO" is dropped.
    EXPECT_TRUE(bridge().callStaticVoid(kBridge, "log", "(Ljava/lang/String;)V", {"hello"}));
    EXPECT_EQ(asked, (std::vector<std::string>{std::string(kBridge) + ".hasRated(I)Ljava/lang/String; 2",
                                               std::string(kBridge) + ".log(Ljava/lang/String;)V hello"}));
    // Fallback answers are marked found, just like registered ones.
    for (const JavaCall& c : bridge().calls()) EXPECT_TRUE(c.found) << c.method;
    EXPECT_TRUE(eng::recentLogLines().empty());

    // With the fallback gone, the log call that succeeded above fails.
    bridge().setFallback(nullptr);
    EXPECT_FALSE(bridge().callStaticVoid(kBridge, "log", "(Ljava/lang/String;)V", {"hello"}));
}

TEST_F(JavaBridgeTest, CallsFromAnotherThreadAreAnsweredAndLogged) {
    // Atomic because both threads run the tick handler.
    std::atomic<int> runs{0};
    bridge().registerMethod(kBridge, "tick", "(I)V", [&runs](const std::vector<JavaArg>&) {
        ++runs;
        return std::string();
    });
    // A handler may call back into the bridge (the Java side calling native code calling Java again).
    bridge().registerMethod(kBridge, "relay", "(I)V", [](const std::vector<JavaArg>& args) {
        // This nested call happens while relay's handler is still running, so the bridge must not
        // hold a non-recursive lock around handlers. Both signatures take one int, so args can be
        // passed on unchanged.
        JavaBridge::get().callStaticVoid(kBridge, "tick", "(I)V", args);
        return std::string();
    });
    std::thread other([] {
        for (int i = 0; i < 200; ++i) JavaBridge::get().callStaticVoid(kBridge, "relay", "(I)V", {i});
    });
    for (int i = 0; i < 200; ++i) bridge().callStaticVoid(kBridge, "tick", "(I)V", {i});
    // The totals below are final only once the other thread has finished.
    other.join();
    EXPECT_EQ(runs.load(), 400);
    const std::vector<JavaCall> calls = bridge().calls();
    // 200 direct ticks, 200 relays and the 200 ticks they make; runs counts only the ticks, hence
    // 400.
    EXPECT_EQ(calls.size(), 600u);
    int relays = 0;
    for (const JavaCall& c : calls) relays += c.method == "relay";
    EXPECT_EQ(relays, 200);
}

}  // namespace
