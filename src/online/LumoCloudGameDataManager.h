#pragma once
// Keeps a game's own save data in the cloud: uploads it ("set_game_data") and
// downloads it ("get_game_data"), with the pending work kept in saved settings
// so that it survives restarts. Idle until the game calls Init.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace LumoCore::LumoCloud {

class LumoCloudGameDataManager : public Engine::Component {
public:
    using GameDataGetter = std::function<std::string()>;
    using GameDataSetter = std::function<void(const std::string& gameDataJson)>;
    using OnFinish = std::function<void(bool success)>;

    static constexpr const char* DID_CHECK_FOR_GAME_DATA_KEY = "lumocore_lumocloud_did_check_for_game_data";
    static constexpr const char* SHOULD_SEND_GAME_DATA_KEY = "lumocore_lumocloud_should_send_game_data";
    static constexpr const char* SHOULD_GET_GAME_DATA_KEY = "lumocore_lumocloud_should_get_game_data";
    static constexpr float MAX_WAIT_SECONDS = 10.0f;

    static void Init(GameDataGetter gameDataGetter, GameDataSetter gameDataSetter);
    static bool IsInitialized(bool logErrorIfFalse = false);
    bool IsCloudActionInProgress() const { return _isSending || _isGetting; }

    void SendGameData(OnFinish onFinish);
    void GetGameData(OnFinish onFinish);
    void OnGameResume();
    void OnUserMerge();

    void OnCreated() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(LumoCloudGameDataManager)

    static void ResetForTests();

private:
    Engine::Routine SendRoutine(OnFinish onFinish);
    void OnSync(int syncType);

    static inline GameDataGetter _gameDataGetter;
    static inline GameDataSetter _gameDataSetter;
    bool _isSending = false;
    bool _isGetting = false;
    Engine::EventToken _syncToken = 0;
};

}  // namespace LumoCore::LumoCloud
