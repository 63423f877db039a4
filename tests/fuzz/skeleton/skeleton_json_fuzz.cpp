// Feeds arbitrary bytes to the skeleton JSON reader, then uses what it read the way the player does.
#include <cstdint>
#include <string>

#include "engine/skeleton/skeleton_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::SkeletonContent content;
    std::string error;
    if (!eng::parseSkeletonJson(text, 0.5f, content, error)) return 0;
    content.bounds();
    for (const eng::SkeletonSlotData& slot : content.slots) {
        content.findSlot(slot.name);
        if (const eng::SkeletonSkinData* skin = content.defaultSkin())
            skin->find(content.findSlot(slot.name), slot.attachment);
    }
    for (const eng::SkeletonAnimationData& a : content.animations) content.findAnimation(a.name);
    return 0;
}
