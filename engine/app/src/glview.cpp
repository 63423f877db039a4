/*
 * Offers a view object in front of the Director: frame and design sizes are passed on to it and
 * read back from it, so the view keeps no second copy. The current view and the context attributes
 * are shared by the whole process and guarded by one mutex.
 */
#include "engine/app/glview.h"

#include <mutex>

#include "engine/core/director.h"

namespace eng {
namespace {
std::mutex g_mutex;
RefPtr<GLView> g_current;
GLContextAttrs g_attrs;
}  // namespace

GLView* GLView::create(const std::string& name) {
    return eng::create<GLView>(name);
}

bool GLView::init(const std::string& name) {
    _name = name;
    return true;
}

GLView* GLView::getCurrent() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The lock covers the read alone; the plain pointer returned does not keep the view alive.
    return g_current.get();
}

void GLView::setCurrent(GLView* view) {
    RefPtr<GLView> old;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // old takes over the reference and outlives the lock, so a view losing its last reference
        // is destroyed after the mutex is free. A destructor calling getCurrent would otherwise
        // deadlock.
        old = g_current;
        g_current = view;
    }
}

void GLView::setFrameSize(float widthPixels, float heightPixels) {
    Director::get().setFrameSize(widthPixels, heightPixels);
}

Size GLView::getFrameSize() const {
    return Director::get().getFrameSize();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    _policy = policy;
    Director::get().setDesignResolutionSize(width, height);
}

Size GLView::getDesignResolutionSize() const {
    return Director::get().getWinSize();
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_attrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_attrs;
}

}  // namespace eng
