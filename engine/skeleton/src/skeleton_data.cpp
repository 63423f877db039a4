/*
 * Turns a skeleton file or JSON text into a shared, reference-counted data object.
 * createWithFile() reads the text and passes it to createWithJson(), which settles the scale,
 * parses and wraps the result. Unreadable or malformed input gives nullptr, while a missing atlas
 * is only logged.
 */
#include "engine/skeleton/skeleton_data.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/files/files.h"

namespace eng {
namespace {
constexpr const char* kTag = "skeleton";
}  // namespace

SkeletonData* SkeletonData::createWithJson(const std::string& text, float scale,
                                           const std::string& sourceName) {
    // Scale multiplies positions and sizes: zero would collapse the skeleton and a negative value
    // would mirror its positions.
    if (!std::isfinite(scale) || scale <= 0.0f) {
        ENG_LOGW(kTag, "%s: scale %g is not a positive number; loading at scale 1", sourceName.c_str(),
                 double(scale));
        scale = 1.0f;
    }
    SkeletonContent content;
    std::string error;
    if (!parseSkeletonJson(text, scale, content, error)) {
        ENG_LOGW(kTag, "%s is not a readable skeleton (%s); the skeleton stays empty", sourceName.c_str(),
                 error.c_str());
        return nullptr;
    }
    auto* data = new SkeletonData();
    data->_content = std::move(content);
    data->_jsonFile = sourceName;
    data->_scale = scale;
    // The caller gets no reference of its own and must retain the object to keep it.
    data->autorelease();
    return data;
}

SkeletonData* SkeletonData::createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                           float scale) {
    std::string text;
    if (!Files::get().readText(jsonFile, text)) return nullptr;  // Files wrote the log line
    SkeletonData* data = createWithJson(text, scale, jsonFile);
    if (!data) return nullptr;
    // Set here because createWithJson() knows only the JSON source.
    data->_atlasFile = atlasFile;
    // The player draws no atlas pictures; a missing atlas only means real art is not there yet.
    if (!atlasFile.empty() && !Files::get().exists(atlasFile))
        ENG_LOGI(kTag, "atlas %s of %s not found; the skeleton is drawn as its box", atlasFile.c_str(),
                 jsonFile.c_str());
    return data;
}

}  // namespace eng
