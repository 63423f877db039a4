/*
 * Publishes the newest Application object through one process-wide pointer and supplies default
 * bodies for its hooks. The constructor stores the object and the destructor withdraws it, so
 * getInstance gives null when there is none and callers such as the test driver check for that.
 * The defaults do nothing or refuse with a message, and a derived game overrides those it
 * supports.
 */
#include "engine/app/application.h"

#include <atomic>
#include <nlohmann/json.hpp>

#include "engine/app/glview.h"
#include "engine/base/log.h"

namespace eng {
namespace {
std::atomic<Application*> g_instance{nullptr};
}

Application* Application::getInstance() {
    return g_instance.load();
}

Application::Application() {
    g_instance.store(this);
}

Application::~Application() {
    // A newer delegate may already have taken the slot (the game stores the new one before deleting the old).
    Application* self = this;
    // Clears the slot if it still holds this object: with A replaced by B, deleting A finds B and
    // leaves it. A failed exchange writes the found pointer into self, hence the local copy.
    g_instance.compare_exchange_strong(self, nullptr);
}

void Application::initGLContextAttrs() {
    GLView::setGLContextAttrs(GLContextAttrs{});
}

bool Application::applicationDidFinishLaunching() {
    return true;
}

void Application::applicationDidEnterBackground() {}

void Application::applicationWillEnterForeground() {}

void Application::openGame(int number) {
    ENG_LOGW("app", "cannot open game %d: this application has no game registry", number);
}

bool Application::openScene(const std::string& name, std::string& error) {
    error = "cannot open scene '" + name + "': this application has no scene table";
    return false;
}

bool Application::setGlobal(const std::string& name, int index, const std::string& value,
                            std::string& error) {
    (void)index;
    (void)value;
    error = "cannot set global '" + name + "': this application has no globals to set";
    return false;
}

void Application::fillDumpGlobals(nlohmann::json& globals) {
    (void)globals;
}

}  // namespace eng
