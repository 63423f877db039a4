// The skeleton JSON reader: text in, SkeletonContent out, never an exception.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/skeleton/skeleton_data.h"

namespace eng {
namespace {
using Json = nlohmann::json;

constexpr double kPi = 3.14159265358979323846;
// Keyframes sit a few levels down (deform: skin / slot / attachment / keys); deeper data is not walked.
constexpr int kMaxKeyDepth = 32;
// Values beyond this are treated as absent: they can only come from a broken file and would overflow floats.
constexpr double kMaxMagnitude = 1e30;

// A failed read: the message says where.
struct Malformed {
    std::string message;
};

// Writes out only on success, so a caller's starting value survives a failure. A number in quotes
// is not accepted.
bool finiteNumber(const Json& v, double& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > kMaxMagnitude) return false;
    out = d;
    return true;
}

// A value of the wrong type or size counts as missing: "width": "100" gives the fallback and does
// not fail the file.
float number(const Json& obj, const char* key, float fallback) {
    auto it = obj.find(key);
    double d = 0.0;
    if (it == obj.end() || !finiteNumber(*it, d)) return fallback;
    return static_cast<float>(d);
}

std::string text(const Json& obj, const char* key, const std::string& fallback = "") {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) return fallback;
    return it->get_ref<const std::string&>();
}

// "RRGGBBAA" or "RRGGBB"; anything else is white.
Color4F colourFromHex(const std::string& hex) {
    if (hex.size() != 8 && hex.size() != 6) return {};
    // Six digits fill three channels, so alpha keeps its 1.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned value = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char c = hex[i * 2 + k];
            unsigned digit = 0;
            if (c >= '0' && c <= '9')
                digit = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = unsigned(c - 'A' + 10);
            else
                return {};
            value = value * 16 + digit;
        }
        // Two hex digits make 0 to 255: "80" is 8 * 16 + 0 = 128, or about 0.502.
        channels[i] = float(value) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// Checks the type of an optional section: absent is fine, present with another type is not.
const Json* section(const Json& obj, const char* key, Json::value_t type) {
    auto it = obj.find(key);
    // An explicit null counts as absent, so callers handle one nullptr case.
    if (it == obj.end() || it->is_null()) return nullptr;
    if (it->type() != type)
        throw Malformed{std::string("\"") + key + "\" must be " +
                        (type == Json::value_t::array ? "an array" : "an object")};
    return &*it;
}

// Spine bones and attachments: translate, rotate counterclockwise, scale.
Affine localTransform(double x, double y, double degrees, double sx, double sy) {
    // Scale applies first, then rotation, then the move. (a, b) is where the unit x axis lands and
    // (c, d) the unit y axis: at 90 degrees with sx 2, (a, b) is about (0, 2).
    const double rad = degrees * kPi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    Affine t;
    t.a = cs * sx;
    t.b = sn * sx;
    t.c = -sn * sy;
    t.d = cs * sy;
    t.tx = x;
    t.ty = y;
    return t;
}

// Finds the largest "time" at any level down to the depth limit, without knowing the kinds of
// timeline: keys at 0 and 0.5 in one and 1.2 in another give 1.2. An animation without timed keys
// gets 0, and negative times are ignored.
double latestKeyTime(const Json& node, int depth) {
    // Bounds the recursion, so deeply nested data can't exhaust the stack here.
    if (depth > kMaxKeyDepth) return 0.0;
    double latest = 0.0;
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            double t = 0.0;
            // The value must be a number as well: a bone that happens to be called "time" holds an
            // object, fails this test and is walked like any other.
            if (it.key() == "time" && finiteNumber(it.value(), t))
                latest = std::max(latest, t);
            else if (it.value().is_structured())
                latest = std::max(latest, latestKeyTime(it.value(), depth + 1));
        }
    } else if (node.is_array()) {
        for (const Json& element : node)
            if (element.is_structured()) latest = std::max(latest, latestKeyTime(element, depth + 1));
    }
    return latest;
}

void readHeader(const Json& root, float scale, SkeletonContent& out) {
    const Json* header = section(root, "skeleton", Json::value_t::object);
    if (!header) return;
    out.version = text(*header, "spine");
    const float w = number(*header, "width", 0.0f), h = number(*header, "height", 0.0f);
    out.headerBox = Rect(number(*header, "x", 0.0f) * scale, number(*header, "y", 0.0f) * scale,
                         std::max(0.0f, w * scale), std::max(0.0f, h * scale));
    // A header with only x and y does not count as a box; bounds() then uses the setup bounds.
    out.hasHeaderBox = w > 0.0f || h > 0.0f;
}

