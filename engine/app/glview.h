#pragma once
// The render view: the window the game draws in, as the game sees it. It holds the view's name and the GL
// context attributes and forwards the frame and design sizes to the director, which does the drawing maths.
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {

// The GL context the game asks for: colour bits per channel, depth and stencil bits, multisample count.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

// How the design space is mapped onto the frame. Only stretching is offered: the design space fills the
// frame exactly in both directions (no borders, no cropping, aspect not kept).
enum class ResolutionPolicy { StretchToFill };

class GLView : public Ref {
  public:
    // A view with a name (the window title); its frame size is the director's current frame size.
    static GLView* create(const std::string& name);
    bool init(const std::string& name);

    // The view installed in the director, or nullptr before the game installed one.
    static GLView* getCurrent();
    // Installs a view (retained; nullptr removes it).
    static void setCurrent(GLView* view);

    const std::string& getName() const { return _name; }

    // Frame size in pixels (forwarded to Director::setFrameSize).
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const;
    // Design size in design units with its policy (forwarded to Director::setDesignResolutionSize).
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    // The attributes handed over by Application::initGLContextAttrs (kept for the window and for tests).
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

  private:
    std::string _name;
    ResolutionPolicy _policy = ResolutionPolicy::StretchToFill;
};

}  // namespace eng
