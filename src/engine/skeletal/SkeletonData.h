#pragma once
// Shared, read-only description of a skeletal character: bones, slots, skins,
// events and animations (docs/formats/skeleton.md). Loaded with
// Resources::Load<SkeletonData>(path) from "path.skel.json" plus its atlas.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Curve.h"
#include "engine/math/Color.h"
#include "engine/skeletal/Atlas.h"

namespace Engine::Skeletal {

class Skeleton;

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    std::string attachmentName;  // setup pose; empty: nothing shown
    Color color = Color::white();
};

// An image hung on a slot's bone.
struct RegionAttachment {
    std::string name;
    std::string regionName;
    const AtlasRegion* region = nullptr;  // null when the atlas lacks it (drawn as nothing)
    float x = 0, y = 0, rotation = 0;
    float width = 0, height = 0;
    float pivotX = 0.5f, pivotY = 0.5f;
};
using AttachmentPtr = std::shared_ptr<const RegionAttachment>;

// Attachments keyed by (slot index, attachment name). Skins can be combined
// (AddSkin) and taken apart again (RemoveSkin).
class Skin {
public:
    explicit Skin(std::string name) : _name(std::move(name)) {}
    const std::string& name() const { return _name; }

    void SetAttachment(int slotIndex, const std::string& attachmentName, AttachmentPtr attachment);
    AttachmentPtr GetAttachment(int slotIndex, const std::string& attachmentName) const;
    void RemoveAttachment(int slotIndex, const std::string& attachmentName);
    // Adds every attachment, bone and constraint of `other` (its attachments
    // replace ones under the same key).
    void AddSkin(const Skin& other);
    // Removes what `other` holds: its bones and constraints found here, and
    // each of its attachments by slot and attachment name.
    void RemoveSkin(const Skin& other);
    void Clear();

    struct Entry {
        int slotIndex;
        std::string name;
        AttachmentPtr attachment;
    };
    std::vector<Entry> Attachments() const;
    size_t AttachmentCount() const { return _attachments.size(); }

    // Bones and constraints a skin may carry (names); kept for combining.
    std::vector<std::string> bones;
    std::vector<std::string> constraints;

private:
    std::string _name;
    std::map<std::pair<int, std::string>, AttachmentPtr> _attachments;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// One firing of a named event.
struct Event {
    std::string name;
    float time = 0;  // within the animation
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class Animation {
public:
    enum class BoneProperty { Rotate, Translate, Scale };
    struct BoneTimeline {
        int bone = 0;
        BoneProperty property = BoneProperty::Rotate;
        KeyCurve<2> curve;  // rotate uses value[0]
    };
    struct AttachmentTimeline {
        int slot = 0;
        struct Key {
            float time = 0;
            std::optional<std::string> name;  // nullopt hides the slot
        };
        std::vector<Key> keys;
    };
    struct ColorTimeline {
        int slot = 0;
        KeyCurve<4> curve;
    };

    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> boneTimelines;
    std::vector<AttachmentTimeline> attachmentTimelines;
    std::vector<ColorTimeline> colorTimelines;
    std::vector<Event> events;  // by time

    // Poses the skeleton at `time` (seconds within the animation): bones
    // relative to their setup pose, slots' attachments and colours.
    void Apply(Skeleton& skeleton, float time) const;
    // Events with lastTime < time <= t2 (inclusive of 0 when lastTime < 0).
    void CollectEvents(float lastTime, float time, std::vector<Event>& out) const;
};

class SkeletonData {
public:
    std::string name;
    float width = 0, height = 0;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;  // draw order
    std::vector<std::shared_ptr<Skin>> skins;
    std::shared_ptr<Skin> defaultSkin;  // "default", may be null
    std::vector<EventData> events;
    std::vector<std::shared_ptr<Animation>> animations;
    std::shared_ptr<Atlas> atlas;

    const BoneData* FindBone(const std::string& boneName) const;
    const SlotData* FindSlot(const std::string& slotName) const;
    std::shared_ptr<Skin> FindSkin(const std::string& skinName) const;
    std::shared_ptr<Animation> FindAnimation(const std::string& animationName) const;

    // atlas may be null (attachments then draw nothing). Errors name `source`.
    static std::shared_ptr<SkeletonData> FromJson(const std::string& text, std::shared_ptr<Atlas> atlas,
                                                  const std::string& source);
    // Reads "X.skel.json" and its atlas (from the same folder).
    static std::shared_ptr<SkeletonData> LoadFile(const std::string& path);
};

// Registers the ".skel.json" and ".atlas.json" resource loaders (idempotent;
// also run by the skeleton components on first use).
void RegisterResourceLoaders();

}  // namespace Engine::Skeletal
