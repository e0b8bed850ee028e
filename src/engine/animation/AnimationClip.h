#pragma once
// A keyframe clip: curves of position, scale, rotation, colour and alpha for
// an object and its children (docs/formats/animation-clip.md). Loaded with
// Resources::Load<AnimationClip>(path) from "path.anim.json".
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Curve.h"

namespace Engine {

class GameObject;

enum class WrapMode { Once, Loop, PingPong };

class AnimationClip {
public:
    enum class Property { Position, Scale, Rotation, Color, Alpha };
    struct Binding {
        std::string path;  // child path from the animated object, "" = itself
        Property property = Property::Position;
        int components = 3;
        KeyCurve<4> curve;
    };
    struct ClipEvent {
        float time = 0;
        std::string name;
    };

    std::string name;
    float duration = 0;
    WrapMode wrap = WrapMode::Once;
    std::vector<Binding> curves;
    std::vector<ClipEvent> events;

    // Writes every curve's value at `time` onto root and its children.
    void Sample(GameObject& root, float time) const;

    static std::shared_ptr<AnimationClip> FromJson(const std::string& text, const std::string& source,
                                                   const std::string& fallbackName);
    static std::shared_ptr<AnimationClip> LoadFile(const std::string& path);
    static void RegisterResourceLoader();  // ".anim.json" (idempotent)
};

}  // namespace Engine