void readBones(const Json& root, float scale, SkeletonContent& out) {
    const Json* bones = section(root, "bones", Json::value_t::array);
    // The one section that must be present; an empty array is accepted.
    if (!bones) throw Malformed{"no \"bones\" array: is this a skeleton file?"};
    std::unordered_map<std::string, int> byName;
    for (const Json& b : *bones) {
        // contains() has to come first: operator[] on a const object requires the key to exist.
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string())
            throw Malformed{"bone " + std::to_string(out.bones.size()) + " has no name"};
        SkeletonBoneData bone;
        bone.name = b["name"].get<std::string>();
        // Parents come before their children in the file; an unknown parent makes a root.
        auto parent = byName.find(text(b, "parent"));
        // Only bones already read can be found, and this one is added further down, so a parent's
        // index is below its child's. computeSetupBounds() relies on that, and it rules out
        // cycles.
        if (parent != byName.end()) bone.parent = parent->second;
        // Positions and lengths take the load scale; rotation and the bone's own scale factors are
        // ratios or angles and do not.
        bone.x = number(b, "x", 0.0f) * scale;
        bone.y = number(b, "y", 0.0f) * scale;
        bone.rotation = number(b, "rotation", 0.0f);
        bone.scaleX = number(b, "scaleX", 1.0f);
        bone.scaleY = number(b, "scaleY", 1.0f);
        bone.length = number(b, "length", 0.0f) * scale;
        // emplace() keeps the first of two bones with the same name, so children attach to that
        // one.
        byName.emplace(bone.name, int(out.bones.size()));
        out.bones.push_back(std::move(bone));
    }
}

void readSlots(const Json& root, SkeletonContent& out) {
    const Json* slots = section(root, "slots", Json::value_t::array);
    if (!slots) return;
    std::unordered_map<std::string, int> bones;
    // Like readBones(), this keeps the first of equal names, so slots and child bones agree on the
    // bone they mean.
    for (size_t i = 0; i < out.bones.size(); ++i) bones.emplace(out.bones[i].name, int(i));
    for (const Json& s : *slots) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            throw Malformed{"slot " + std::to_string(out.slots.size()) + " has no name"};
        SkeletonSlotData slot;
        slot.name = s["name"].get<std::string>();
        auto bone = bones.find(text(s, "bone"));
        // An unknown bone is not an error: the index stays -1, and the slot is placed relative to
        // the origin.
        if (bone != bones.end()) slot.bone = bone->second;
        slot.color = colourFromHex(text(s, "color", "ffffffff"));
        slot.attachment = text(s, "attachment");
        out.slots.push_back(std::move(slot));
    }
}

// slot name -> attachment name -> attachment, the same in both skin layouts.
void readSkinAttachments(const Json& slots, float scale, SkeletonContent& content, SkeletonSkinData& skin) {
    // Slots must have been read by now, as names are turned into indices through
    // content.findSlot().
    if (!slots.is_object()) throw Malformed{"skin \"" + skin.name + "\" must map slots to attachments"};
    for (auto s = slots.begin(); s != slots.end(); ++s) {
        if (!s.value().is_object())
            throw Malformed{"skin \"" + skin.name + "\", slot \"" + s.key() + "\" must be an object"};
        const int slot = content.findSlot(s.key());
        if (slot < 0) continue;  // attachments of a slot the skeleton does not have are never shown
        for (auto a = s.value().begin(); a != s.value().end(); ++a) {
            // A malformed attachment is skipped, whereas a malformed slot entry above fails the
            // whole read.
            if (!a.value().is_object()) continue;
            const Json& j = a.value();
            SkeletonAttachmentData att;
            att.slot = slot;
            att.name = a.key();
            att.type = text(j, "type", "region");
            // The path falls back to "name", then to the key: key "head" with "name": "head2" and
            // no path gives "head2".
            att.path = text(j, "path", text(j, "name", att.name));
            att.x = number(j, "x", 0.0f) * scale;
            att.y = number(j, "y", 0.0f) * scale;
            att.rotation = number(j, "rotation", 0.0f);
            att.scaleX = number(j, "scaleX", 1.0f);
            att.scaleY = number(j, "scaleY", 1.0f);
            // Negative sizes become 0, so the box built from them is never inside out.
            att.width = std::max(0.0f, number(j, "width", 0.0f) * scale);
            att.height = std::max(0.0f, number(j, "height", 0.0f) * scale);
            skin.attachments.push_back(std::move(att));
        }
    }
}

void readSkins(const Json& root, float scale, SkeletonContent& out) {
    // section() can't be used here because it accepts a single type, and skins come as an object
    // or an array.
    auto it = root.find("skins");
    if (it == root.end() || it->is_null()) return;
    if (it->is_object()) {
        // Older exports: skin name -> slots.
        for (auto s = it->begin(); s != it->end(); ++s) {
            SkeletonSkinData skin;
            skin.name = s.key();
            readSkinAttachments(s.value(), scale, out, skin);
            out.skins.push_back(std::move(skin));
        }
    } else if (it->is_array()) {
        // Newer exports: [{ "name": ..., "attachments": slots }].
        for (const Json& s : *it) {
            if (!s.is_object())
                throw Malformed{"skin " + std::to_string(out.skins.size()) + " must be an object"};
            SkeletonSkinData skin;
            // An unnamed skin takes the name that defaultSkin() looks for first.
            skin.name = text(s, "name", "default");
            auto atts = s.find("attachments");
            // A skin without attachments is kept, just empty.
            if (atts != s.end() && !atts->is_null()) readSkinAttachments(*atts, scale, out, skin);
            out.skins.push_back(std::move(skin));
        }
    } else {
        throw Malformed{"\"skins\" must be an object or an array"};
    }
}

