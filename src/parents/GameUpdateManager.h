#pragma once
// Asks the cloud for a newer build of this app on every load of the home
// screen, and offers it in the update prompt.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "parents/GameUpdateResponse.h"

namespace LumoCore::GameUpdate {

class GameUpdateManager final : public Engine::Component {
public:
    static constexpr const char* TEMPLATE_PATH = "LumoCore/Managers/GameUpdateManager";
    static constexpr const char* TEXTURES_FEATURE_KEY = "GameUpdate";
    static inline GameUpdateManager* Instance = nullptr;

    void GetGameUpdateFromServer(std::function<void(const std::shared_ptr<Internal::GameUpdateResponse>&)> onFinish);
    // What a response leads to: nothing, or the prompt with the cover on its way.
    void HandleResponse(const Internal::GameUpdateResponse& response);

    void OnCreated() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(GameUpdateManager)

    static void ResetForTests() { Instance = nullptr; }

private:
    bool _isInstance = false;
    Engine::EventToken _sceneLoadedToken = 0;
};

}  // namespace LumoCore::GameUpdate
