#pragma once
// The size of a picture file as sprites see it (the PNG, else the placeholder size table, else the default).
#include <string>

#include "engine/base/geometry.h"

namespace eng {

// Size::ZERO for the empty name.
Size pictureSizeOf(const std::string& picture);

}  // namespace eng
