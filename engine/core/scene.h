#pragma once
// Scenes (what the director runs), layers (a screen of the game) and the colour layer.
#include "engine/core/node.h"

namespace eng {

enum class KeyCode : int {
    None = 0,
    Back = 6,  // the Android Back key
};

// The root of a running tree. Placed by its lower-left corner, content size = the window.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
    // Runs onPhysicsStep on the scene's components (the physics world); the director calls it once a frame
    // while the scene is live and not covered.
    void stepPhysics(float dt);
    // The name shown in the scene stack: the scene's own name if set, else the class of its first child
    // (the game's layer), else the scene's class.
    std::string describe() const;
};

// A screen of the game: content size = the window, placed by its lower-left corner, scaled and rotated
// about its centre.
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;

    // Starts (or stops) delivery of key events to onKeyReleased. Key delivery reaches every listening layer
    // of the running scene; none swallows.
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return _keyListener != nullptr; }
    virtual void onKeyReleased(KeyCode key);
    virtual void onKeyPressed(KeyCode key);

  private:
    KeyListener* _keyListener = nullptr;
};

// A layer filled with one colour; its opacity is the node's opacity.
class LayerColor : public Layer {
  public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool init(const Color4B& color, float width, float height);
    void draw(Canvas& canvas, const Affine& toWorld) override;
};

}  // namespace eng
