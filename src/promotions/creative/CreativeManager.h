#pragma once
// Shows a scene's creatives: downloads their pictures and sounds, lets at
// most a server-given number of pop-ups open by themselves (in a queue),
// puts widgets into the scene's widget areas, frees the corners the widgets
// take and clears everything on every scene load.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/util/JsonFwd.h"
#include "engine/util/RecordFields.h"
#include "promotions/creative/CreativeModel.h"

namespace Engine {
class AudioClip;
class VideoPlayer;
}  // namespace Engine

namespace LumoCore {
class Window;
}

namespace LumoCore::Creative {

class CreativeView;
class CreativeCTA;

class CreativeManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeManager)
    static inline CreativeManager* Instance = nullptr;
    static constexpr const char* TEMPLATE_PATH = "LumoCore/Managers/CreativeManager";
    static constexpr const char* TEXTURES_FEATURE_KEY_PREFIX = "Creative_";
    static constexpr float SCENE_READY_MAX_WAIT = 5.0f;

    struct Keys {
        static constexpr const char* LAST_BUILD_NUMBER = "LumoCore_Creative_LastBuildNumber";
        static constexpr const char* BASE_DATA = "LumoCore_Creative_BaseData";
        static constexpr const char* LAST_LANGUAGE_CODE_REQUEST = "LumoCore_Creative_LastLanguageCodeRequest";
    };

    using ModelPtr = std::shared_ptr<CreativeModel>;
    using Models = std::vector<ModelPtr>;

    std::shared_ptr<Serializable::CreativeBaseData> CurrentBaseData;
    int MaxAutoPopsAmount = 0;

    void SetBaseData(std::shared_ptr<Serializable::CreativeBaseData> baseData);
    Engine::Json::Value GetLocalInfoForAnalytics() const;

    void ShowCreatives(const Models& creativeModels);
    // A document from the cloud: parsed at once, shown once the scene's corner-button canvas
    // (which holds the widget slots) is ready, unless another scene loaded meanwhile.
    void ShowCreativesFromServer(const std::string& creativeData);
    // False when nothing opened for the model.
    bool ShowAutoPop(const ModelPtr& model);
    void ClearCurrentCreatives();
    void FixWidgetsAreasIfNeeded();
    void UpdateRemoteTexturesGC();

    void OnCreativeViewCreated(CreativeView* view);
    void OnCreativeViewDestroy(CreativeView* view);

    void DownloadTextureIfNeeded(const std::string& url, CreativeModel& model, bool isRequired);
    void DownloadAudioClipFromUrlIfNeeded(const std::string& url);
    bool TryGetAudioClipFromUrl(const std::string& url, std::shared_ptr<Engine::AudioClip>& clip) const;
    void CreateVideoPlayerForCreativeModel(const ModelPtr& model, const std::string& videoUrl, bool isMuteVideo);
    Engine::VideoPlayer* GetVideoPlayerForCreativeModel(const ModelPtr& model) const;

    // For tests and the views.
    const Models& AutoPopsQueue() const { return _currentAutoPopsQueue; }
    int AutoPopsCounter() const { return _autoPopsCounter; }
    const std::vector<Engine::Ref<CreativeView>>& CreativeViews() const { return _creativeViews; }
    const std::set<std::string>& LastRequiredTextures() const { return _lastRequiredTextures; }
    // The model of a live view or of the queue, by the raw pointer a CTA holds.
    ModelPtr FindModel(const CreativeModel* model) const;

    void OnCreated() override;
    void OnDestroyed() override;

    static void ResetForTests();
    // Opens the games library scene over the current one.
    static void OpenLibrarySceneAdditive();

private:
    void OnSceneLoaded(Engine::Scene scene, Engine::LoadSceneMode mode);
    void OnWindowDestroy(Window* window);
    void OnCTAExecuted(CreativeCTA* cta);
    void DownloadPictures(const ModelPtr& model, bool& skip);
    void AdvanceQueue();

    std::vector<Engine::Ref<CreativeView>> _creativeViews;
    Models _currentAutoPopsQueue;
    int _autoPopsCounter = 0;
    std::set<std::string> _lastRequiredTextures;
    std::map<std::string, std::shared_ptr<Engine::AudioClip>> _audioClips;
    std::set<std::string> _audioClipUrlsInProgress;
    std::map<const CreativeModel*, Engine::Ref<Engine::VideoPlayer>> _videoPlayers;
    // Models shown in this showing, so a call to action can find its shared owner.
    Models _shownModels;
    bool _isInstance = false;
    Engine::EventToken _sceneLoadedToken = 0;
    Engine::EventToken _windowDestroyToken = 0;
    Engine::EventToken _ctaToken = 0;
    uint64_t _audioGeneration = 0;
    uint64_t _clearCount = 0;
};

// With startFromServerAnswers the creatives that analytics answers carry are
// shown; without it the service is there but nothing starts it.
void RegisterCreatives(bool startFromServerAnswers = true);

}  // namespace LumoCore::Creative
