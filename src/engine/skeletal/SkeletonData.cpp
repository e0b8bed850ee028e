/*
 * Turns skeleton JSON into a SkeletonData and plays its animations onto a Skeleton. LoadFile finds
 * the atlas that goes with the record and passes both to FromJson, which reads bones, slots,
 * skins, events and animations in that order, because later parts resolve names against earlier
 * ones and store indexes. A bone or slot that can't be resolved refuses the whole record, while an
 * unknown name in a skin or animation just drops that entry. At run time Animation::Apply uses the
 * stored indexes to write a pose, and Skin maps a slot index and a name to an attachment.
 */
#include "engine/skeletal/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "engine/skeletal/Skeleton.h"
#include "engine/util/Files.h"
#include "engine/util/JsonRecord.h"
#include "engine/util/Log.h"

namespace Engine::Skeletal {

using json = nlohmann::ordered_json;

// --- Skin ---

void Skin::SetAttachment(int slotIndex, const std::string& attachmentName, AttachmentPtr attachment) {
    // Null removes the entry instead of storing it, so GetAttachment and Attachments() agree that
    // nothing is there.
    if (!attachment) {
        RemoveAttachment(slotIndex, attachmentName);
        return;
    }
    _attachments[{slotIndex, attachmentName}] = std::move(attachment);
}

AttachmentPtr Skin::GetAttachment(int slotIndex, const std::string& attachmentName) const {
    auto it = _attachments.find({slotIndex, attachmentName});
    return it == _attachments.end() ? nullptr : it->second;
}

void Skin::RemoveAttachment(int slotIndex, const std::string& attachmentName) {
    _attachments.erase({slotIndex, attachmentName});
}

void Skin::AddSkin(const Skin& other) {
    if (&other == this) return;
    // On a clash the other skin's attachment wins, while bone and constraint names are added once.
    // If both skins hold "head" for slot 2, the other's "head" is kept.
    for (const auto& [key, att] : other._attachments) _attachments[key] = att;
    for (const auto& b : other.bones)
        if (std::find(bones.begin(), bones.end(), b) == bones.end()) bones.push_back(b);
    for (const auto& c : other.constraints)
        if (std::find(constraints.begin(), constraints.end(), c) == constraints.end()) constraints.push_back(c);
}

void Skin::RemoveSkin(const Skin& other) {
    // The loops below erase from one skin while walking the other; on the same skin that would
    // invalidate their iterators.
    if (&other == this) {
        Clear();
        return;
    }
    for (const auto& b : other.bones) std::erase(bones, b);
    for (const auto& c : other.constraints) std::erase(constraints, c);
    // Matches by key alone: an entry goes even if it now holds a different attachment than the
    // other skin's.
    for (const auto& [key, att] : other._attachments) _attachments.erase(key);
}

void Skin::Clear() {
    _attachments.clear();
    bones.clear();
    constraints.clear();
}

std::vector<Skin::Entry> Skin::Attachments() const {
    std::vector<Entry> out;
    out.reserve(_attachments.size());
    for (const auto& [key, att] : _attachments) out.push_back({key.first, key.second, att});
    return out;
}

// --- Animation ---

void Animation::Apply(Skeleton& skeleton, float time) const {
    auto& bones = skeleton.bones();
    for (const auto& tl : boneTimelines) {
        // The indexes come from the data the animation was read with. The range check guards
        // against a skeleton with fewer bones, and an empty curve has nothing to sample.
        if (tl.bone < 0 || tl.bone >= static_cast<int>(bones.size()) || tl.curve.keys.empty()) continue;
        Bone& bone = bones[tl.bone];
        auto v = tl.curve.Sample(time);
        // Keys are relative to the setup pose, so results are computed from bone.data and repeated
        // calls don't add up. With setup rotation 30 a key of 15 gives 45; with setup scaleX 2 a
        // key of 1.5 gives 3. A later timeline for the same bone and property overwrites an
        // earlier one.
        switch (tl.property) {
            case BoneProperty::Rotate: bone.rotation = bone.data->rotation + v[0]; break;
            case BoneProperty::Translate:
                bone.x = bone.data->x + v[0];
                bone.y = bone.data->y + v[1];
                break;
            case BoneProperty::Scale:
                bone.scaleX = bone.data->scaleX * v[0];
                bone.scaleY = bone.data->scaleY * v[1];
                break;
        }
    }
    auto& slots = skeleton.slots();
    for (const auto& tl : attachmentTimelines) {
        if (tl.slot < 0 || tl.slot >= static_cast<int>(slots.size()) || tl.keys.empty()) continue;
        size_t i = FindSegment(tl.keys, time);
        if (time < tl.keys[i].time) continue;  // before the first key: left as it is
        const auto& name = tl.keys[i].name;
        // A key without a name hides the slot, since the empty string means nothing shown.
        skeleton.SetSlotAttachment(slots[tl.slot], name ? *name : std::string());
    }
    for (const auto& tl : colorTimelines) {
        if (tl.slot < 0 || tl.slot >= static_cast<int>(slots.size()) || tl.curve.keys.empty()) continue;
        auto v = tl.curve.Sample(time);
        // Colour keys replace the slot's colour outright, unlike bone keys, which build on the
        // setup values.
        slots[tl.slot].color = Color{v[0], v[1], v[2], v[3]};
    }
}

void Animation::CollectEvents(float lastTime, float time, std::vector<Event>& out) const {
    for (const auto& e : events) {
        // The window excludes its start and includes its end, so back-to-back steps report an
        // event once: one at 0.5 is taken by the step from 0.2 to 0.5 and not by the step from 0.5
        // to 0.8. A negative lastTime admits an event at 0, which a start of 0 would leave out.
        bool after = lastTime < 0 ? e.time >= 0 : e.time > lastTime;
        if (after && e.time <= time) out.push_back(e);
    }
}

// --- SkeletonData lookups ---

const BoneData* SkeletonData::FindBone(const std::string& n) const {
    // Linear search where the first match wins. The pointer leads into the vector and dangles once
    // the vector reallocates, so the parser copies the index out of it.
    for (const auto& b : bones)
        if (b.name == n) return &b;
    return nullptr;
}
const SlotData* SkeletonData::FindSlot(const std::string& n) const {
    for (const auto& s : slots)
        if (s.name == n) return &s;
    return nullptr;
}
std::shared_ptr<Skin> SkeletonData::FindSkin(const std::string& n) const {
    for (const auto& s : skins)
        if (s->name() == n) return s;
    return nullptr;
}
std::shared_ptr<Animation> SkeletonData::FindAnimation(const std::string& n) const {
    for (const auto& a : animations)
        if (a->name == n) return a;
    return nullptr;
}

// --- parsing ---

namespace {

// Accepts exactly six or eight hex digits, in either case and without a leading '#'. Alpha is 255
// when left out: "ff8000" gives the bytes 255, 128, 0, 255, so about 1, 0.5, 0, 1. The result is
// written only at the end, so on failure the caller's default remains.
bool ParseColor(const json& v, Color& out) {
    if (!v.is_string()) return false;
    std::string s = v.get<std::string>();
    if (s.size() != 6 && s.size() != 8) return false;
    unsigned value[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = s[i * 2 + k];
            int digit = (ch >= '0' && ch <= '9') ? ch - '0'
                        : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                        : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
            if (digit < 0) return false;
            byte = byte * 16 + static_cast<unsigned>(digit);
        }
        value[i] = byte;
    }
    out = Color{value[0] / 255.0f, value[1] / 255.0f, value[2] / 255.0f, value[3] / 255.0f};
    return true;
}

// A missing key and a value of another kind both yield the fallback, without a warning.
float Num(const json& o, const char* key, float fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? Json::ToFloat(*it, key) : fallback;
}

struct Parser {
    std::string source;
    bool Fail(const std::string& what) {
        Log::Error("Skeleton " + source + ": " + what);
        return false;
    }
    void Warn(const std::string& what) { Log::Error("Skeleton " + source + ": " + what + " (skipped)"); }

