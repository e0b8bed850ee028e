/*
 * Plays skeletal animation sequences with timed actions, loops or measures single animations, and
 * cuts sprites out of atlas regions. The overloads for world skeletons and UI graphics differ only
 * in how they reach the skeleton instance, then share the helpers in the unnamed namespace.
 * PlaySequence awaits PlayAndWait for one request after another, while TryGetSprite goes from
 * region to page material to texture.
 */
#include "presentation/skeletal/SkeletalAnimUtils.h"

#include "engine/core/Component.h"
#include "engine/util/Log.h"

using Engine::Skeletal::SkeletonAnimation;
using Engine::Skeletal::SkeletonGraphic;
using Engine::Skeletal::SkeletonInstance;

namespace {

// An empty reference gives a null component, both casts then fail, and callers get null as they do
// for another component type.
SkeletonInstance* InstanceOf(const Engine::Ref<Engine::Component>& ref) {
    Engine::Component* c = ref.Get();
    if (auto* a = dynamic_cast<SkeletonAnimation*>(c)) return &a->instance();
    if (auto* g = dynamic_cast<SkeletonGraphic*>(c)) return &g->instance();
    return nullptr;
}

// Missing data or an unknown name counts as 0 seconds, which WaitFor turns into a wait of one
// frame.
float DurationOf(SkeletonInstance* instance, const std::string& name) {
    if (!instance || !instance->skeletonData()) return 0;
    auto anim = instance->skeletonData()->FindAnimation(name);
    return anim ? anim->duration : 0.0f;
}

Engine::Routine WaitFor(float seconds) {
    // A zero or negative wait still lets one frame pass.
    if (seconds > 0) co_await Engine::Wait::Seconds(seconds);
    else co_await Engine::Wait::Frame();
}

// The wait is reckoned from the duration in the skeleton data, not from the track's progress. Name
// and actions are taken by value because the coroutine outlives the call that created it.
Engine::Routine PlayAndWait(Engine::Ref<Engine::Component> skeleton, std::string name,
                            std::optional<std::vector<ActionAfterDuration>> actions) {
    // This plain pointer is used only before the first co_await. The skeleton may be destroyed
    // during a wait, so code added after one must resolve the reference again.
    SkeletonInstance* instance = InstanceOf(skeleton);
    if (!instance || !instance->state()) co_return;
    instance->state()->SetAnimation(SkeletalAnimUtils::ANIMATION_TRACK, name, false);
    const float duration = DurationOf(instance, name);
    if (!actions) {
        co_await WaitFor(duration);
        co_return;
    }
    // With a duration of 2 s and actions at 0.5 and 1, they run at 0.5 s and 1.5 s and the last
    // wait is 0.5 s. With 0.5 and 2 the sum of 2.5 is logged as an error, the second action still
    // runs, and the last wait of -0.5 becomes one frame. An empty list waits the whole duration.
    float total = 0;
    for (auto& [seconds, action] : *actions) {
        total += seconds;
        if (total > duration) Engine::Log::Error("totalDurations > animationDuration for animation: " + name);
        co_await WaitFor(seconds);
        if (action) action();
    }
    co_await WaitFor(duration - total);
}

// Each completion action runs before the next animation is set. Once the skeleton is gone
// PlayAndWait returns at once, so the remaining requests pass without their waits, but their
// completion actions are still called.
Engine::Routine PlaySequence(Engine::Ref<Engine::Component> skeleton, std::vector<AnimationsSetParams> animations) {
    for (auto& params : animations) {
        co_await PlayAndWait(skeleton, params.AnimationName, params.ActionsAfterDurations);
        if (params.OnCompleteAction) params.OnCompleteAction();
    }
}

// Nothing here ends the loop; it lasts until another animation is set on the same track.
void Loop(SkeletonInstance* instance, const std::string& name) {
    if (instance && instance->state()) instance->state()->SetAnimation(SkeletalAnimUtils::ANIMATION_TRACK, name, true);
}

}  // namespace

