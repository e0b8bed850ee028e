/*
 * Moves a clock for each track and turns the stretch of time each step covers into events and
 * completions. Update advances the current entry, hands over to the queued one when its start has
 * come, and lets Play raise what lies between the last played time and the new one; Apply later
 * reads only the resulting times. The current entry sits in _tracks and the queue hangs off it
 * through _next. Callbacks run in the middle of these steps and may change tracks, so entries are
 * held by shared pointer and the slot is compared again afterwards.
 */
#include "engine/skeletal/AnimationState.h"

#include <cmath>

#include "engine/skeletal/Skeleton.h"

namespace Engine::Skeletal {

const std::string& TrackEntry::name() const {
    static const std::string empty;
    return animation ? animation->name : empty;
}

float TrackEntry::AnimationTime() const {
    float d = duration();
    if (d <= 0) return 0;
    if (loop) {
        // With a duration of 2, a trackTime of 5 gives 1, while 4 gives a remainder of 0 and
        // answers 2.
        float t = std::fmod(trackTime, d);
        // The end of a cycle shows the last pose, not the first.
        return (t == 0 && trackTime > 0) ? d : t;
    }
    return trackTime < d ? trackTime : d;
}

// Grows the list on demand, so the returned reference holds only until the next growth; a negative
// index means track 0.
TrackEntryPtr& AnimationState::Track(int track) {
    if (track < 0) track = 0;
    if (static_cast<size_t>(track) >= _tracks.size()) _tracks.resize(track + 1);
    return _tracks[track];
}

TrackEntryPtr AnimationState::GetCurrent(int track) const {
    return track >= 0 && static_cast<size_t>(track) < _tracks.size() ? _tracks[track] : nullptr;
}

TrackEntryPtr AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    return SetAnimation(track, _data ? _data->FindAnimation(name) : nullptr, loop);
}

TrackEntryPtr AnimationState::SetAnimation(int track, std::shared_ptr<const Animation> animation, bool loop) {
    if (!animation) return nullptr;
    ClearTrack(track);
    auto entry = std::make_shared<TrackEntry>();
    entry->animation = std::move(animation);
    entry->trackIndex = track < 0 ? 0 : track;
    entry->loop = loop;
    Track(track) = entry;
    Begin(entry);
    return entry;
}

TrackEntryPtr AnimationState::AddAnimation(int track, const std::string& name, bool loop, float delay) {
    return AddAnimation(track, _data ? _data->FindAnimation(name) : nullptr, loop, delay);
}

TrackEntryPtr AnimationState::AddAnimation(int track, std::shared_ptr<const Animation> animation, bool loop,
                                           float delay) {
    if (!animation) return nullptr;
    auto entry = std::make_shared<TrackEntry>();
    entry->animation = std::move(animation);
    entry->trackIndex = track < 0 ? 0 : track;
    entry->loop = loop;
    TrackEntryPtr& current = Track(track);
    if (!current) {
        entry->delay = delay > 0 ? delay : 0;
        current = entry;
        // Callbacks run by Begin may grow _tracks and leave `current` dangling, so it is not
        // touched afterwards.
        if (entry->delay <= 0) Begin(entry);
        return entry;
    }
    TrackEntry* last = current.get();
    while (last->_next) last = last->_next.get();
    // After a 2 second animation with a delay of 0.5, this entry starts when the previous
    // trackTime reaches 2.5.
    entry->startOnPrevious = last->duration() + (delay > 0 ? delay : 0);
    last->_next = entry;
    return entry;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size() || !_tracks[track]) return;
    // Taken out of the slot before End is raised: listeners see an empty track and may fill it,
    // while this pointer keeps the entry alive. An entry still waiting for its delay never raised
    // Start, so it gets no End.
    TrackEntryPtr current = std::move(_tracks[track]);
    _tracks[track] = nullptr;
    current->_next = nullptr;  // queued entries never started: dropped quietly
    if (current->_started) Finish(current);
}

void AnimationState::ClearTracks() {
    for (int i = 0; i < static_cast<int>(_tracks.size()); ++i) ClearTrack(i);
}

void AnimationState::Begin(const TrackEntryPtr& entry) {
    // Set before the callbacks, so a Start listener that clears the track still causes End.
    entry->_started = true;
    entry->Start.Raise(*entry);
    Start.Raise(*entry);
}