void readAnimations(const Json& root, SkeletonContent& out) {
    const Json* animations = section(root, "animations", Json::value_t::object);
    if (!animations) return;
    // This JSON type keeps object keys sorted, so animations come out in name order, not file
    // order.
    for (auto a = animations->begin(); a != animations->end(); ++a) {
        if (!a.value().is_object()) throw Malformed{"animation \"" + a.key() + "\" must be an object"};
        out.animations.push_back({a.key(), static_cast<float>(latestKeyTime(a.value(), 0))});
    }
}

// The box around the region attachments that the slots show in the setup pose.
Rect computeSetupBounds(const SkeletonContent& c) {
    std::vector<Affine> world(c.bones.size());
    for (size_t i = 0; i < c.bones.size(); ++i) {
        const SkeletonBoneData& b = c.bones[i];
        const Affine local = localTransform(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
        // The parent's matrix is ready because parents have lower indices. The product applies the
        // bone's own transform first, then its parent's.
        world[i] = b.parent >= 0 ? world[size_t(b.parent)] * local : local;
    }
    const SkeletonSkinData* skin = c.defaultSkin();
    // Without a skin no attachment can be looked up, so there is nothing to measure.
    if (!skin) return Rect::ZERO;
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t s = 0; s < c.slots.size(); ++s) {
        const SkeletonSlotData& slot = c.slots[s];
        if (slot.attachment.empty()) continue;
        const SkeletonAttachmentData* att = skin->find(int(s), slot.attachment);
        if (!att || !att->isRegion()) continue;
        const Affine bone = slot.bone >= 0 ? world[size_t(slot.bone)] : Affine::identity();
        // The attachment's offset is in its bone's space, so it is applied before the bone's
        // matrix.
        const Affine placed = bone * localTransform(att->x, att->y, att->rotation, att->scaleX, att->scaleY);
        // A region is centred on its position: a width of 40 spans -20 to 20 before the transform.
        const Rect r =
            placed.applyToRect(Rect(-att->width * 0.5f, -att->height * 0.5f, att->width, att->height));
        // Scales multiplied down a bone chain can overflow a float; one such box would spoil the
        // whole union, so it is left out.
        if (!std::isfinite(r.origin.x) || !std::isfinite(r.origin.y) || !std::isfinite(r.size.width) ||
            !std::isfinite(r.size.height))
            continue;
        // The first box sets the limits. Growing from the initial zeros would pull the origin into
        // the result even when nothing is near it.
        if (!any) {
            minX = r.getMinX(), minY = r.getMinY(), maxX = r.getMaxX(), maxY = r.getMaxY();
            any = true;
        } else {
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect::ZERO;
}
}  // namespace

// Both must match, since two slots may use the same attachment name.
const SkeletonAttachmentData* SkeletonSkinData::find(int slot, const std::string& attachmentName) const {
    for (const SkeletonAttachmentData& a : attachments)
        if (a.slot == slot && a.name == attachmentName) return &a;
    return nullptr;
}

const SkeletonAnimationData* SkeletonContent::findAnimation(const std::string& name) const {
    for (const SkeletonAnimationData& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// The first of equal names wins. This also runs during parsing, while skins are being read, so it
// must depend on slots alone.
int SkeletonContent::findSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return int(i);
    return -1;
}

const SkeletonSkinData* SkeletonContent::defaultSkin() const {
    for (const SkeletonSkinData& s : skins)
        if (s.name == "default") return &s;
    // Skins from the older object layout are in name order, so there the first means first by
    // name.
    return skins.empty() ? nullptr : &skins.front();
}

// Builds the result in a local object and moves it out only at the end, so a failure halfway
// leaves out empty, not partly filled.
bool parseSkeletonJson(const std::string& source, float scale, SkeletonContent& out, std::string& error) {
    out = SkeletonContent();
    error.clear();
    if (!std::isfinite(scale)) scale = 1.0f;
    // With exceptions off, a syntax error gives a discarded value, which the next check turns into
    // an error message.
    const Json root = Json::parse(source, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        error = "the top level must be an object";
        return false;
    }
    SkeletonContent content;
    try {
        // The order matters: slots look up bones by name, and skins look up slots.
        readHeader(root, scale, content);
        readBones(root, scale, content);
        readSlots(root, content);
        readSkins(root, scale, content);
        readAnimations(root, content);
    } catch (const Malformed& m) {
        error = m.message;
        return false;
    }
    // Needs bones, slots and skins in place, so it runs after the readers.
    content.setupBounds = computeSetupBounds(content);
    out = std::move(content);
    return true;
}

}  // namespace eng
