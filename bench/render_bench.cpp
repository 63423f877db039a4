// Frame cost of the software renderer: a busy scene (300 tinted, turning sprites, half with real pictures
// and half placeholders, 20 labels, 5 active particle systems) stepped and drawn off-screen at 1024 x 768.
// Reported as a share of the 16.67 ms frame budget ("budget%" counter); the target is under 25 %.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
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
constexpr double kFrame = 1.0 / 60.0;

void reportBudget(benchmark::State& state, double frames) {
    state.counters["budget%"] = benchmark::Counter(
        frames / 6000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A temporary asset folder with a few real pictures and a size table for the placeholders.
struct BenchAssets {
    std::string dir;
    BenchAssets() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fgbench-XXXXXX").string();
        dir = mkdtemp(tmpl.data()) ? tmpl : std::string(".");
        for (int i = 0; i < 6; ++i) {
            const int side = 48 + 16 * i;
            std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    uint8_t* p = &rgba[(size_t(y) * size_t(side) + size_t(x)) * 4];
                    const int dx = x - side / 2, dy = y - side / 2;
                    p[0] = uint8_t(x * 255 / side), p[1] = uint8_t(y * 255 / side), p[2] = uint8_t(40 * i);
                    p[3] =
                        dx * dx + dy * dy < side * side / 4 ? 255 : 0;  // round art with transparent corners
                }
            eng::savePng(dir + "/art_" + std::to_string(i) + ".png", side, side, rgba.data());
        }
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

eng::Scene* buildBusyScene(eng::Label*& counter) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B(20, 30, 50, 255)));
    uint32_t seed = 12345;  // fixed: every run draws the same frame
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < 300; ++i) {
        const std::string picture = (i % 2 ? "art_" : "missing_") + std::to_string(next(6)) + ".png";
        eng::Sprite* s = eng::Sprite::create(picture);
        s->setPosition(float(next(1024)), float(next(768)));
        s->setColor(
            eng::Color3B(uint8_t(155 + next(100)), uint8_t(155 + next(100)), uint8_t(155 + next(100))));
        s->setOpacity(uint8_t(180 + next(75)));
        s->setRotation(float(next(360)));
        s->setScale(0.8f + float(next(40)) / 100.0f);
        s->runAction(eng::RepeatForever::create(eng::RotateBy::create(2.0f, float(next(2) ? 360 : -360))));
        scene->addChild(s);
    }
    for (int i = 0; i < 20; ++i) {
        eng::Label* l =
            eng::Label::createWithTTF("Prize booth " + std::to_string(i), "", float(24 + next(24)));
        l->setPosition(float(next(1024)), float(next(768)));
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

// One frame: step the director (the sprites turn, a score label counts) and draw it off-screen.
void BM_BusyFrame1024x768(benchmark::State& state) {
    BenchAssets assets;
    eng::Director& d = eng::Director::get();
    d.reset();
    eng::Files::get().setSearchPaths({assets.dir});
    eng::PictureCache::get().reset();
    eng::FontCache::get().reset();
    d.setFrameSize(1024, 768);
    eng::Label* counter = nullptr;
    d.runWithScene(buildBusyScene(counter));
    eng::SoftwareCanvas canvas(1024, 768);
    for (int i = 0; i < 120; ++i) d.step(kFrame);  // the fountains fill up
    eng::drawFrame(canvas);                        // warm the caches: pictures decoded, texts rendered
    int score = 0;
    for (auto _ : state) {
        counter->setString("Score " + std::to_string(++score));
        d.step(kFrame);
        eng::drawFrame(canvas);
        benchmark::DoNotOptimize(canvas.pixels());
    }
    reportBudget(state, 1.0);
    d.reset();
    eng::Files::get().reset();
    eng::PictureCache::get().reset();
}
BENCHMARK(BM_BusyFrame1024x768)->Unit(benchmark::kMillisecond)->UseRealTime();  // drawing uses worker threads
}  // namespace

BENCHMARK_MAIN();
