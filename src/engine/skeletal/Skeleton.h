#pragma once
// A posed instance of a SkeletonData: bones with local and world transforms,
// slots with their current attachment and colour, and the skin in use.
// Skeleton space: pixels, y up; angles in degrees counter-clockwise.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/skeletal/SkeletonData.h"

namespace Engine::Skeletal {

class Bone {
public:
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local pose
    // World affine transform: world = [a b; c d] * local + (worldX, worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

    void SetToSetupPose();
    Vector2 LocalToWorld(Vector2 p) const { return {a * p.x + b * p.y + worldX, c * p.x + d * p.y + worldY}; }
    float WorldRotation() const;
};

class Slot {
public:
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    Color color = Color::white();
    std::string attachmentName;  // empty: nothing shown
    AttachmentPtr attachment;
};

// One drawn image: corners bottom-left, bottom-right, top-right, top-left in
// skeleton space, with their texture coordinates.
struct SkeletonQuad {
    const AtlasPage* page = nullptr;
    Vector2 positions[4];
    Vector2 uvs[4];
    Color color = Color::white();
    const Slot* slot = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const std::shared_ptr<const SkeletonData>& data() const { return _data; }
    std::vector<Bone>& bones() { return _bones; }
    std::vector<Slot>& slots() { return _slots; }
    const std::vector<Slot>& slots() const { return _slots; }
    Bone* FindBone(const std::string& name);
    Slot* FindSlot(const std::string& name);

    // The skin used for attachment lookups (then the data's default skin).
    // Null: the default skin alone. Slots keep their attachments until
    // SetSlotsToSetupPose (or an animation) picks new ones.
    void SetSkin(std::shared_ptr<const Skin> skin);
    bool SetSkin(const std::string& skinName);  // false when unknown
    const std::shared_ptr<const Skin>& skin() const { return _skin; }
    AttachmentPtr GetAttachment(int slotIndex, const std::string& attachmentName) const;
    // Shows the named attachment on the slot ("" hides it). False when unknown.
    bool SetAttachment(const std::string& slotName, const std::string& attachmentName);
    void SetSlotAttachment(Slot& slot, const std::string& attachmentName);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    void UpdateWorldTransform();

    // Placement of the root in skeleton space (flips with negative scales).
    float x = 0, y = 0, scaleX = 1, scaleY = 1;
    Color color = Color::white();

    // Draw order quads of the current pose (call UpdateWorldTransform first).
    void BuildQuads(std::vector<SkeletonQuad>& out) const;

private:
    std::shared_ptr<const SkeletonData> _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::shared_ptr<const Skin> _skin;
};

}  // namespace Engine::Skeletal
