#include "engine/ui/src/picture_size.h"

#include "engine/media/sprite.h"

namespace eng {

Size pictureSizeOf(const std::string& picture) {
    if (picture.empty()) return Size::ZERO;
    // A sprite is the one authority on picture sizes; this one only measures.
    RefPtr<Sprite> probe(Sprite::create(picture));
    return probe ? probe->getContentSize() : Size::ZERO;
}

}  // namespace eng
