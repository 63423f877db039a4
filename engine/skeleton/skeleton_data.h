#pragma once
// Skeleton data read from a skeleton JSON file (the Spine export format; we read the subset the game needs):
// the header box, bones and slots in their setup pose, region attachments of the skins (enough for a box) and
// the animations' names and lengths. Key values are not read: the player times animations, it does not pose.
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {

// A bone in its setup pose (design units at the load scale; degrees counterclockwise).
struct SkeletonBoneData {
    std::string name;
    int parent = -1;  // index into the bones, -1 for a root
    float x = 0.0f, y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float length = 0.0f;
};

// A slot: where an attachment is drawn, with its setup colour (channels 0..1) and setup attachment.
struct SkeletonSlotData {
    std::string name;
    int bone = -1;  // index into the bones, -1 when the file names an unknown bone
    Color4F color;
    std::string attachment;  // "" for none
};

// One attachment of a skin. Only region attachments have a size; other kinds keep their name and type.
struct SkeletonAttachmentData {
    int slot = -1;                              // index into the slots
    std::string name;                           // the key the slot's attachment name refers to
    std::string type;                           // "region", "mesh", "boundingbox", ...
    std::string path;                           // the atlas region (the name when the file gives none)
    float x = 0.0f, y = 0.0f, rotation = 0.0f;  // offset from the bone (design units), degrees
    float scaleX = 1.0f, scaleY = 1.0f;
    float width = 0.0f, height = 0.0f;  // design units
    bool isRegion() const { return type == "region"; }
};

// A named set of attachments.
struct SkeletonSkinData {
    std::string name;
    std::vector<SkeletonAttachmentData> attachments;
    // The attachment of a slot by name, or nullptr.
    const SkeletonAttachmentData* find(int slot, const std::string& name) const;
};

// An animation's name and length in seconds (the latest key over all its timelines).
struct SkeletonAnimationData {
    std::string name;
    float duration = 0.0f;
};

// Everything read from one skeleton file.
struct SkeletonContent {
    std::string version;        // the exporting editor's version, "" when absent
    Rect headerBox;             // the header's x, y, width, height (design units at the load scale)
    bool hasHeaderBox = false;  // the header gave a width or a height
    Rect setupBounds;           // the box around the region attachments of the setup pose
    std::vector<SkeletonBoneData> bones;
    std::vector<SkeletonSlotData> slots;
    std::vector<SkeletonSkinData> skins;
    std::vector<SkeletonAnimationData> animations;

    // An animation by name, or nullptr.
    const SkeletonAnimationData* findAnimation(const std::string& name) const;
    // Index of a slot, -1 when missing.
    int findSlot(const std::string& name) const;
    // The skin "default", else the first one, else nullptr.
    const SkeletonSkinData* defaultSkin() const;
    // The skeleton's box around its origin: the header box when it has one, else the setup bounds.
    Rect bounds() const { return hasHeaderBox ? headerBox : setupBounds; }
};

// Reads skeleton JSON text. Positions and sizes are multiplied by `scale`. On malformed text returns false
// with `error` saying what is wrong (and `out` empty); never throws and never logs.
bool parseSkeletonJson(const std::string& text, float scale, SkeletonContent& out, std::string& error);

// Loaded skeleton data, shared by every skeleton node showing it (reference counted).
class SkeletonData : public Ref {
  public:
    // Loads a skeleton file (asset name) at a scale. The atlas is only checked for presence (one log line
    // when missing; the skeleton still loads). A missing or malformed JSON file: nullptr and one log line.
    static SkeletonData* createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                        float scale = 1.0f);
    // The same from JSON text; sourceName names it in the log line.
    static SkeletonData* createWithJson(const std::string& text, float scale,
                                        const std::string& sourceName = "<text>");

    // What the file holds, and where and at what scale it was loaded from.
    const SkeletonContent& content() const { return _content; }
    const std::string& getJsonFile() const { return _jsonFile; }
    const std::string& getAtlasFile() const { return _atlasFile; }
    float getScale() const { return _scale; }
    // An animation by name, or nullptr.
    const SkeletonAnimationData* findAnimation(const std::string& name) const {
        return _content.findAnimation(name);
    }
    // The skeleton's box around its origin, design units at the load scale.
    Rect getBounds() const { return _content.bounds(); }

  private:
    SkeletonData() = default;
    SkeletonContent _content;
    std::string _jsonFile;
    std::string _atlasFile;
    float _scale = 1.0f;
};

}  // namespace eng
