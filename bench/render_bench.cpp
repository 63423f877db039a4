// Frame cost of the software renderer: a busy scene (300 tinted, turning sprites, half with real pictures
// and half placeholders, 20 labels, 5 active particle systems) stepped and drawn off-screen at 1024 x 768
// and 1920 x 1080, on 1 and 8 drawing threads; and the same frame's drawing steps replayed by pixman, as a
// yardstick. Reported as a share of the 16.67 ms frame budget ("budget%" counter). Targets: the whole frame
// at 1024 x 768 under 25 %; drawing 1920 x 1080 on one thread under 10 ms (60 %) and at least 3 times
// faster than pixman on the same steps.
//
// With FG_BENCH_FRAME_DIR set, the frames drawn (ours and pixman's) are written there as PNG files, so two
// builds can be compared byte for byte.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/effects/particle_system.h"
#include "engine/files/files.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/render/fonts.h"
#include "engine/render/picture_cache.h"
#include "engine/render/renderer.h"
#include "engine/render/software_canvas.h"

namespace {
// Builds one fixed scene in a fresh engine and measures it three ways: stepped and drawn, drawn
// only, and its recorded drawing steps carried out by pixman. A stage object writes the temporary
// assets, points the engine's shared singletons at them and steps the scene until it is full, so
// it must exist before a canvas draws. The replay takes its steps from a canvas that has walked
// the scene but not yet been flushed, and converts the pictures before timing starts. Argument
// sets registered at the end choose the frame size and, for the engine's own drawing, the thread
// count.
constexpr double kFrame = 1.0 / 60.0;

// The rate flag multiplies the value by the iterations and divides by the elapsed seconds, and the
// invert flag turns that over, leaving seconds per iteration times 6000 / frames. One frame per
// iteration taking 4.1667 ms gives 0.0041667 * 6000 = 25, a quarter of the budget.
void reportBudget(benchmark::State& state, double frames) {
    state.counters["budget%"] = benchmark::Counter(
        frames / 6000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A temporary asset folder with a few real pictures and a size table for the placeholders.
struct BenchAssets {
    std::string dir;
    BenchAssets() {
        // mkdtemp replaces the six X characters in place, so the template has to be a modifiable
        // string, which then holds the folder's real name.
        std::string tmpl = (std::filesystem::temp_directory_path() / "fgbench-XXXXXX").string();
        dir = mkdtemp(tmpl.data()) ? tmpl : std::string(".");
        for (int i = 0; i < 6; ++i) {
            // Sides run from 48 to 128 pixels in steps of 16, so the sprites sample pictures of
            // different sizes.
            const int side = 48 + 16 * i;
            std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    uint8_t* p = &rgba[(size_t(y) * size_t(side) + size_t(x)) * 4];
                    // Offsets from the middle for the circle test below: at side 48 a pixel is
                    // opaque when dx² + dy² < 576, a radius of 24.
                    const int dx = x - side / 2, dy = y - side / 2;
                    p[0] = uint8_t(x * 255 / side), p[1] = uint8_t(y * 255 / side), p[2] = uint8_t(40 * i);
                    p[3] =
                        dx * dx + dy * dy < side * side / 4 ? 255 : 0;  // round art with transparent corners
                }
            eng::savePng(dir + "/art_" + std::to_string(i) + ".png", side, side, rgba.data());
        }
        // The text built here reads {"missing_0.png": [64, 56], "missing_1.png": [80, 68], ...}.
        // No PNG is written under these names, which is what makes the sprites using them
        // placeholders of a known size.
        std::string table = "{";
        for (int i = 0; i < 6; ++i)
            table += (i ? ", " : "") + std::string("\"missing_") + std::to_string(i) + ".png\": [" +
                     std::to_string(64 + 16 * i) + ", " + std::to_string(56 + 12 * i) + "]";
        table += "}";
        write("picture_sizes.json", table);
        // An endless fountain that stays full: 150 particles living 1.5 s.
        write("bench_fountain.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>maxParticles</key><integer>150</integer><key>duration</key><real>-1</real>"
              "<key>particleLifespan</key><real>1.5</real><key>particleLifespanVariance</key><real>0.3</real>"
              "<key>angle</key><real>90</real><key>angleVariance</key><real>40</real>"
              "<key>speed</key><real>120</real><key>speedVariance</key><real>30</real>"
              "<key>gravityy</key><real>-80</real><key>startParticleSize</key><real>24</real>"
              "<key>finishParticleSize</key><real>6</real><key>startColorRed</key><real>1</real>"
              "<key>startColorGreen</key><real>0.8</real><key>startColorBlue</key><real>0.3</real>"
              "<key>startColorAlpha</key><real>1</real><key>finishColorAlpha</key><real>0</real>"
              "</dict></plist>\n");
    }
    void write(const std::string& name, const std::string& text) const {
        FILE* f = std::fopen((dir + "/" + name).c_str(), "w");
        if (f) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
    }
    ~BenchAssets() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Hands back the first label through counter, so a caller can change its text every frame. The
// scene owns nothing special for it: the pointer is useful only while the scene lives.
eng::Scene* buildBusyScene(eng::Label*& counter) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B(20, 30, 50, 255)));
    uint32_t seed = 12345;  // fixed: every run draws the same frame
    auto next = [&seed](int range) {
        // A linear congruential step that relies on uint32_t wrapping round. The lowest bits of
        // such a generator repeat after very few steps, so they are shifted out before the
        // remainder is taken. All random values come from this one sequence: adding or removing a
        // call changes every value after it, and with them the frames written for comparison.
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < 300; ++i) {
        // Odd sprites use a real picture and even ones a placeholder, 150 of each, with one of six
        // pictures picked at random.
        const std::string picture = (i % 2 ? "art_" : "missing_") + std::to_string(next(6)) + ".png";
        eng::Sprite* s = eng::Sprite::create(picture);
        s->setPosition(float(next(1024)), float(next(768)));
        // Each channel falls in 155 to 254, so the tint is never pure white and every sprite takes
        // the tinted path, in the pixman replay too.
        s->setColor(
            eng::Color3B(uint8_t(155 + next(100)), uint8_t(155 + next(100)), uint8_t(155 + next(100))));
        // Opacity stays between 180 and 254, never 255, so even the opaque part of a picture has
        // to be blended with what lies under it.
        s->setOpacity(uint8_t(180 + next(75)));
        s->setRotation(float(next(360)));
        s->setScale(0.8f + float(next(40)) / 100.0f);
        // A full turn every two seconds, in either direction, keeps the sprites at changing angles
        // for as long as the scene is stepped.
        s->runAction(eng::RepeatForever::create(eng::RotateBy::create(2.0f, float(next(2) ? 360 : -360))));
        scene->addChild(s);
    }
    for (int i = 0; i < 20; ++i) {
        eng::Label* l =
            eng::Label::createWithTTF("Prize booth " + std::to_string(i), "", float(24 + next(24)));
        l->setPosition(float(next(1024)), float(next(768)));
        // Seven labels get an outline and five a shadow; labels 0 and 12 get both, and label 0 is
        // also the one whose text changes.
        if (i % 3 == 0) l->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
        if (i % 4 == 0) l->enableShadow();
        scene->addChild(l);
        if (i == 0) counter = l;
    }
    for (int i = 0; i < 5; ++i) {
        eng::ParticleSystem* fountain = eng::ParticleSystem::create("bench_fountain.plist");
        fountain->setPosition(float(100 + 180 * i), 300.0f);
        scene->addChild(fountain);
    }
    return scene;
}

