#pragma once
// The start-up skeletons kept in CharacterSkeleRendererCache (Globals.h): five level characters, fifteen
// level thumbnails, the girl and the boy. Their renderers are loaded once and never added to a scene; the
// scenes that show these characters make their own nodes from the cached data.
#include <string>
#include <vector>

namespace eng {
class SkeletonAnimation;
}

// One cached skeleton: its cache name and its two files.
struct CharacterSkeleEntry {
    std::string name;
    std::string jsonFile;
    std::string atlasFile;
};

// The 22 entries in load order: "LS_Level_Ch_n" then "LS_Level_Thumb_n" for n = 1 to 5, "LS_Level_Thumb_n"
// for n = 6 to 15, "Girl", "Boy".
std::vector<CharacterSkeleEntry> characterSkeleEntries();

// Loads every entry that the cache does not hold yet (at scale 1). A skeleton whose files fail to load is
// still entered, with the engine's inert renderer, so the cache always holds all 22 names and the load is
// not tried again. Returns how many renderers were created by this call.
int fillCharacterSkeleCache();

// The cached renderer of a name when its skeleton loaded; nullptr (and one log line) when the name is not
// cached or its files failed to load. Scenes reach the cache through this, never through the map itself.
eng::SkeletonAnimation* loadedCharacterSkeleton(const std::string& name);
