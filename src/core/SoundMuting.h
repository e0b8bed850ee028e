#pragma once
// The game's music and sound effects, muted from framework code (a page that
// plays a video with its own sound). The presentation layer installs its
// sound managers; with nothing installed there is nothing to mute.
#include <vector>

#include "core/Installed.h"

namespace LumoCore {

class SoundMuting : public Installed<SoundMuting> {
public:
    virtual ~SoundMuting() = default;
    virtual void SetMusicMute(bool mute) {}
    // Channels in excludeChannels keep sounding.
    virtual void SetSoundMute(bool mute, const std::vector<int>& excludeChannels) {}
};

}  // namespace LumoCore
