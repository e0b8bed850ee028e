#pragma once
// A creative's sound, played (and the game muted) while its window is active.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace LumoCore::Creative {

class CreativeAudioComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeAudioComponent)
    void Init(const std::string& audioUrl);
    void OnDeactivated() override;
    bool IsMutingGame() const { return _mutedGame; }

private:
    Engine::Routine PlayRoutine(std::string audioUrl);
    std::string _audioUrl;
    bool _mutedGame = false;
};

}  // namespace LumoCore::Creative
