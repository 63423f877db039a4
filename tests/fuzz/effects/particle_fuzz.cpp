// Feeds arbitrary text to the particle-file path: the property-list reader, the settings reader, then a
// system simulated and drawn for a second with those settings. Whatever the numbers, the particle count
// stays within the settings' cap and nothing crashes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/log.h"
#include "engine/core/canvas.h"
#include "engine/effects/particle_system.h"
#include "engine/files/plist.h"

namespace {
// Takes every drawing call and does nothing with it.
class NullCanvas : public eng::Canvas {
  public:
    void fillRect(const eng::Affine&, const eng::Rect&, eng::Color4B) override {}
    void strokeRect(const eng::Affine&, const eng::Rect&, eng::Color4B, float) override {}
    void drawPicture(const eng::Affine&, const std::string&, const eng::Rect&, const eng::Rect&, eng::Color3B,
                     uint8_t, bool) override {}
    void drawText(const eng::Affine&, const std::string&, const eng::Rect&, const eng::TextStyle&,
                  uint8_t) override {}
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        eng::setLogToStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const eng::ValueMap map = eng::readPlistFromString(text, "fuzz input");
    const eng::ParticleSettings settings = eng::particleSettingsFromMap(map);
    if (settings.maxParticles < 0 || settings.lifespan < 0.0f) std::abort();

    // The same settings through a real system: written as a file and loaded the way the game loads one.
    static const std::string path = [] {
        char name[] = "/tmp/particle_fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    eng::RefPtr<eng::ParticleSystem> system(eng::ParticleSystem::create(path));
    NullCanvas canvas;
    for (int frame = 0; frame < 60; ++frame) {
        system->update(1.0f / 60.0f);
        if (system->getParticleCount() > size_t(std::max(0, system->getSettings().maxParticles)))
            std::abort();
        system->draw(canvas, eng::Affine::identity());
        if (frame == 30) system->resetSystem();
    }
    system = nullptr;
    eng::drainAutoreleasePool();
    return 0;
}
