#pragma once
// Playing skeletal animations in order with timed actions, looping one,
// durations, and sprites cut from a skeletal atlas. Each operation works on a
// world skeleton and on a UI skeletal graphic alike. Every request uses track 0.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/math/Rect.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/skeletal/Atlas.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "presentation/skeletal/AnimationsSetParams.h"

class SkeletalAnimUtils {
public:
    static constexpr int ANIMATION_TRACK = 0;

    // Routines to start on a component; they end early if the skeleton goes away.
    static Engine::Routine PlayAnimations(Engine::Skeletal::SkeletonAnimation* skeleton,
                                          std::vector<AnimationsSetParams> animations);
    static Engine::Routine PlayAnimations(Engine::Skeletal::SkeletonGraphic* skeleton,
                                          std::vector<AnimationsSetParams> animations);
    static Engine::Routine PlayAnimationAndWait(Engine::Skeletal::SkeletonAnimation* skeleton, std::string name,
                                                std::optional<std::vector<ActionAfterDuration>> actionsAfterDurations);
    static Engine::Routine PlayAnimationAndWait(Engine::Skeletal::SkeletonGraphic* skeleton, std::string name,
                                                std::optional<std::vector<ActionAfterDuration>> actionsAfterDurations);

    static float GetAnimationDuration(const Engine::Skeletal::SkeletonAnimation* skeleton, const std::string& name);
    static float GetAnimationDuration(const Engine::Skeletal::SkeletonGraphic* skeleton, const std::string& name);

    static void LoopAnimation(Engine::Skeletal::SkeletonAnimation* skeleton, const std::string& name);
    static void LoopAnimation(Engine::Skeletal::SkeletonGraphic* skeleton, const std::string& name);

    static std::shared_ptr<Engine::Sprite> GetSprite(const Engine::Skeletal::Atlas& atlas, const std::string& name);
    static bool TryGetSprite(const Engine::Skeletal::Atlas& atlas, const std::string& name,
                             std::shared_ptr<Engine::Sprite>& sprite);
    static Engine::Rect GetRect(const Engine::Skeletal::AtlasRegion& atlasRegion);
    static std::shared_ptr<Engine::Texture2D> GetUsedTexture(const Engine::Skeletal::AtlasRegion& atlasRegion);
    static std::shared_ptr<Engine::Material> GetUsedMaterial(const Engine::Skeletal::AtlasRegion& atlasRegion);
};