    // Reads keys[] into a curve of N values named by `fields`.
    template <int N>
    bool ReadCurve(const json& keys, const char* const (&fields)[N], const std::array<float, N>& defaults,
                   KeyCurve<N>& out, const std::string& where) {
        if (!keys.is_array()) {
            Warn(where + ": keys must be an array");
            return false;
        }
        // Starting at -1 lets a first key at 0 pass. Times may repeat but not fall: of keys at 0,
        // 0.5 and 0.3 the last is dropped, and so is a late key without a time, which reads as 0.
        float lastTime = -1;
        for (const auto& k : keys) {
            if (!k.is_object()) { Warn(where + ": key is not an object"); continue; }
            typename KeyCurve<N>::Key key;
            key.time = Num(k, "time", 0);
            if (key.time < lastTime) { Warn(where + ": key times go back"); continue; }
            lastTime = key.time;
            // Colour curves take their four values from one hex string, so fields and defaults go
            // unused in this branch. If the string is bad, c stays white and the key is kept with
            // that value.
            if constexpr (N == 4) {
                Color c = Color::white();
                if (k.contains("color") && !ParseColor(k["color"], c)) Warn(where + ": bad colour");
                key.value = {c.r, c.g, c.b, c.a};
            } else {
                for (int i = 0; i < N; ++i) key.value[i] = Num(k, fields[i], defaults[i]);
            }
            std::string err;
            // A curve error is logged but the key stays, so its time and value still count.
            if (k.contains("curve")) key.shape = CurveShape::FromJson(k["curve"], &err);
            if (!err.empty()) Warn(where + ": " + err);
            out.keys.push_back(key);
        }
        // False tells the caller to drop the timeline, so that no empty curve is stored.
        return !out.keys.empty();
    }
};

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::FromJson(const std::string& text, std::shared_ptr<Atlas> atlas,
                                                     const std::string& source) {
    // A value of the wrong kind refuses the record with a clear error; no exception leaves the reader.
    try {
        Parser p{source};
        // The last argument turns off parse exceptions, so malformed text gives a discarded value,
        // tested next. The catch at the end is for exceptions raised later, while values are read.
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            p.Fail("not a JSON object");
            return nullptr;
        }
        auto data = std::make_shared<SkeletonData>();
        data->atlas = std::move(atlas);
        if (doc.contains("skeleton") && doc["skeleton"].is_object()) {
            const json& s = doc["skeleton"];
            // value() throws when the name is present but not a string, which ends in the catch
            // and refuses the record. The sizes go through Num and fall back to 0 instead.
            data->name = s.value("name", "");
            data->width = Num(s, "width", 0);
            data->height = Num(s, "height", 0);
        }
    
        // Bones: parents first.
        if (!doc.contains("bones") || !doc["bones"].is_array() || doc["bones"].empty()) {
            p.Fail("no bones");
            return nullptr;
        }
        for (const auto& b : doc["bones"]) {
            if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) {
                p.Fail("bone without a name");
                return nullptr;
            }
            BoneData bone;
            // The index is the bone's place in the vector, so it is taken before the push_back and
            // the vector must not be reordered: parents, slots and timelines refer to bones by it.
            bone.index = static_cast<int>(data->bones.size());
            bone.name = b["name"].get<std::string>();
            if (data->FindBone(bone.name)) {
                p.Fail("bone " + bone.name + " defined twice");
                return nullptr;
            }
            if (b.contains("parent") && !b["parent"].is_null()) {
                // The search sees just the bones already pushed, so a parent defined later is
                // refused, as is a bone that names itself. This keeps parents ahead of their
                // children and rules out cycles.
                const BoneData* parent = b["parent"].is_string() ? data->FindBone(b["parent"].get<std::string>()) : nullptr;
                if (!parent) {
                    p.Fail("bone " + bone.name + " has an unknown or later parent");
                    return nullptr;
                }
                // Stored as an index because pushing this bone may move the vector and leave the
                // parent pointer dangling.
                bone.parent = parent->index;
            } else if (!data->bones.empty()) {
                p.Fail("bone " + bone.name + " has no parent; only the first bone may be the root");
                return nullptr;
            }
            bone.x = Num(b, "x", 0);
            bone.y = Num(b, "y", 0);
            bone.rotation = Num(b, "rotation", 0);
            bone.scaleX = Num(b, "scaleX", 1);
            bone.scaleY = Num(b, "scaleY", 1);
            data->bones.push_back(bone);
        }
    
