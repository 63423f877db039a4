/*
 * Builds the list of start-up skeletons, loads those the cache lacks and looks them up by name.
 * The list is made afresh on each call, while the renderers live in the global map
 * CharacterSkeleRendererCache. Filling must come before lookup, because a lookup loads nothing
 * itself.
 */
#include "game/app/CharacterSkeleCache.h"

#include "engine/base/log.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/Globals.h"

namespace {

CharacterSkeleEntry entryFor(const std::string& name, const std::string& fileStem) {
    return CharacterSkeleEntry{name, fileStem + ".json", fileStem + ".atlas"};
}

}  // namespace

std::vector<CharacterSkeleEntry> characterSkeleEntries() {
    std::vector<CharacterSkeleEntry> out;
    // Numbers 1 to 5 give two entries each, 10 in all; the next loop adds 10 thumbnails and the
    // last two calls bring the list to 22.
    for (int n = 1; n <= 5; ++n) {
        const std::string character = "LS_Level_Ch_" + std::to_string(n);
        const std::string thumb = "LS_Level_Thumb_" + std::to_string(n);
        out.push_back(entryFor(character, character));
        out.push_back(entryFor(thumb, thumb));
    }
    for (int n = 6; n <= 15; ++n) {
        const std::string thumb = "LS_Level_Thumb_" + std::to_string(n);
        out.push_back(entryFor(thumb, thumb));
    }
    // Here the cache name differs from the file stem: Girl reads GirlDance.json and
    // GirlDance.atlas.
    out.push_back(entryFor("Girl", "GirlDance"));
    out.push_back(entryFor("Boy", "Boy"));
    return out;
}

int fillCharacterSkeleCache() {
    int created = 0;
    for (const CharacterSkeleEntry& e : characterSkeleEntries()) {
        auto it = CharacterSkeleRendererCache.find(e.name);
        // A name held with a null pointer is loaded again; an inert renderer is not null, so it is
        // skipped.
        if (it != CharacterSkeleRendererCache.end() && it->second) continue;
        // Never null: a missing or malformed file gives an inert renderer, which is what the cache keeps.
        eng::SkeletonAnimation* renderer =
            eng::SkeletonAnimation::createWithFile(e.jsonFile, e.atlasFile, 1.0f);
        CharacterSkeleRendererCache[e.name] = renderer;
        ++created;
    }
    return created;
}

eng::SkeletonAnimation* loadedCharacterSkeleton(const std::string& name) {
    auto it = CharacterSkeleRendererCache.find(name);
    if (it == CharacterSkeleRendererCache.end() || !it->second) {
        ENG_LOGW("skeleton", "no cached skeleton named %s (the launch step fills the cache)", name.c_str());
        return nullptr;
    }
    if (!it->second->isLoaded()) {
        ENG_LOGW("skeleton", "cached skeleton %s did not load (%s missing or malformed); it is not shown",
                 name.c_str(), it->second->getJsonFile().c_str());
        return nullptr;
    }
    // The pointer is borrowed: the map holds the reference, and resetGlobals drops it.
    return it->second.get();
}
