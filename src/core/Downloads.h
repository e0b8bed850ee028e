#pragma once
// The download routines of the framework: a picture, an MPEG audio clip, and
// a picture made sure of in the file store under a name (fetched only when
// the store does not hold it yet). Run them as routines on a host component.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace Engine {
class AudioClip;
class Texture2D;
}  // namespace Engine

namespace LumoCore::Downloads {

using AssignTexture = std::function<void(std::shared_ptr<Engine::Texture2D>)>;
using AssignData = std::function<void(std::vector<uint8_t>)>;

Engine::Routine DownloadTexture(std::string uri, AssignTexture assign, AssignData assignData);
Engine::Routine DownloadAudioClip(std::string uri,
                                  std::function<void(std::shared_ptr<Engine::AudioClip>, std::vector<uint8_t>)> assignClip,
                                  std::function<void()> onFailure);
Engine::Routine DownloadOrLoadTexture(std::string name, std::string url, std::function<void(std::string)> assign,
                                      std::function<void()> onFailed, bool isSharedTexture);

}  // namespace LumoCore::Downloads
