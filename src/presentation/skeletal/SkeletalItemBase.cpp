/*
 * Drives one skeletal character. Init finds the skeleton, subscribes to its events, builds the
 * combined skin and asks the subclass for the first animation; it must come first, because the
 * other methods work through the skeleton reference it stores. PlayAnimations and LoopAnimation
 * stop the running sequence before they take over the track, and OnFrame advances the
 * random-animation timer while it is armed.
 */
#include "presentation/skeletal/SkeletalItemBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"
#include "presentation/sound/SoundManager.h"

using Engine::Skeletal::SkeletonAnimation;

// May be called again: the timer restarts and the skin is built anew, while the event subscription
// is kept if the animation state is still the same one.
void SkeletalItemBase::Init(bool toRandomAnimate, float timeToRandomAnimate, std::string initialSkinName) {
    _randomAnimationTimer = 0;
    _timeToRandomAnimate = timeToRandomAnimate;
    _toRandomAnimate = toRandomAnimate;
    _isRandomAnimating = _toRandomAnimate;

    SkeletonAnimation* skeleton = GetComponent<SkeletonAnimation>();
    if (!skeleton) skeleton = GetComponentInChildren<SkeletonAnimation>();
    if (!skeleton) {
        Engine::Log::Error("No SkeletalAnimation Was Found In Object Or In Children!");
        return;
    }
    _skeletalAnimation = skeleton;
    if (!skeleton->valid()) skeleton->Initialize();
    // A state rebuilt since the last Init took its handlers with it: only a live one is unsubscribed.
    std::shared_ptr<Engine::Skeletal::AnimationState> state = skeleton->AnimationStateHandle().lock();
    std::shared_ptr<Engine::Skeletal::AnimationState> subscribed = _subscribedState.lock();
    // Subscribing twice to one state would handle each sound event twice. When the state has
    // changed, the handler on the old one is removed first.
    if (state && state != subscribed) {
        if (subscribed && _soundEventToken) subscribed->EventFired.Remove(_soundEventToken);
        Engine::Ref<SkeletalItemBase> self(this);
        _soundEventToken = state->EventFired.Add([self](Engine::Skeletal::TrackEntry& entry, const Engine::Skeletal::Event& e) {
            if (SkeletalItemBase* item = self.Get()) item->HandleSoundEvent(entry, e);
        });
        _subscribedState = state;
    }
    // Skins are merged into an object of this character's own, so the skins in the skeleton data
    // are not altered by the merging.
    _skin = std::make_shared<Engine::Skeletal::Skin>("DefaultSkin");
    AddSkin(initialSkinName);
    // Comes last, so the subclass chooses its animation with the skeleton and skin in place.
    SetInitialAnimation();
}

void SkeletalItemBase::SetIdle() { RandomAnimationSetActive(_toRandomAnimate); }

void SkeletalItemBase::OnFrame() {
    if (!_toRandomAnimate || !_isRandomAnimating) return;
    // The check precedes the addition: with a limit of 1.5 s and frames of 0.5 s, three frames
    // fill the timer and the fourth calls SetRandomAnimation.
    if (_randomAnimationTimer >= _timeToRandomAnimate) SetRandomAnimation();
    else _randomAnimationTimer += Engine::Time::deltaTime();
}

void SkeletalItemBase::RandomAnimationSetActive(bool value) {
    _isRandomAnimating = value;
    _randomAnimationTimer = 0;
}

// Picks no animation itself. It disarms the timer, without which OnFrame would call it again on
// every frame; SetIdle arms it again.
void SkeletalItemBase::SetRandomAnimation() { RandomAnimationSetActive(false); }

void SkeletalItemBase::PlayAnimations(std::vector<AnimationsSetParams> animations) {
    // Disarmed first so a random animation cannot cut into the sequence. Nothing here arms the
    // timer again when the sequence ends.
    RandomAnimationSetActive(false);
    StopCurrentRoutine();
    OnPlayAnimations();
    _currentAnimationRoutine = StartRoutine(SkeletalAnimUtils::PlayAnimations(SkeletalAnimation(), std::move(animations)));
}

void SkeletalItemBase::LoopAnimation(const std::string& name) {
    // A sequence left running would replace the loop as soon as it reached its next animation.
    StopCurrentRoutine();
    SkeletalAnimUtils::LoopAnimation(SkeletalAnimation(), name);
}

float SkeletalItemBase::GetAnimationDuration(const std::string& name) {
    return SkeletalAnimUtils::GetAnimationDuration(SkeletalAnimation(), name);
}

float SkeletalItemBase::GetAnimationDuration(const AnimationsSetParams& animationsSetParams) {
    return GetAnimationDuration(animationsSetParams.AnimationName);
}

void SkeletalItemBase::StopCurrentRoutine() {
    if (_currentAnimationRoutine.IsRunning()) StopRoutine(_currentAnimationRoutine);
    _currentAnimationRoutine = {};
}

void SkeletalItemBase::HandleSoundEvent(Engine::Skeletal::TrackEntry&, const Engine::Skeletal::Event& e) {
    auto* sound = LumoCore::SoundManager::instance;
    if (!sound) return;
    // The channel is freed first, so a new event cuts off the sound of the one before. The event's
    // name serves as the sound's name.
    if (sound->IsPlaying(_soundChannel)) sound->Stop(_soundChannel);
    sound->Play(e.name, 1, 1, _soundChannel);
}

void SkeletalItemBase::SetSkin(std::shared_ptr<Engine::Skeletal::Skin> skin) {
    SkeletonAnimation* skeleton = SkeletalAnimation();
    if (!skeleton || !skeleton->skeleton()) return;
    skeleton->skeleton()->SetSkin(std::shared_ptr<const Engine::Skeletal::Skin>(skin));
    // Without this reset, slots could keep showing attachments of the previous skin.
    skeleton->skeleton()->SetSlotsToSetupPose();
    skeleton->instance().ApplyNow();
}

void SkeletalItemBase::AddSkin(const std::string& skinName) {
    SkeletonAnimation* skeleton = SkeletalAnimation();
    if (!skeleton || !skeleton->skeletonData() || !_skin) return;
    // An unknown name adds nothing, but the combined skin is still applied again.
    if (auto skin = skeleton->skeletonData()->FindSkin(skinName)) _skin->AddSkin(*skin);
    SetSkin(_skin);
}

void SkeletalItemBase::RemoveSkin(const std::string& skinName) {
    SkeletonAnimation* skeleton = SkeletalAnimation();
    if (!skeleton || !skeleton->skeletonData() || !_skin) return;
    if (auto skin = skeleton->skeletonData()->FindSkin(skinName)) _skin->RemoveSkin(*skin);
    SetSkin(_skin);
}

void SkeletalItemBase::OnDestroyed() {
    // Only what Init subscribed, and only while that state still exists.
    if (auto state = _subscribedState.lock(); state && _soundEventToken) state->EventFired.Remove(_soundEventToken);
    _soundEventToken = 0;
    _subscribedState.reset();
}
