/*
 * Paints nothing: every override appends a record of its arguments to one list. Because the list
 * keeps call order, a test can check draw order and clip nesting by walking it, or pull out one
 * kind of call and look at its arguments. Nothing empties the list between drawings, so a canvas
 * used twice holds both.
 */
#pragma once
// A canvas that writes down what is drawn on it, for checking what nodes ask for.
#include <string>
#include <vector>

#include "engine/core/canvas.h"

// The kind decides which other fields were filled in; the rest keep their defaults. A fill has
// opacity 255 here even when its colour is translucent.
struct DrawCall {
    std::string kind;  // "fill", "stroke", "picture", "text", "push", "pop"
    eng::Affine toWorld;
    eng::Rect local;
    eng::Rect source;
    std::string name;  // picture or text
    eng::Color3B tint;
    eng::Color4B color;
    uint8_t opacity = 255;
    bool flipX = false;
    eng::TextStyle style;
};

class RecordingCanvas : public eng::Canvas {
  public:
    void fillRect(const eng::Affine& m, const eng::Rect& r, eng::Color4B c) override {
        DrawCall d;
        d.kind = "fill", d.toWorld = m, d.local = r, d.color = c;
        calls.push_back(d);
    }
    // The line width is dropped, so strokes of different widths look alike here.
    void strokeRect(const eng::Affine& m, const eng::Rect& r, eng::Color4B c, float) override {
        DrawCall d;
        d.kind = "stroke", d.toWorld = m, d.local = r, d.color = c;
        calls.push_back(d);
    }
    void drawPicture(const eng::Affine& m, const std::string& picture, const eng::Rect& local,
                     const eng::Rect& source, eng::Color3B tint, uint8_t opacity, bool flipX) override {
        DrawCall d;
        d.kind = "picture", d.toWorld = m, d.local = local, d.source = source, d.name = picture,
        d.tint = tint;
        d.opacity = opacity, d.flipX = flipX;
        calls.push_back(d);
    }
    void drawText(const eng::Affine& m, const std::string& text, const eng::Rect& box,
                  const eng::TextStyle& style, uint8_t opacity) override {
        DrawCall d;
        d.kind = "text", d.toWorld = m, d.local = box, d.name = text, d.style = style, d.opacity = opacity;
        calls.push_back(d);
    }
    void pushClip(const eng::Rect& r) override {
        DrawCall d;
        d.kind = "push", d.local = r;
        calls.push_back(d);
    }
    // Recorded without looking for a matching push, so an unbalanced pop stays visible in the
    // list.
    void popClip() override {
        DrawCall d;
        d.kind = "pop";
        calls.push_back(d);
    }

    // Copies in call order; a kind that was not drawn gives an empty list, so check the size
    // before indexing.
    std::vector<DrawCall> of(const std::string& kind) const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : calls)
            if (c.kind == kind) out.push_back(c);
        return out;
    }

    std::vector<DrawCall> calls;
};