        if (doc.contains("slots") && doc["slots"].is_array()) {
            for (const auto& s : doc["slots"]) {
                if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                    p.Fail("slot without a name");
                    return nullptr;
                }
                SlotData slot;
                slot.index = static_cast<int>(data->slots.size());
                slot.name = s["name"].get<std::string>();
                const BoneData* bone = s.contains("bone") && s["bone"].is_string()
                                           ? data->FindBone(s["bone"].get<std::string>()) : nullptr;
                if (!bone) {
                    p.Fail("slot " + slot.name + " is on an unknown bone");
                    return nullptr;
                }
                slot.bone = bone->index;
                // Kept as a name because skins, which define the attachments, are read afterwards
                // and may each supply a different one.
                if (s.contains("attachment") && s["attachment"].is_string()) slot.attachmentName = s["attachment"].get<std::string>();
                if (s.contains("color") && !ParseColor(s["color"], slot.color)) p.Warn("slot " + slot.name + ": bad colour");
                data->slots.push_back(slot);
            }
        }
    
        if (doc.contains("skins") && doc["skins"].is_array()) {
            for (const auto& sk : doc["skins"]) {
                if (!sk.is_object() || !sk.contains("name") || !sk["name"].is_string()) {
                    p.Warn("skin without a name");
                    continue;
                }
                auto skin = std::make_shared<Skin>(sk["name"].get<std::string>());
                if (sk.contains("bones") && sk["bones"].is_array())
                    for (const auto& b : sk["bones"]) if (b.is_string()) skin->bones.push_back(b.get<std::string>());
                if (sk.contains("constraints") && sk["constraints"].is_array())
                    for (const auto& c : sk["constraints"]) if (c.is_string()) skin->constraints.push_back(c.get<std::string>());
                // A missing key gives an empty object, so the loop makes no turns. For another
                // kind of value is_object() ends the loop before key(), which throws on iterators
                // of non-objects; the inner loop is guarded the same way.
                const json& atts = sk.contains("attachments") ? sk["attachments"] : json::object();
                for (auto slotIt = atts.begin(); atts.is_object() && slotIt != atts.end(); ++slotIt) {
                    const SlotData* slot = data->FindSlot(slotIt.key());
                    if (!slot) {
                        p.Warn("skin " + skin->name() + ": unknown slot " + slotIt.key());
                        continue;
                    }
                    for (auto aIt = slotIt->begin(); slotIt->is_object() && aIt != slotIt->end(); ++aIt) {
                        const json& a = *aIt;
                        if (!a.is_object()) continue;
                        auto att = std::make_shared<RegionAttachment>();
                        att->name = aIt.key();
                        // Without a region field the attachment's own name is looked up in the
                        // atlas.
                        att->regionName = a.contains("region") && a["region"].is_string() ? a["region"].get<std::string>()
                                                                                          : att->name;
                        // The region stays null when the atlas is missing or lacks it. The
                        // attachment is still added, with a width and height of 0 unless the file
                        // gives them.
                        att->region = data->atlas ? data->atlas->FindRegion(att->regionName) : nullptr;
                        if (data->atlas && !att->region)
                            p.Warn("attachment " + att->name + ": atlas has no region " + att->regionName);
                        att->x = Num(a, "x", 0);
                        att->y = Num(a, "y", 0);
                        att->rotation = Num(a, "rotation", 0);
                        att->width = Num(a, "width", att->region ? static_cast<float>(att->region->width) : 0);
                        att->height = Num(a, "height", att->region ? static_cast<float>(att->region->height) : 0);
                        att->pivotX = Num(a, "pivotX", 0.5f);
                        att->pivotY = Num(a, "pivotY", 0.5f);
                        skin->SetAttachment(slot->index, att->name, att);
                    }
                }
                // The default skin is also listed with the others, so FindSkin can return it by
                // name. If several skins carry this name, the last one read becomes the default.
                if (skin->name() == "default") data->defaultSkin = skin;
                data->skins.push_back(skin);
            }
        }
    
        if (doc.contains("events")) {
            const json& ev = doc["events"];
            if (ev.is_array())
                for (const auto& e : ev) {
                    if (!e.is_string()) continue;
                    EventData ed;
                    ed.name = e.get<std::string>();
                    data->events.push_back(ed);
                }
        }
    
        const json& anims = doc.contains("animations") ? doc["animations"] : json::object();
        // ordered_json keeps members as the file lists them, so the animations are stored in that
        // order.
        for (auto it = anims.begin(); anims.is_object() && it != anims.end(); ++it) {
            const json& a = *it;
            if (!a.is_object()) {
                p.Warn("animation " + it.key() + " is not an object");
                continue;
            }
            auto anim = std::make_shared<Animation>();
            anim->name = it.key();
            // Collects the latest key or event time, used as the duration when the file gives
            // none.
            float end = 0;
            const json& bones = a.contains("bones") ? a["bones"] : json::object();
            for (auto bIt = bones.begin(); bones.is_object() && bIt != bones.end(); ++bIt) {
                const BoneData* bone = data->FindBone(bIt.key());
                if (!bone) {
                    p.Warn("animation " + anim->name + ": unknown bone " + bIt.key());
                    continue;
                }
                const std::string where = "animation " + anim->name + " bone " + bone->name;
                // contains() is false for non-objects, so a bone entry of another kind adds no
                // timeline.
                if (bIt->contains("rotate")) {
                    Animation::BoneTimeline tl{bone->index, Animation::BoneProperty::Rotate, {}};
                    // Apply uses just the first value of a rotation; the second fills up the
                    // two-value curve that bone timelines share.
                    static const char* const f[2] = {"angle", "unused"};
                    if (p.ReadCurve<2>((*bIt)["rotate"], f, {0, 0}, tl.curve, where + " rotate")) anim->boneTimelines.push_back(tl);
                }
                if (bIt->contains("translate")) {
                    Animation::BoneTimeline tl{bone->index, Animation::BoneProperty::Translate, {}};
                    static const char* const f[2] = {"x", "y"};
                    if (p.ReadCurve<2>((*bIt)["translate"], f, {0, 0}, tl.curve, where + " translate"))
                        anim->boneTimelines.push_back(tl);
                }
                if (bIt->contains("scale")) {
                    Animation::BoneTimeline tl{bone->index, Animation::BoneProperty::Scale, {}};
                    static const char* const f[2] = {"x", "y"};
                    // Scale defaults to 1 because Apply multiplies by it: a key with just x = 2
                    // must leave y alone, where a default of 0 would flatten the bone.
                    if (p.ReadCurve<2>((*bIt)["scale"], f, {1, 1}, tl.curve, where + " scale")) anim->boneTimelines.push_back(tl);
                }
            }
            for (const auto& tl : anim->boneTimelines) end = std::max(end, tl.curve.EndTime());
            const json& slots = a.contains("slots") ? a["slots"] : json::object();
            for (auto sIt = slots.begin(); slots.is_object() && sIt != slots.end(); ++sIt) {
                const SlotData* slot = data->FindSlot(sIt.key());
                if (!slot) {
                    p.Warn("animation " + anim->name + ": unknown slot " + sIt.key());
                    continue;
                }
                const std::string where = "animation " + anim->name + " slot " + slot->name;
                if (sIt->contains("attachment") && (*sIt)["attachment"].is_array()) {
                    Animation::AttachmentTimeline tl{slot->index, {}};
                    for (const auto& k : (*sIt)["attachment"]) {
                        if (!k.is_object()) continue;
                        float t = Num(k, "time", 0);
                        if (!tl.keys.empty() && t < tl.keys.back().time) { p.Warn(where + ": key times go back"); continue; }
                        std::optional<std::string> name;
                        // A null or missing name leaves the optional empty, which Apply turns into
                        // hiding the slot. The key is still stored, since hiding at that time is a
                        // change of its own.
                        if (k.contains("name") && k["name"].is_string()) name = k["name"].get<std::string>();
                        tl.keys.push_back({t, name});
                        end = std::max(end, t);
                    }
                    if (!tl.keys.empty()) anim->attachmentTimelines.push_back(std::move(tl));
                }
                if (sIt->contains("color")) {
                    Animation::ColorTimeline tl{slot->index, {}};
                    static const char* const f[4] = {"color", "", "", ""};
                    if (p.ReadCurve<4>((*sIt)["color"], f, {1, 1, 1, 1}, tl.curve, where + " color")) {
                        end = std::max(end, tl.curve.EndTime());
                        anim->colorTimelines.push_back(std::move(tl));
                    }
                }
            }
            if (a.contains("events") && a["events"].is_array()) {
                for (const auto& e : a["events"]) {
                    if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                        p.Warn("animation " + anim->name + ": event without a name");
                        continue;
                    }
                    Event ev;
                    ev.name = e["name"].get<std::string>();
                    ev.time = Num(e, "time", 0);
                    ev.intValue = e.contains("int") && e["int"].is_number() ? Json::ToInt(e["int"], "int") : 0;
                    ev.floatValue = Num(e, "float", 0);
                    if (e.contains("string") && e["string"].is_string()) ev.stringValue = e["string"].get<std::string>();
                    anim->events.push_back(ev);
                    end = std::max(end, ev.time);
                }
                // CollectEvents walks the list front to back, so sorting makes it report events in
                // time order. The stable sort keeps the file's order for events at equal times.
                std::stable_sort(anim->events.begin(), anim->events.end(),
                                 [](const Event& x, const Event& y) { return x.time < y.time; });
            }
            // A given duration wins, raised to 0 if negative. Otherwise, with curves ending at 1.2
            // and an event at 1.5, the duration is 1.5.
            anim->duration = a.contains("duration") && a["duration"].is_number() ? std::max(0.0f, Json::ToFloat(a["duration"], "duration"))
                                                                                 : end;
            data->animations.push_back(anim);
        }
        return data;
    } catch (const std::exception& e) {
        Log::Error("Skeleton " + source + ": bad record, refused: " + e.what());
        return nullptr;
    }
}

