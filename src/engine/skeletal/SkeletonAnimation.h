#pragma once
// Components that show a skeletal character: SkeletonAnimation in the world
// (100 skeleton pixels per unit, drawn by the scene renderer like a sprite)
// and SkeletonGraphic on a canvas (1 skeleton pixel per canvas unit x scale).
// Both advance their animation state in the Animations phase of the frame,
// by the scaled frame delta times their own timeScale.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/skeletal/AnimationState.h"
#include "engine/skeletal/Skeleton.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/ui/Graphic.h"

namespace Engine::Skeletal {

// The part both components share: data, posed skeleton and animation state.
class SkeletonInstance {
public:
    std::string skeletonDataPath;          // resource path (without ".skel.json")
    std::string initialSkinName;           // "" = default skin
    std::string initialAnimation;          // "" = none
    bool loop = false;
    float timeScale = 1;

    // Loads the data from skeletonDataPath when no data was given. False (and
    // an error log) when there is none to load.
    bool Initialize(bool overwrite = false);
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    bool valid() const { return _skeleton != nullptr; }

    const std::shared_ptr<const SkeletonData>& skeletonData() const { return _data; }
    Skeleton* skeleton() const { return _skeleton.get(); }
    AnimationState* state() const { return _state.get(); }
    // Reads as expired once SetSkeletonData has replaced the state, so a
    // subscriber can tell its state from a new one at the same address.
    std::weak_ptr<AnimationState> stateHandle() const { return _state; }

    // Advance by delta (already scaled by the frame clock), then pose.
    void Update(float delta);
    // Pose from the current state without advancing.
    void ApplyNow();

private:
    std::shared_ptr<const SkeletonData> _data;
    std::unique_ptr<Skeleton> _skeleton;
    std::shared_ptr<AnimationState> _state;
};

class SkeletonAnimation final : public Renderer {
public:
    SkeletonAnimation() = default;
    SkeletonAnimation(const SkeletonAnimation& other);
    ENGINE_CLONEABLE(SkeletonAnimation)

    SkeletonInstance& instance() { return _instance; }
    Skeleton* skeleton() const { return _instance.skeleton(); }
    Skeletal::AnimationState* AnimationState() const { return _instance.state(); }
    std::weak_ptr<Skeletal::AnimationState> AnimationStateHandle() const { return _instance.stateHandle(); }
    const std::shared_ptr<const SkeletonData>& skeletonData() const { return _instance.skeletonData(); }
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data) { _instance.SetSkeletonData(std::move(data)); }
    bool Initialize(bool overwrite = false) { return _instance.Initialize(overwrite); }
    bool valid() const { return _instance.valid(); }
    float& timeScale() { return _instance.timeScale; }

    static constexpr float PIXELS_PER_UNIT = 100.0f;

    // World position of a skeleton-space point.
    Vector2 SkeletonToWorld(Vector2 p) const;

    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void Draw(DrawContext& ctx) override;

private:
    SkeletonInstance _instance;
};

class SkeletonGraphic final : public Graphic {
public:
    SkeletonGraphic() = default;
    SkeletonGraphic(const SkeletonGraphic& other);
    ENGINE_CLONEABLE(SkeletonGraphic)

    SkeletonInstance& instance() { return _instance; }
    Skeleton* skeleton() const { return _instance.skeleton(); }
    Skeletal::AnimationState* AnimationState() const { return _instance.state(); }
    std::weak_ptr<Skeletal::AnimationState> AnimationStateHandle() const { return _instance.stateHandle(); }
    const std::shared_ptr<const SkeletonData>& skeletonData() const { return _instance.skeletonData(); }
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data) { _instance.SetSkeletonData(std::move(data)); }
    bool Initialize(bool overwrite = false) { return _instance.Initialize(overwrite); }
    bool valid() const { return _instance.valid(); }
    float& timeScale() { return _instance.timeScale; }

    // Canvas units per skeleton pixel.
    float scale = 1;

    Vector2 SkeletonToWorld(Vector2 p) const;

    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void Populate(DrawContext& ctx, Color tint) override;

private:
    SkeletonInstance _instance;
};

// Steps every active skeleton component; the frame loop calls it in its
// Animations phase (installed on first use).
class SkeletonSystem {
public:
    static void Install();
    static void Update();
    static void ResetForTests();
};

}  // namespace Engine::Skeletal
