#pragma once
// The fields of a property-list dictionary read with a fallback for a missing key or a bad number, as the
// two shape loaders read their files. No state.
#include <cmath>
#include <cstdint>

#include "engine/files/plist.h"

// A real of the dictionary, or `fallback` when the key is missing or the number is not finite.
inline float plistReal(const eng::ValueMap& map, const char* key, float fallback) {
    const eng::Value* v = map.find(key);
    if (!v) return fallback;
    const float f = v->asFloat();
    return std::isfinite(f) ? f : fallback;
}

// A whole number of the dictionary, or `fallback` when the key is missing.
inline int64_t plistInteger(const eng::ValueMap& map, const char* key, int64_t fallback) {
    const eng::Value* v = map.find(key);
    return v ? v->asInt64() : fallback;
}

// A point written "{x,y}", or `fallback` when the key is missing ((0, 0) for any other text).
inline eng::Vec2 plistPoint(const eng::ValueMap& map, const char* key, const eng::Vec2& fallback) {
    const eng::Value* v = map.find(key);
    return v ? eng::pointFromString(v->asString()) : fallback;
}
