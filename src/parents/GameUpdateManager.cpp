#include "parents/GameUpdateManager.h"

#include "core/PersistentInstance.h"
#include "core/RemoteTexturesManager.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "online/LumoCloudManager.h"
#include "parents/GameUpdateWindow.h"

namespace LumoCore::GameUpdate {

void GameUpdateManager::OnCreated() {
    // A duplicate leaves before it subscribes, so its _isInstance stays false and OnDestroyed does
    // not remove a token it never received.
    if (!KeepFirstInstance(Instance, this)) return;
    _isInstance = true;
    Engine::Ref<GameUpdateManager> self(this);
    _sceneLoadedToken = Engine::SceneManager::sceneLoaded.Add([self](Engine::Scene scene, Engine::LoadSceneMode) {
        GameUpdateManager* manager = self.Get();
        if (!manager) return;
        // Only the home screen asks, whether it replaced the scene or came on top of it.
        std::optional<Analytics::SceneName> name;
        if (SettingsManager::instance) name = SettingsManager::instance->ExtraSettings().sceneMap.GetSceneName(scene.name());
        // An unset optional also differs from Home, so missing settings end the check here without
        // a request.
        if (name != Analytics::SceneName::Home) return;
        manager->GetGameUpdateFromServer([self](const std::shared_ptr<Internal::GameUpdateResponse>& response) {
            if (GameUpdateManager* m = self.Get()) m->HandleResponse(*response);
        });
    });
}

void GameUpdateManager::OnDestroyed() {
    if (!_isInstance) return;
    Engine::SceneManager::sceneLoaded.Remove(_sceneLoadedToken);
    if (Instance == this) Instance = nullptr;
}

void GameUpdateManager::GetGameUpdateFromServer(std::function<void(const std::shared_ptr<Internal::GameUpdateResponse>&)> onFinish) {
    auto* cloud = LumoCloud::LumoCloudManager::Instance;
    if (!cloud) {
        Utils::SystemLogError("GetGameUpdateFromServer: no cloud manager");
        // The callback runs on this path too, so a caller waiting for an answer is not left
        // hanging.
        if (onFinish) onFinish(std::make_shared<Internal::GameUpdateResponse>(""));
        return;
    }
    cloud->SendOperation(
        "getGameUpdate", Engine::Json::Value::object(),
        [onFinish = std::move(onFinish)](const std::string& text) {
            auto response = std::make_shared<Internal::GameUpdateResponse>(text);
            response->Log();
            if (onFinish) onFinish(response);
        },
        true);
}

void GameUpdateManager::HandleResponse(const Internal::GameUpdateResponse& response) {
    if (!response.IsResultOk() || !response.hasUpdate) return;
    std::string textureName;
    if (RemoteTexturesManager::Instance)
        textureName = RemoteTexturesManager::Instance->DownloadTextureIfNeeded(response.coverPhotoUrl, nullptr, true);
    std::vector<std::string> required;
    if (!textureName.empty()) required.push_back(textureName);
    // The list is set even when no texture name came back; it is then simply empty.
    RemoteTexturesGC::RemoteTexturesGCManager::SetRequeredTextues(TEXTURES_FEATURE_KEY, required, true);
    GameUpdateWindow::Open(response.coverPhotoUrl, response.isRequired, false);
}

LUMO_TEST_RESET(Parents, GameUpdateManager::ResetForTests);

}  // namespace LumoCore::GameUpdate