void AnimationState::Finish(const TrackEntryPtr& entry) {
    if (entry->_ended) return;
    entry->_ended = true;
    entry->End.Raise(*entry);
    End.Raise(*entry);
}

void AnimationState::Play(const TrackEntryPtr& entry, float to) {
    const Animation& anim = *entry->animation;
    const float d = anim.duration;
    float from = entry->_lastTrackTime;
    if (to < from) return;
    std::vector<Skeletal::Event> events;
    auto raise = [&](std::vector<Skeletal::Event>& list) {
        for (const auto& e : list) {
            entry->EventFired.Raise(*entry, e);
            EventFired.Raise(*entry, e);
        }
        list.clear();
    };
    auto complete = [&] {
        entry->Complete.Raise(*entry);
        Complete.Raise(*entry);
    };
    if (!entry->loop || d <= 0) {
        anim.CollectEvents(from, std::fmin(to, d), events);
        raise(events);
        // Completes only on the step that crosses the end. A zero-length animation completes on
        // its first play, when `from` is still -1.
        if (from < d && to >= d) complete();
        else if (d <= 0 && from < 0) complete();
    } else {
        // Walk cycle by cycle so events and completions come in order.
        int cycle = from < 0 ? 0 : static_cast<int>(std::floor(from / d));
        while (true) {
            // With a duration of 1, going from 0.8 to 2.3 plays 0.8 to 1 and completes, plays the
            // whole second cycle and completes, then plays the third up to 0.3 and stops. Cycles
            // entered during the step start at -1, like a fresh entry.
            float cycleStart = static_cast<float>(cycle) * d;
            if (cycleStart > to) break;
            float localFrom = from - cycleStart;  // negative: the cycle starts inside this step
            if (from < 0 && cycle == 0) localFrom = -1;
            else if (localFrom < 0) localFrom = -1;
            float localTo = std::fmin(to - cycleStart, d);
            anim.CollectEvents(localFrom, localTo, events);
            raise(events);
            if (from < cycleStart + d && to >= cycleStart + d) complete();
            else break;
            ++cycle;
            if (cycle > 100000) break;
        }
    }
    entry->_lastTrackTime = to;
}

void AnimationState::Update(float delta) {
    float dt = delta * (timeScale < 0 ? 0 : timeScale);
    for (size_t t = 0; t < _tracks.size(); ++t) {
        // Indexing and a copied pointer are needed because callbacks may grow the list or drop
        // this entry.
        TrackEntryPtr entry = _tracks[t];
        if (!entry) continue;
        float step = dt * entry->timeScale;
        if (entry->delay > 0) {
            entry->delay -= step;
            if (entry->delay > 0) continue;
            // Time left over from the wait is played: a delay of 0.1 and a step of 0.25 leave
            // 0.15.
            step = -entry->delay;
            entry->delay = 0;
            Begin(entry);
            if (_tracks[t] != entry) continue;  // a callback changed the track
        }
        entry->trackTime += step;
        // Hand over to queued entries whose start has come, carrying the overflow.
        while (entry && _tracks[t] == entry) {
            TrackEntryPtr next = entry->_next;
            if (next && entry->trackTime >= next->startOnPrevious) {
                float overflow = entry->trackTime - next->startOnPrevious;
                // Plays only up to the handover point, so nothing beyond it is raised for the
                // outgoing entry.
                Play(entry, next->startOnPrevious);
                if (_tracks[t] != entry) break;
                entry->_next = nullptr;
                _tracks[t] = next;
                Finish(entry);
                // An End listener already finds `next` in the slot and may replace it; then it
                // must not be started.
                if (_tracks[t] != next) break;
                // Converts the overflow between the entries' clocks: 0.3 at time scale 2 becomes
                // 0.15 at time scale 1.
                next->trackTime = overflow * next->timeScale / (entry->timeScale != 0 ? entry->timeScale : 1);
                Begin(next);
                entry = _tracks[t] == next ? next : nullptr;
                continue;
            }
            Play(entry, entry->trackTime);
            break;
        }
    }
}

void AnimationState::Apply(Skeleton& skeleton) const {
    for (const auto& entry : _tracks) {
        if (!entry || entry->delay > 0 || !entry->animation) continue;
        entry->animation->Apply(skeleton, entry->AnimationTime());
    }
}

}  // namespace Engine::Skeletal