struct Frame {
    int width, height;
};
// Both sizes are used by all three benchmarks through frameArgs, so an entry added here adds runs
// to each of them.
constexpr Frame kFrames[] = {{1024, 768}, {1920, 1080}};

// The busy scene running in a fresh engine, its fountains full, at a frame size of w x h pixels.
struct BusyStage {
    // Being a member, the folder is complete before the constructor body points the engine at it,
    // and is deleted only after the destructor body has run.
    BenchAssets assets;
    eng::Label* counter = nullptr;
    BusyStage(int w, int h) {
        eng::Director& d = eng::Director::get();
        // The resets come before the scene is built, so that no picture or text cached by an
        // earlier benchmark, whose asset folder had another name, is reused here.
        d.reset();
        eng::Files::get().setSearchPaths({assets.dir});
        eng::PictureCache::get().reset();
        eng::FontCache::get().reset();
        d.setFrameSize(float(w), float(h));
        d.runWithScene(buildBusyScene(counter));
        // 120 steps are 2 seconds, longer than the longest particle life of 1.5 + 0.3 = 1.8 s, so
        // births and deaths have evened out when measuring starts.
        for (int i = 0; i < 120; ++i) d.step(kFrame);  // the fountains fill up
    }
    ~BusyStage() {
        // The scene is dropped first, then the search paths and the caches it was using, so the
        // next benchmark finds none of this stage's state.
        eng::Director::get().reset();
        eng::Files::get().reset();
        eng::PictureCache::get().reset();
        eng::FontCache::get().reset();
    }
};