namespace {
// Success is reported through ok, apart from the text, so an empty file that was read can be told
// from a failed read.
std::string ReadAll(const std::string& path, bool& ok) {
    std::string error;
    auto text = Files::ReadAll(path, &error);
    ok = text.has_value();
    if (!ok) Log::Error("Skeleton " + path + ": " + error);
    return ok ? std::move(*text) : std::string();
}
// "a/b/Name.skel.json" -> "Name"
std::string BaseName(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    const std::string suffix = ".skel.json";
    // The strict comparison leaves a file named just ".skel.json" whole instead of giving an empty
    // name. "hero.skel.json" has 14 characters, and taking off 10 leaves "hero".
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}
}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::LoadFile(const std::string& path) {
    bool ok = false;
    std::string text = ReadAll(path, ok);
    if (!ok) {
        Log::Error("Skeleton " + path + ": cannot read the file");
        return nullptr;
    }
    // Parsed here just for the atlas name. Malformed text yields a discarded value, so the file's
    // own name is used and FromJson then reports the error.
    json doc = json::parse(text, nullptr, false);
    std::string atlasName = BaseName(path);
    if (doc.is_object() && doc.contains("skeleton") && doc["skeleton"].is_object() &&
        doc["skeleton"].contains("atlas") && doc["skeleton"]["atlas"].is_string())
        atlasName = doc["skeleton"]["atlas"].get<std::string>();
    std::shared_ptr<Atlas> atlas;
    // A ".." anywhere in the name is refused, even inside a word such as "a..b". The atlas then
    // stays null and the skeleton is still read, its attachments having no regions.
    if (atlasName.find("..") != std::string::npos || (!atlasName.empty() && atlasName.front() == '/')) {
        Log::Error("Skeleton " + path + ": atlas name leaves the folder: " + atlasName);
    } else {
        // Atlas names are relative to the skeleton's folder: "chars/hero.skel.json" without an
        // atlas field leads to "chars/hero.atlas.json".
        auto atlasPath = std::filesystem::path(path).parent_path() / (atlasName + ".atlas.json");
        atlas = Atlas::LoadFile(atlasPath.string());
    }
    return FromJson(text, std::move(atlas), path);
}

void RegisterResourceLoaders() {
    // SkeletonInstance::Initialize calls this before each load, so the flag keeps the loaders from
    // being registered again.
    static bool done = false;
    if (done) return;
    done = true;
    Resources::RegisterLoader<SkeletonData>({".skel.json"}, [](const std::string& p) { return SkeletonData::LoadFile(p); });
    Resources::RegisterLoader<Atlas>({".atlas.json"}, [](const std::string& p) { return Atlas::LoadFile(p); });
}

}  // namespace Engine::Skeletal
