#pragma once
// Plays keyframe clips on its object: the default clip (automatically when
// activated, unless playAutomatically is off) or one by name. Advances in the
// Animations phase of the frame by the scaled delta.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Engine {

class Animation final : public Component {
public:
    Animation() = default;
    Animation(const Animation& o);
    ENGINE_CLONEABLE(Animation)

    // The default clip (the first added when not set).
    std::shared_ptr<AnimationClip> clip;
    bool playAutomatically = true;
    // Overrides the clips' own wrap when set.
    bool overrideWrap = false;
    WrapMode wrapMode = WrapMode::Once;

    void AddClip(std::shared_ptr<AnimationClip> c, const std::string& name = "");
    // Loads "path.anim.json" and adds it; false (and an error) when missing.
    bool AddClip(const std::string& resourcePath);
    std::shared_ptr<AnimationClip> GetClip(const std::string& name) const;
    int GetClipCount() const { return static_cast<int>(_clips.size()); }

    bool Play();
    bool Play(const std::string& name);  // false (and a warning) when unknown
    void Stop();
    bool isPlaying() const { return _playing != nullptr; }
    bool IsPlaying(const std::string& name) const;
    float time() const { return _time; }
    // Samples the playing clip at once (also when stopped: the given clip).
    void Sample();

    Engine::Event<const std::string&> onEvent;

    void OnActivated() override;
    void OnDeactivated() override;

    void Advance(float delta);
    static void UpdateAll();
    static void ResetForTests();

private:
    struct Named {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
    };
    std::vector<Named> _clips;
    std::shared_ptr<AnimationClip> _playing;
    float _time = 0;
};

}  // namespace Engine
