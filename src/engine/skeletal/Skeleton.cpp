/*
 * Keeps one pose of a shared skeleton: local bone values and slot states, the world transforms
 * computed from them, and the textured quads built from both. After bones change,
 * UpdateWorldTransform must run before BuildQuads, which does not recompute anything. Bones and
 * slots hold raw pointers into _data and _bones, so the constructor sizes the vectors once and
 * they must not be resized later.
 */
#include "engine/skeletal/Skeleton.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine::Skeletal {

// Resets local values only; the world transform stays as it was until UpdateWorldTransform runs.
void Bone::SetToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

// (a, c) is the bone's x axis in world space, so a = 0 and c = 1 give 90 degrees.
float Bone::WorldRotation() const { return std::atan2(c, a) * Mathf::Rad2Deg; }

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    _bones.resize(_data->bones.size());
    for (size_t i = 0; i < _bones.size(); ++i) {
        _bones[i].data = &_data->bones[i];
        int p = _data->bones[i].parent;
        _bones[i].parent = p >= 0 ? &_bones[p] : nullptr;
    }
    _slots.resize(_data->slots.size());
    for (size_t i = 0; i < _slots.size(); ++i) {
        _slots[i].data = &_data->slots[i];
        _slots[i].bone = &_bones[_data->slots[i].bone];
    }
    // Needs the data pointers set above, because it copies from them and resolves attachments by
    // slot index.
    SetToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(const std::string& name) {
    for (auto& b : _bones)
        if (b.data->name == name) return &b;
    return nullptr;
}

Slot* Skeleton::FindSlot(const std::string& name) {
    for (auto& s : _slots)
        if (s.data->name == name) return &s;
    return nullptr;
}

// Slots keep the attachments they already resolved; the new skin shows once they are set again,
// for example by SetSlotsToSetupPose.
void Skeleton::SetSkin(std::shared_ptr<const Skin> skin) { _skin = std::move(skin); }

bool Skeleton::SetSkin(const std::string& skinName) {
    auto skin = _data->FindSkin(skinName);
    if (!skin) return false;
    SetSkin(std::shared_ptr<const Skin>(skin));
    return true;
}

// The current skin goes first and the default skin fills what it lacks. An empty name means no
// attachment.
AttachmentPtr Skeleton::GetAttachment(int slotIndex, const std::string& attachmentName) const {
    if (attachmentName.empty()) return nullptr;
    if (_skin)
        if (auto a = _skin->GetAttachment(slotIndex, attachmentName)) return a;
    if (_data->defaultSkin && _data->defaultSkin.get() != _skin.get())
        return _data->defaultSkin->GetAttachment(slotIndex, attachmentName);
    return nullptr;
}

void Skeleton::SetSlotAttachment(Slot& slot, const std::string& attachmentName) {
    // The name is stored even if it resolves to nothing, which leaves the slot undrawn.
    slot.attachmentName = attachmentName;
    slot.attachment = GetAttachment(slot.data->index, attachmentName);
}

bool Skeleton::SetAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = FindSlot(slotName);
    if (!slot) return false;
    // Checked before the slot is touched, so an unknown name changes nothing; an empty one is
    // allowed and clears the slot.
    if (!attachmentName.empty() && !GetAttachment(slot->data->index, attachmentName)) return false;
    SetSlotAttachment(*slot, attachmentName);
    return true;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : _bones) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    for (auto& s : _slots) {
        s.color = s.data->color;
        SetSlotAttachment(s, s.data->attachmentName);
    }
}

void Skeleton::UpdateWorldTransform() {
    // Parents come before children in the data, so one pass does.
    for (auto& bone : _bones) {
        float r = bone.rotation * Mathf::Deg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        float la = cs * bone.scaleX, lb = -sn * bone.scaleY;
        float lc = sn * bone.scaleX, ld = cs * bone.scaleY;
        if (!bone.parent) {
            // The skeleton's scale applies after the bone's rotation, so a scaleX of -1 mirrors
            // the whole figure.
            bone.a = la * scaleX;
            bone.b = lb * scaleX;
            bone.c = lc * scaleY;
            bone.d = ld * scaleY;
            bone.worldX = bone.x * scaleX + x;
            bone.worldY = bone.y * scaleY + y;
            continue;
        }
        const Bone& p = *bone.parent;
        // Parent matrix times local matrix. A parent at (10, 0) turned by 90 degrees puts a child
        // with local position (5, 0) at (10, 5).
        bone.a = p.a * la + p.b * lc;
        bone.b = p.a * lb + p.b * ld;
        bone.c = p.c * la + p.d * lc;
        bone.d = p.c * lb + p.d * ld;
        bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
        bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
    }
}

// Appends to `out` without clearing it, in slot order. Each quad points at a slot of this skeleton
// and must not outlive it.
void Skeleton::BuildQuads(std::vector<SkeletonQuad>& out) const {
    for (const Slot& slot : _slots) {
        const RegionAttachment* att = slot.attachment.get();
        if (!att || !att->region || !att->region->page) continue;
        SkeletonQuad q;
        q.page = att->region->page;
        q.slot = &slot;
        q.color = color * slot.color;
        float r = att->rotation * Mathf::Deg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        // The pivot is a fraction of the size: a width of 40 with pivot 0.5 spans -20 to 20.
        float left = -att->pivotX * att->width, right = left + att->width;
        float bottom = -att->pivotY * att->height, top = bottom + att->height;
        // The corner order must match the one Uvs writes, or the image would appear turned or
        // flipped.
        const Vector2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        for (int i = 0; i < 4; ++i) {
            Vector2 c = corners[i];
            Vector2 local{att->x + c.x * cs - c.y * sn, att->y + c.x * sn + c.y * cs};
            q.positions[i] = slot.bone->LocalToWorld(local);
        }
        att->region->Uvs(q.uvs);
        out.push_back(q);
    }
}

}  // namespace Engine::Skeletal
