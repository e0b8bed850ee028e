#pragma once
// Base of an animated skeletal character: finds its skeleton, combines skins,
// plays sequences, turns named animation events into sounds and offers an
// optional random-animation timer. Subclasses pick the first animation.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "presentation/skeletal/AnimationsSetParams.h"
#include "presentation/skeletal/SkeletalAnimUtils.h"

class SkeletalItemBase : public Engine::Component {
public:
    ~SkeletalItemBase() override = default;

    virtual void Init(bool toRandomAnimate, float timeToRandomAnimate = 1.5f, std::string initialSkinName = "default");

    // The world skeleton it drives (null before Init found one).
    Engine::Skeletal::SkeletonAnimation* SkeletalAnimation() const { return _skeletalAnimation.Get(); }

    // The SoundManager channel of its sound events (scene data).
    int _soundChannel = 0;

protected:
    virtual void SetInitialAnimation() = 0;
    virtual void SetIdle();
    void OnFrame() override;
    virtual void RandomAnimationSetActive(bool value);
    virtual void SetRandomAnimation();
    virtual void PlayAnimations(std::vector<AnimationsSetParams> animations);
    virtual void OnPlayAnimations() {}
    virtual void LoopAnimation(const std::string& name);
    virtual float GetAnimationDuration(const std::string& name);
    virtual float GetAnimationDuration(const AnimationsSetParams& animationsSetParams);
    virtual void StopCurrentRoutine();
    virtual void HandleSoundEvent(Engine::Skeletal::TrackEntry& trackEntry, const Engine::Skeletal::Event& e);
    virtual void SetSkin(std::shared_ptr<Engine::Skeletal::Skin> skin);
    virtual void AddSkin(const std::string& skinName);
    virtual void RemoveSkin(const std::string& skinName);
    void OnDestroyed() override;

    bool _toRandomAnimate = false;
    bool _isRandomAnimating = false;
    float _timeToRandomAnimate = 1.5f;
    float _randomAnimationTimer = 0;
    Engine::RoutineHandle _currentAnimationRoutine;
    std::shared_ptr<Engine::Skeletal::Skin> _skin;

private:
    Engine::Ref<Engine::Skeletal::SkeletonAnimation> _skeletalAnimation;
    // The subscription this character made, and on which state, so that
    // destruction removes exactly that one.
    Engine::EventToken _soundEventToken = 0;
    std::weak_ptr<Engine::Skeletal::AnimationState> _subscribedState;
};
