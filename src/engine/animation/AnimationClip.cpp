/*
 * Builds keyframe clips from JSON text and writes their values onto a GameObject and its children.
 * LoadFile reads the text and derives a fallback name, FromJson checks it and fills the clip, and
 * Sample later applies the curves at a given time. An unusable curve is logged and left out, while
 * a record without a usable curve gives null. Sample ignores wrap, duration and events, so those
 * are up to its caller.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Files.h"
#include "engine/util/JsonRecord.h"
#include "engine/util/Log.h"

namespace Engine {

using json = nlohmann::ordered_json;

namespace {

// Finds the colour that Color and Alpha curves write to; a SpriteRenderer wins over a Graphic when
// an object has both. The pointer leads into the component, so use it at once and do not store it.
Color* ColorOf(GameObject& go) {
    if (auto* sr = go.GetComponent<SpriteRenderer>()) return &sr->color;
    if (auto* g = go.GetComponent<Graphic>()) return &g->color;
    return nullptr;
}

}  // namespace

// Curves are applied in list order, so when two bind the same property of the same object, the
// later one wins. Properties without a curve are left as they are.
void AnimationClip::Sample(GameObject& root, float time) const {
    for (const auto& b : curves) {
        Transform* t = b.path.empty() ? root.transform() : root.transform()->Find(b.path);
        if (!t) continue;
        auto v = b.curve.Sample(time);
        switch (b.property) {
            case Property::Position:
                // UI objects move by their anchored position, which takes x and y, so the third
                // component is dropped for them.
                if (auto* rt = t->rectTransform()) rt->SetAnchoredPosition({v[0], v[1]});
                else t->SetLocalPosition({v[0], v[1], v[2]});
                break;
            case Property::Scale: t->SetLocalScale({v[0], v[1], v[2]}); break;
            case Property::Rotation: {
                // The curve holds just the z angle; x and y are read first and written back,
                // because the setter takes all three.
                Vector3 e = t->localEulerAngles();
                t->SetLocalEulerAngles({e.x, e.y, v[0]});
                break;
            }
            case Property::Color:
                if (Color* c = ColorOf(*t->gameObject())) *c = Color{v[0], v[1], v[2], v[3]};
                break;
            case Property::Alpha:
                // Changes one channel and leaves the rest of the colour alone. A CanvasGroup is
                // tried only when the object has neither a SpriteRenderer nor a Graphic.
                if (Color* c = ColorOf(*t->gameObject())) c->a = v[0];
                else if (auto* g = t->gameObject()->GetComponent<CanvasGroup>()) g->alpha = v[0];
                break;
        }
    }
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& text, const std::string& source,
                                                       const std::string& fallbackName) {
    // A value of the wrong kind refuses the record with a clear error; no exception leaves the reader.
    try {
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            Log::Error("Animation clip " + source + ": not a JSON object");
            return nullptr;
        }
        auto clip = std::make_shared<AnimationClip>();
        clip->name = doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : fallbackName;
        std::string wrap = doc.contains("wrap") && doc["wrap"].is_string() ? doc["wrap"].get<std::string>() : "once";
        clip->wrap = wrap == "loop" ? WrapMode::Loop : wrap == "pingpong" ? WrapMode::PingPong : WrapMode::Once;
        if (wrap != "once" && wrap != "loop" && wrap != "pingpong")
            Log::Error("Animation clip " + source + ": unknown wrap \"" + wrap + "\", playing once");
        float end = 0;
        const json& curves = doc.contains("curves") ? doc["curves"] : json::array();
        for (size_t i = 0; curves.is_array() && i < curves.size(); ++i) {
            const json& c = curves[i];
            std::string where = "Animation clip " + source + " curve " + std::to_string(i);
            if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) {
                Log::Error(where + ": no property (skipped)");
                continue;
            }
            Binding b;
            b.path = c.contains("path") && c["path"].is_string() ? c["path"].get<std::string>() : "";
            std::string prop = c["property"].get<std::string>();
            if (prop == "position") { b.property = Property::Position; b.components = 3; }
            else if (prop == "scale") { b.property = Property::Scale; b.components = 3; }
            else if (prop == "rotation") { b.property = Property::Rotation; b.components = 1; }
            else if (prop == "color") { b.property = Property::Color; b.components = 4; }
            else if (prop == "alpha") { b.property = Property::Alpha; b.components = 1; }
            else {
                Log::Error(where + ": unknown property \"" + prop + "\" (skipped)");
                continue;
            }
            bool bad = false;
            // Starts below the lowest allowed time, so a first key at 0 passes. Equal times pass
            // too and make a jump: with keys at 0, 1, 1 and 2, sampling at 1 picks the third key,
            // because FindSegment takes the last one whose time is not above it.
            float last = -1;
            const json& keys = c.contains("keys") ? c["keys"] : json::array();
            for (const auto& k : keys) {
                KeyCurve<4>::Key key;
                // A key that is not an object, or has no numeric time, gets -1 and is then refused
                // like a negative time.
                key.time = k.is_object() && k.contains("time") && k["time"].is_number() ? Json::ToFloat(k["time"], "time") : -1;
                const json& v = k.is_object() && k.contains("value") ? k["value"] : json();
                if (key.time < 0 || key.time < last) { bad = true; break; }
                if (v.is_number() && b.components == 1) {
                    key.value[0] = Json::ToFloat(v, "value");
                } else if (v.is_array() && static_cast<int>(v.size()) == b.components) {
                    for (int n = 0; n < b.components; ++n) {
                        if (!v[n].is_number()) { bad = true; break; }
                        key.value[n] = Json::ToFloat(v[n], "value");
                    }
                } else {
                    bad = true;
                }
                if (bad) break;
                std::string err;
                // Anything but an object was refused above, so contains can be asked here. A bad
                // shape is logged but does not cost the key, which goes on with the linear shape
                // that FromJson returned.
                if (k.contains("curve")) key.shape = CurveShape::FromJson(k["curve"], &err);
                if (!err.empty()) Log::Error(where + ": " + err);
                last = key.time;
                b.curve.keys.push_back(key);
            }
            // One bad key costs the whole curve, including the good keys read before it, since b
            // is then not added to the clip.
            if (bad || b.curve.keys.empty()) {
                Log::Error(where + ": bad keys (need increasing times and " + std::to_string(b.components) +
                           " values each; skipped)");
                continue;
            }
            // Comes after the checks, so skipped curves do not lengthen the clip. With curves
            // ending at 1.5 and 2, end becomes 2.
            end = std::max(end, b.curve.EndTime());
            clip->curves.push_back(std::move(b));
        }
        if (doc.contains("events") && doc["events"].is_array())
            for (const auto& e : doc["events"])
                if (e.is_object() && e.contains("name") && e["name"].is_string())
                    clip->events.push_back({Json::FloatField(e, "time", 0.0f), e["name"].get<std::string>()});
        if (clip->curves.empty()) {
            Log::Error("Animation clip " + source + ": no usable curve");
            return nullptr;
        }
        // A given duration wins even when it is shorter than the curves; a negative one becomes 0.
        clip->duration = doc.contains("duration") && doc["duration"].is_number() ? std::max(0.0f, Json::ToFloat(doc["duration"], "duration"))
                                                                                 : end;
        return clip;
    } catch (const std::exception& e) {
        Log::Error("Animation clip " + source + ": bad record, refused: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::string& path) {
    std::string error;
    auto text = Files::ReadAll(path, &error);
    if (!text) {
        Log::Error("Animation clip " + path + ": cannot read the file (" + error + ")");
        return nullptr;
    }
    std::string name = std::filesystem::path(path).filename().string();
    const std::string suffix = ".anim.json";
    // "walk.anim.json" becomes "walk". The strict size test keeps a file called just ".anim.json"
    // from getting an empty name.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return FromJson(*text, path, name);
}

void AnimationClip::RegisterResourceLoader() {
    static bool done = false;
    if (done) return;
    done = true;
    Resources::RegisterLoader<AnimationClip>({".anim.json"}, [](const std::string& p) { return LoadFile(p); });
}

}  // namespace Engine