void writeFrame(const std::string& name, int w, int h, const uint8_t* rgba) {
    // Unset or empty means no frames are written, so ordinary runs leave no files behind.
    const char* dir = std::getenv("FG_BENCH_FRAME_DIR");
    if (dir && *dir) eng::savePng(std::string(dir) + "/" + name + ".png", w, h, rgba);
}

std::string frameName(const char* what, int w, int h) {
    return std::string(what) + "-" + std::to_string(w) + "x" + std::to_string(h);
}

// One frame as the game runs it: step the director (the sprites turn, a score label counts) and draw it.
// Arguments: width, height, drawing threads.
void BM_BusyFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    // The thread count is set outside any object and outlasts this function, hence the return to 8
    // at the end.
    eng::setDrawingThreads(int(state.range(2)));
    BusyStage stage(w, h);
    eng::SoftwareCanvas canvas(w, h);
    eng::drawFrame(canvas);  // warm the caches: pictures decoded, texts rendered
    int score = 0;
    for (auto _ : state) {
        // A new text in every iteration means the label cannot reuse the previous frame's rendered
        // text, so that cost is part of the measured frame.
        stage.counter->setString("Score " + std::to_string(++score));
        eng::Director::get().step(kFrame);
        eng::drawFrame(canvas);
        benchmark::DoNotOptimize(canvas.pixels());
    }
    reportBudget(state, 1.0);
    eng::setDrawingThreads(8);
}

// Drawing alone: the same frame drawn again and again (the scene walked, every step recorded and carried
// out). Arguments: width, height, drawing threads.
void BM_DrawFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    eng::setDrawingThreads(int(state.range(2)));
    BusyStage stage(w, h);
    eng::SoftwareCanvas canvas(w, h);
    // Decodes the pictures and renders the texts before timing. The director is not stepped
    // afterwards, so each timed draw produces this same frame.
    eng::drawFrame(canvas);
    for (auto _ : state) {
        eng::drawFrame(canvas);
        benchmark::DoNotOptimize(canvas.pixels());
    }
    reportBudget(state, 1.0);
    // Only the one-thread run writes its frame: the file name carries no thread count, so the
    // 8-thread run would otherwise overwrite it.
    if (state.range(2) == 1) writeFrame(frameName("ours", w, h), w, h, canvas.pixels());
    eng::setDrawingThreads(8);
}

// ---- The same drawing steps replayed by pixman (one thread) ----

pixman_color_t pixmanColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Premultiplied, 16 bits a channel.
    auto ch = [a](uint8_t c) { return uint16_t(uint32_t(c) * a / 255u * 257u); };
    // Multiplying by 257 spreads 0..255 exactly over 0..65535. For c = 200 and a = 128, 200 * 128
    // / 255 is cut to 100, giving 25700, and the alpha becomes 32896.
    return pixman_color_t{ch(r), ch(g), ch(b), uint16_t(a * 257u)};
}

// Converts to pixman's 16.16 fixed point, rounding to the nearest step: 1.5 becomes 98304. The
// whole part has 16 bits with its sign, so values must stay within about ±32767.
pixman_fixed_t fixed(double v) {
    return pixman_fixed_t(std::llround(v * 65536.0));
}

