#pragma once
namespace LumoCore {

// Makes sound and music part of the app: the clip loader of the resources, the
// SoundManager and BackgroundMusic templates the loader creates, their entries
// in the loader's manager list, the settings tables handed to them and the
// game-wide mute. Called once at start-up, before the "Start" scene loads.
void RegisterSoundAndMusic();

}  // namespace LumoCore