Engine::Routine SkeletalAnimUtils::PlayAnimations(SkeletonAnimation* skeleton, std::vector<AnimationsSetParams> animations) {
    return PlaySequence(Engine::Ref<Engine::Component>(skeleton), std::move(animations));
}
Engine::Routine SkeletalAnimUtils::PlayAnimations(SkeletonGraphic* skeleton, std::vector<AnimationsSetParams> animations) {
    return PlaySequence(Engine::Ref<Engine::Component>(skeleton), std::move(animations));
}
Engine::Routine SkeletalAnimUtils::PlayAnimationAndWait(SkeletonAnimation* skeleton, std::string name,
                                                        std::optional<std::vector<ActionAfterDuration>> actions) {
    return PlayAndWait(Engine::Ref<Engine::Component>(skeleton), std::move(name), std::move(actions));
}
Engine::Routine SkeletalAnimUtils::PlayAnimationAndWait(SkeletonGraphic* skeleton, std::string name,
                                                        std::optional<std::vector<ActionAfterDuration>> actions) {
    return PlayAndWait(Engine::Ref<Engine::Component>(skeleton), std::move(name), std::move(actions));
}

float SkeletalAnimUtils::GetAnimationDuration(const SkeletonAnimation* skeleton, const std::string& name) {
    // DurationOf takes a non-const instance, hence the cast; it only looks the duration up.
    return skeleton ? DurationOf(&const_cast<SkeletonAnimation*>(skeleton)->instance(), name) : 0.0f;
}
float SkeletalAnimUtils::GetAnimationDuration(const SkeletonGraphic* skeleton, const std::string& name) {
    return skeleton ? DurationOf(&const_cast<SkeletonGraphic*>(skeleton)->instance(), name) : 0.0f;
}

void SkeletalAnimUtils::LoopAnimation(SkeletonAnimation* skeleton, const std::string& name) {
    if (skeleton) Loop(&skeleton->instance(), name);
}
void SkeletalAnimUtils::LoopAnimation(SkeletonGraphic* skeleton, const std::string& name) {
    if (skeleton) Loop(&skeleton->instance(), name);
}

bool SkeletalAnimUtils::TryGetSprite(const Engine::Skeletal::Atlas& atlas, const std::string& name,
                                     std::shared_ptr<Engine::Sprite>& sprite) {
    // Cleared first, so a failed call cannot leave an earlier sprite in the caller's variable.
    sprite = nullptr;
    const Engine::Skeletal::AtlasRegion* region = atlas.FindRegion(name);
    if (!region) return false;
    auto texture = GetUsedTexture(*region);
    if (!texture) return false;
    // Pivot at the centre, 100 pixels per unit, whole-rectangle mesh.
    sprite = Engine::Sprite::Create(texture, GetRect(*region), {0.5f, 0.5f}, 100.0f);
    if (sprite) sprite->name = name;
    return sprite != nullptr;
}

std::shared_ptr<Engine::Sprite> SkeletalAnimUtils::GetSprite(const Engine::Skeletal::Atlas& atlas, const std::string& name) {
    std::shared_ptr<Engine::Sprite> sprite;
    // Logged for every failure of TryGetSprite, including a region that exists but has no page,
    // material or texture. The caller then gets null.
    if (!TryGetSprite(atlas, name, sprite)) Engine::Log::Error("No atlasRegion found with name " + name);
    return sprite;
}

Engine::Rect SkeletalAnimUtils::GetRect(const Engine::Skeletal::AtlasRegion& atlasRegion) {
    return atlasRegion.PageRect();
}

std::shared_ptr<Engine::Material> SkeletalAnimUtils::GetUsedMaterial(const Engine::Skeletal::AtlasRegion& atlasRegion) {
    return atlasRegion.page ? atlasRegion.page->material : nullptr;
}

std::shared_ptr<Engine::Texture2D> SkeletalAnimUtils::GetUsedTexture(const Engine::Skeletal::AtlasRegion& atlasRegion) {
    // A region without a page, or a page without a material, gives null here, which TryGetSprite
    // reports as failure.
    auto material = GetUsedMaterial(atlasRegion);
    return material ? material->GetTexture("_MainTex") : nullptr;
}
