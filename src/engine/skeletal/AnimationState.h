#pragma once
// Plays animations of a SkeletonData on tracks. Each track has a current entry
// and a queue. Tracks are applied in index order, later ones over earlier ones.
//
// Timing of the queue: AddAnimation(track, name, loop, delay) starts the entry
// once the entry before it has played its animation's duration (one cycle when
// it loops) plus `delay` seconds (delay <= 0: at once when it ends). On an
// empty track it starts after `delay`.
//
// Callbacks (both on the entry and state-wide): Start when an entry becomes
// current, Complete each time it reaches the end of its animation (every cycle
// when looping), End when it is replaced or cleared, and Event for each named
// event its play passes. They run inside Update. A non-looping entry with
// nothing queued holds its last pose and stays current.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/skeletal/SkeletonData.h"

namespace Engine::Skeletal {

class Skeleton;
class AnimationState;

class TrackEntry {
public:
    std::shared_ptr<const Animation> animation;
    int trackIndex = 0;
    bool loop = false;
    float delay = 0;      // waiting time left before it starts (an entry on an empty track)
    float trackTime = 0;  // seconds played
    float timeScale = 1;

    // Start of this entry measured on the previous entry's trackTime.
    float startOnPrevious = 0;

    const std::string& name() const;
    float duration() const { return animation ? animation->duration : 0.0f; }
    // Time inside the animation (wraps when looping, holds at the end otherwise).
    float AnimationTime() const;
    bool IsComplete() const { return trackTime >= duration(); }

    Engine::Event<TrackEntry&> Start, Complete, End;
    Engine::Event<TrackEntry&, const Skeletal::Event&> EventFired;

private:
    friend class AnimationState;
    std::shared_ptr<TrackEntry> _next;
    float _lastTrackTime = -1;  // <0: nothing played yet
    bool _started = false;
    bool _ended = false;
};
using TrackEntryPtr = std::shared_ptr<TrackEntry>;

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

    // Replaces the track's current entry and queue. Null (and nothing changes)
    // when the animation is unknown.
    TrackEntryPtr SetAnimation(int track, const std::string& name, bool loop);
    TrackEntryPtr SetAnimation(int track, std::shared_ptr<const Animation> animation, bool loop);
    TrackEntryPtr AddAnimation(int track, const std::string& name, bool loop, float delay);
    TrackEntryPtr AddAnimation(int track, std::shared_ptr<const Animation> animation, bool loop, float delay);
    TrackEntryPtr GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();
    int TrackCount() const { return static_cast<int>(_tracks.size()); }

    // Advances every track by delta x timeScale, raising callbacks.
    void Update(float delta);
    // Poses the skeleton from the current entries.
    void Apply(Skeleton& skeleton) const;

    float timeScale = 1;
    const std::shared_ptr<const SkeletonData>& data() const { return _data; }

    Engine::Event<TrackEntry&> Start, Complete, End;
    Engine::Event<TrackEntry&, const Skeletal::Event&> EventFired;

private:
    void Begin(const TrackEntryPtr& entry);
    void Finish(const TrackEntryPtr& entry);
    // Raises events and completions of `entry` between its last time and `to`.
    void Play(const TrackEntryPtr& entry, float to);
    TrackEntryPtr& Track(int track);

    std::shared_ptr<const SkeletonData> _data;
    std::vector<TrackEntryPtr> _tracks;
};

}  // namespace Engine::Skeletal
