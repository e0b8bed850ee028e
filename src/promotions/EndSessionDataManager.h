#pragma once
// Lives for the whole run: the last end-session reply and the server texts of
// the cards (kept in the settings store until a new build), and the pictures,
// sound clips and video players the shown cards need.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "promotions/EndSessionData.h"

namespace Engine {
class AudioClip;
class VideoPlayer;
}  // namespace Engine

namespace LumoCore::EndSession {

class EndSessionDataManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(EndSessionDataManager)
    static inline EndSessionDataManager* Instance = nullptr;
    static constexpr const char* TEMPLATE_PATH = "LumoCore/Managers/EndSessionDataManager";
    static constexpr const char* TEXTURES_FEATURE_KEY = "EndSession";

    struct Keys {
        static constexpr const char* LAST_BUILD_NUMBER = "LumoCore_EndSession_LastBuildNumber";
        static constexpr const char* BASE_DATA = "LumoCore_EndSession_BaseData";
        static constexpr const char* LAST_LANGUAGE_CODE_REQUEST = "LumoCore_EndSession_LastLanguageCodeRequest";
    };

    std::shared_ptr<EndSessionResponseData> LastResponseData;
    std::shared_ptr<EndSessionBaseData> CurrentBaseData = std::make_shared<EndSessionBaseData>();

    void SetBaseData(const EndSessionBaseData& baseData);
    // Entry of the richer format: fetches what the card sets need and shows them.
    void ShowCardsModels(std::vector<CardsModel> cardsModels);
    void DownloadTextureIfNeeded(const std::string& url, bool isRequired);
    void DownloadAudioClipFromUrlIfNeeded(const std::string& url);
    bool TryGetAudioClipFromUrl(const std::string& url, std::shared_ptr<Engine::AudioClip>& clip) const;
    void CreateVideoPlayerForCardsModel(const CardsModel& model, const std::string& videoUrl, bool isMuteVideo);
    Engine::VideoPlayer* GetVideoPlayerForCardsModel(const CardsModel& model) const;
    void ClearCurrentlyUsedMemory();
    void UpdateRemoteTexturesGC();

    bool IsAudioClipInProgress(const std::string& url) const { return _audioClipUrlsInProgress.count(url) > 0; }
    const std::set<std::string>& LastRequiredTextures() const { return _lastRequiredTextures; }

    void OnCreated() override;
    void OnDestroyed() override;

    static void ResetForTests() { Instance = nullptr; }

private:
    void LoadBaseData();

    bool _isInstance = false;
    // Keyed by the card set's data record, which a model shares with its copies.
    std::map<const CardsDataBase*, Engine::Ref<Engine::VideoPlayer>> _videoPlayers;
    std::map<std::string, std::shared_ptr<Engine::AudioClip>> _audioClips;
    std::set<std::string> _audioClipUrlsInProgress;
    std::set<std::string> _lastRequiredTextures;
};

// The richer end-session JSON: server-made card sets with their own rotation.
class EndSessionParser {
public:
    static std::optional<std::vector<CardsModel>> Parse(const std::string& dataString);
    // Parses and shows the card sets on the end-of-play screen (its default card when none).
    static void ParseAndShow(const std::string& dataString);
    // Development runs log what a reply holds when this preference is 1.
    static constexpr const char* LOG_INFO_PREF = "LumoCore_Editor_Analytics_ShouldLogEndSessionInfo";
};

void RegisterEndSession();

}  // namespace LumoCore::EndSession