class PixmanReplay {
  public:
    PixmanReplay(int w, int h, std::vector<eng::SoftwareCanvas::RecordedStep> steps)
        : _w(w), _h(h), _steps(std::move(steps)), _pixels(size_t(w) * size_t(h)) {
        // The target draws straight into _pixels and does not own it, so that vector must never be
        // resized. In this format red is the low byte of each word, which on a little-endian
        // machine puts the bytes in memory in the R, G, B, A order that pixels() hands out.
        _target = pixman_image_create_bits(PIXMAN_a8b8g8r8, w, h, _pixels.data(), w * 4);
        // Pixman draws from premultiplied pictures: converted once, outside the timing.
        for (const auto& s : _steps)
            if (s.kind == eng::SoftwareCanvas::RecordedStep::Picture && !_pictures.count(s.image.get())) {
                // One entry per distinct image, however many steps draw it. Map entries do not
                // move when others are added, so this reference and the pixel buffers given to
                // pixman stay valid.
                Picture& p = _pictures[s.image.get()];
                const eng::Image& img = *s.image;
                p.pixels.resize(size_t(img.width) * size_t(img.height));
                for (size_t i = 0; i < p.pixels.size(); ++i) {
                    const uint8_t* t = &img.rgba[i * 4];
                    const uint32_t a = t[3];
                    // Adding 127 rounds to nearest: colour 201 at alpha 128 gives 25855 / 255 =
                    // 101, where plain division would give 100.
                    auto pre = [a](uint8_t c) { return (uint32_t(c) * a + 127u) / 255u; };
                    p.pixels[i] = pre(t[0]) | pre(t[1]) << 8 | pre(t[2]) << 16 | a << 24;
                }
                p.image = pixman_image_create_bits(PIXMAN_a8b8g8r8, img.width, img.height, p.pixels.data(),
                                                   img.width * 4);
                p.tinted.resize(p.pixels.size());
                // Used as a destination when a tint is applied and as the source when the result
                // is drawn, hence the same size as the picture and the same filter.
                p.tintedImage = pixman_image_create_bits(PIXMAN_a8b8g8r8, img.width, img.height,
                                                         p.tinted.data(), img.width * 4);
                pixman_image_set_filter(p.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
                pixman_image_set_filter(p.tintedImage, PIXMAN_FILTER_NEAREST, nullptr, 0);
            }
    }
    // The pixman images only point into the vectors, so they are released here, before the members
    // holding the pixels are destroyed.
    ~PixmanReplay() {
        for (auto& [img, p] : _pictures) {
            pixman_image_unref(p.image);
            pixman_image_unref(p.tintedImage);
        }
        pixman_image_unref(_target);
    }
    // A copy would hold the same pixman handles and release them a second time, and its images
    // would still point at the first object's pixels.
    PixmanReplay(const PixmanReplay&) = delete;
    PixmanReplay& operator=(const PixmanReplay&) = delete;

    void draw() {
        for (const auto& s : _steps) {
            pixman_region32_t clip;
            // Clip bounds are half-open: X0 to X1 covers X1 - X0 pixels. Setting the region copies
            // it into the target, so the local one can be released at once; it stays in force
            // until the next step replaces it.
            pixman_region32_init_rect(&clip, s.clipX0, s.clipY0, unsigned(s.clipX1 - s.clipX0),
                                      unsigned(s.clipY1 - s.clipY0));
            pixman_image_set_clip_region32(_target, &clip);
            pixman_region32_fini(&clip);
            switch (s.kind) {
                case eng::SoftwareCanvas::RecordedStep::Clear: {
                    const pixman_color_t c = pixmanColor(s.color.r, s.color.g, s.color.b, s.color.a);
                    const pixman_rectangle16_t all{0, 0, uint16_t(_w), uint16_t(_h)};
                    // SRC replaces colour and alpha instead of blending, so nothing from the
                    // previous replay shows through inside the clip.
                    pixman_image_fill_rectangles(PIXMAN_OP_SRC, _target, &c, 1, &all);
                    break;
                }
                case eng::SoftwareCanvas::RecordedStep::Fill:
                    fill(s);
                    break;
                case eng::SoftwareCanvas::RecordedStep::Picture:
                    picture(s);
                    break;
            }
        }
    }
    const uint8_t* pixels() const { return reinterpret_cast<const uint8_t*>(_pixels.data()); }

  private:
    struct Picture {
        std::vector<uint32_t> pixels;
        pixman_image_t* image = nullptr;
        std::vector<uint32_t> tinted;  // scratch for a tinted copy
        pixman_image_t* tintedImage = nullptr;
    };
    // Gives the rectangle's corners in target pixels, in order round the edge. Callers rely on
    // this order: q[0] and q[2] are opposite corners, which gives both the extent of an upright
    // rectangle and the diagonal shared by two triangles.
    static void corners(const eng::SoftwareCanvas::RecordedStep& s, eng::Vec2 (&q)[4]) {
        const eng::Rect& r = s.local;
        const double x[4] = {r.getMinX(), r.getMaxX(), r.getMaxX(), r.getMinX()};
        const double y[4] = {r.getMinY(), r.getMinY(), r.getMaxY(), r.getMaxY()};
        for (int i = 0; i < 4; ++i) {
            const eng::Affine& m = s.toPixels;
            q[i] = eng::Vec2(float(m.a * x[i] + m.c * y[i] + m.tx), float(m.b * x[i] + m.d * y[i] + m.ty));
        }
    }
    void fill(const eng::SoftwareCanvas::RecordedStep& s) {
        const pixman_color_t c = pixmanColor(s.color.r, s.color.g, s.color.b, s.color.a);
        eng::Vec2 q[4];
        corners(s, q);
        if (s.toPixels.b == 0.0 && s.toPixels.c == 0.0) {
            // Upright: a rectangle over the pixel centres it covers.
            const int x0 = int(std::ceil(std::min(q[0].x, q[2].x) - 0.5f));
            // Subtracting 0.5 and rounding up keeps just the pixels whose centre lies inside.
            // Edges at 10.2 and 12.6 give 10 and 13, so pixels 10, 11 and 12 are filled. Taking
            // min and max first copes with mirrored scales.
            const int x1 = int(std::ceil(std::max(q[0].x, q[2].x) - 0.5f));
            const int y0 = int(std::ceil(std::min(q[0].y, q[2].y) - 0.5f));
            const int y1 = int(std::ceil(std::max(q[0].y, q[2].y) - 0.5f));
            // A shape that covers no pixel centre draws nothing; without this test a negative
            // width would turn into a huge unsigned one.
            if (x1 <= x0 || y1 <= y0) return;
            const pixman_rectangle16_t r{int16_t(x0), int16_t(y0), uint16_t(x1 - x0), uint16_t(y1 - y0)};
            pixman_image_fill_rectangles(PIXMAN_OP_OVER, _target, &c, 1, &r);
            return;
        }
        pixman_image_t* solid = pixman_image_create_solid_fill(&c);
        pixman_triangle_t tris[2];
        auto pt = [](const eng::Vec2& v) { return pixman_point_fixed_t{fixed(v.x), fixed(v.y)}; };
        tris[0] = {pt(q[0]), pt(q[1]), pt(q[2])};
        tris[1] = {pt(q[0]), pt(q[2]), pt(q[3])};
        // The a1 mask makes each pixel fully covered or not at all, so edges are hard and no soft
        // seam appears along the shared diagonal.
        pixman_composite_triangles(PIXMAN_OP_OVER, solid, _target, PIXMAN_a1, 0, 0, 0, 0, 2, tris);
        pixman_image_unref(solid);
    }
    void picture(const eng::SoftwareCanvas::RecordedStep& s) {
        const eng::Image& img = *s.image;
        Picture& pic = _pictures[s.image.get()];
        pixman_image_t* src = pic.image;
        pixman_image_t* mask = nullptr;
        const bool tinted = !(s.tint == eng::Color3B::WHITE);
        const uint32_t op = s.opacity;
        if (tinted) {
            // Pixman has no tint: the picture is first multiplied by the tint and opacity into a scratch
            // copy (source times a per-channel mask), which is then drawn over.
            auto ch = [op](uint8_t c) { return uint16_t((uint32_t(c) * op / 255u) * 257u); };
            const pixman_color_t tc{ch(s.tint.r), ch(s.tint.g), ch(s.tint.b), uint16_t(op * 257u)};
            pixman_image_t* tint = pixman_image_create_solid_fill(&tc);
            // With component alpha each colour channel is multiplied by its own mask channel
            // instead of by the mask's alpha alone, which is what makes a solid colour act as a
            // tint.
            pixman_image_set_component_alpha(tint, 1);
            // An untinted step may have left its own transform on this picture; the copy must be
            // texel for texel, so it is removed first.
            pixman_image_set_transform(pic.image, nullptr);
            // The whole picture is multiplied, however much of it ends up visible, and this extra
            // pass is counted in the replay's time.
            pixman_image_composite32(PIXMAN_OP_SRC, pic.image, tint, pic.tintedImage, 0, 0, 0, 0, 0, 0,
                                     img.width, img.height);
            pixman_image_unref(tint);
            src = pic.tintedImage;
        } else if (op != 255) {
            // For a white tint just the alpha matters: it scales the picture evenly. At full
            // opacity there is no mask at all.
            const pixman_color_t mc{0, 0, 0, uint16_t(op * 257u)};
            mask = pixman_image_create_solid_fill(&mc);
        }
        // Pixel centre -> texel, the map our rasteriser steps along.
        const eng::Affine inv = s.toPixels.inverse();
        // Goes from target pixel to local position, to a 0..1 place in the rectangle, to the
        // source area, to texels. Local y runs upwards while picture rows run downwards, hence the
        // 1.0 minus. With a 48-wide rectangle showing a whole 48-wide picture, lx = 12 gives u =
        // 0.25 and texel 12, or texel 36 when flipped.
        auto texel = [&](double X, double Y) {
            const double lx = inv.a * X + inv.c * Y + inv.tx, ly = inv.b * X + inv.d * Y + inv.ty;
            double u = (lx - s.local.origin.x) / s.local.size.width;
            const double t = (ly - s.local.origin.y) / s.local.size.height;
            if (s.flipX) u = 1.0 - u;
            return eng::Vec2(float((s.source.origin.x + u * s.source.size.width) * img.width),
                             float((1.0 - (s.source.origin.y + t * s.source.size.height)) * img.height));
        };
        // The map is affine, so three points define it: the differences from t0 are the texel
        // steps for one pixel right and one pixel down. Pixman samples at pixel centres itself, so
        // no half pixel is added here.
        const eng::Vec2 t0 = texel(0, 0), tx = texel(1, 0), ty = texel(0, 1);
        pixman_transform_t m;
        pixman_transform_init_identity(&m);
        m.matrix[0][0] = fixed(tx.x - t0.x);
        m.matrix[0][1] = fixed(ty.x - t0.x);
        m.matrix[0][2] = fixed(t0.x);
        m.matrix[1][0] = fixed(tx.y - t0.y);
        m.matrix[1][1] = fixed(ty.y - t0.y);
        m.matrix[1][2] = fixed(t0.y);
        pixman_image_set_transform(src, &m);
        eng::Vec2 q[4];
        corners(s, q);
        float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
        for (const eng::Vec2& v : q) {
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        // Rounding outwards makes the box hold every pixel the quad touches. A turned picture
        // leaves corners of the box uncovered; positions outside the image read as transparent
        // there, as no repeat mode is set. The box origin is passed as the source origin too,
        // because the transform expects target pixel coordinates.
        const int bx = int(std::floor(x0)), by = int(std::floor(y0));
        const int bw = int(std::ceil(x1)) - bx, bh = int(std::ceil(y1)) - by;
        if (bw > 0 && bh > 0)
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, _target, bx, by, 0, 0, bx, by, bw, bh);
        if (mask) pixman_image_unref(mask);
    }

    int _w, _h;
    std::vector<eng::SoftwareCanvas::RecordedStep> _steps;
    std::vector<uint32_t> _pixels;
    pixman_image_t* _target = nullptr;
    std::map<const eng::Image*, Picture> _pictures;
};

// The steps our rasteriser carries out for the busy frame, replayed by pixman. Arguments: width, height.
void BM_PixmanReplay(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    BusyStage stage(w, h);
    eng::SoftwareCanvas canvas(w, h);
    eng::drawFrame(canvas);  // warm the caches
    // Starts the recorded steps from black, so each replay covers the one before instead of
    // blending onto it.
    canvas.clear(eng::Color4B(0, 0, 0, 255));
    eng::drawScene(eng::Director::get().getSceneToDraw(), canvas);
    // Steps are taken between drawScene and flush, while they are still waiting on the canvas; the
    // constructor also converts the pictures here, ahead of the timed loop.
    PixmanReplay replay(w, h, canvas.recordedSteps());
    canvas.flush();
    for (auto _ : state) {
        replay.draw();
        benchmark::DoNotOptimize(replay.pixels());
    }
    reportBudget(state, 1.0);
    writeFrame(frameName("pixman", w, h), w, h, replay.pixels());
}

// The order of the values is what state.range(0), (1) and (2) read. With threads each size runs on
// 1 and on 8, four runs in all; without, there is one run per size.
void frameArgs(benchmark::internal::Benchmark* b, bool threads) {
    for (const Frame& f : kFrames) {
        if (!threads) {
            b->Args({f.width, f.height});
            continue;
        }
        for (int t : {1, 8}) b->Args({f.width, f.height, t});
    }
}

// Drawing uses worker threads: real time is what a frame takes.
BENCHMARK(BM_BusyFrame)
    ->Apply([](benchmark::internal::Benchmark* b) { frameArgs(b, true); })
    ->ArgNames({"w", "h", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DrawFrame)
    ->Apply([](benchmark::internal::Benchmark* b) { frameArgs(b, true); })
    ->ArgNames({"w", "h", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Real time is used here as well, so these figures compare directly with the one-thread runs of
// BM_DrawFrame.
BENCHMARK(BM_PixmanReplay)
    ->Apply([](benchmark::internal::Benchmark* b) { frameArgs(b, false); })
    ->ArgNames({"w", "h"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
