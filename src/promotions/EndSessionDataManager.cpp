#include "promotions/EndSessionDataManager.h"

#include "core/Downloads.h"
#include "core/Loader.h"
#include "core/PersistentInstance.h"
#include "core/RemoteTexturesManager.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/video/VideoPlayer.h"
#include "promotions/EndSessionCards.h"
#include "promotions/EndSessionLayout.h"

namespace LumoCore::EndSession {

using Serializable::CrossPromotionData;

// ---------------------------------------------------------------- lifecycle

void EndSessionDataManager::OnCreated() {
    // A later copy stops here with _isInstance still false, so it loads nothing and its
    // destruction leaves Instance alone.
    if (!KeepFirstInstance(Instance, this)) return;
    _isInstance = true;
    LoadBaseData();
}

void EndSessionDataManager::OnDestroyed() {
    if (_isInstance && Instance == this) Instance = nullptr;
}

// Without a settings manager the build counts as 0, which is also the default of the stored
// number.
void EndSessionDataManager::LoadBaseData() {
    const int build = SettingsManager::instance ? SettingsManager::instance->MainSettings().bundleVersionCode : 0;
    // Texts of another build may name cards this build does not have.
    if (build != Engine::Prefs::GetInt(Keys::LAST_BUILD_NUMBER, 0)) {
        if (Engine::Prefs::HasKey(Keys::BASE_DATA)) Engine::Prefs::DeleteKey(Keys::BASE_DATA);
        Engine::Prefs::SetInt(Keys::LAST_BUILD_NUMBER, build);
    }
    std::shared_ptr<EndSessionBaseData> saved;
    if (Engine::Prefs::HasKey(Keys::BASE_DATA)) Utils::TryLoadSerializableClassFromPrefs(Keys::BASE_DATA, saved);
    // Falls back to an empty record, so callers get a usable object whose lookups return their
    // fallback text.
    CurrentBaseData = saved ? saved : std::make_shared<EndSessionBaseData>();
}

// Replaces the texts in memory and in the store; LoadBaseData reads the stored copy on the next
// run as long as the build number is unchanged.
void EndSessionDataManager::SetBaseData(const EndSessionBaseData& baseData) {
    CurrentBaseData = std::make_shared<EndSessionBaseData>(baseData);
    Engine::Prefs::SetString(Keys::BASE_DATA, Engine::Json::Serialize(baseData));
    Engine::Prefs::SetString(Keys::LAST_LANGUAGE_CODE_REQUEST, baseData.requestedLanguageCode);
    Utils::SystemLog("Downloaded new Snapshot BaseData json! snapshotVersion[" + std::to_string(baseData.snapshotVersion) +
                     "] dateModified[" + baseData.dateModified + "]");
}

// ---------------------------------------------------------------- the richer format

void EndSessionDataManager::ShowCardsModels(std::vector<CardsModel> cardsModels) {
    // Must come before the loop, which refills the texture names and clips that this empties.
    ClearCurrentlyUsedMemory();
    for (CardsModel& model : cardsModels) {
        // Skipping a set here skips its downloads only; Init below still receives the whole list.
        if (model.cardsModelType == CardsModelType::RateUs && !Utils::ShouldRateUsButtonBeVisible()) continue;
        CardsDataBase* data = model.data.get();
        if (auto* promotion = dynamic_cast<CrossPromotionData*>(data)) {
            if (promotion->games.empty()) continue;
            // Covers of all the set's games are named as required, though only those shown now are
            // downloaded, so covers the rotation reaches later are reported to the collector too.
            if (RemoteTexturesManager* cache = RemoteTexturesManager::Instance)
                for (const auto& game : promotion->games)
                    if (game.assets && !game.assets->snapshotCardCoverPhoto.empty())
                        _lastRequiredTextures.insert(cache->GetTextureNameForUrl(game.assets->snapshotCardCoverPhoto));
            // This call fixes the choice of games in the shared data record, so whoever asks the
            // same record later gets the games whose covers were requested here. On null the set's
            // sound is skipped as well.
            const auto* toShow = promotion->GetGamesToShow();
            if (!toShow) continue;
            for (const auto& game : *toShow)
                DownloadTextureIfNeeded(game.assets ? game.assets->snapshotCardCoverPhoto : std::string(), true);
        } else if (auto* simple = dynamic_cast<CardsDataSimpleBase*>(data)) {
            DownloadTextureIfNeeded(simple->imageUrl, true);
        } else {
            Utils::SystemLogError("Nothing can be done for cardsModelType[" + Engine::EnumToString(model.cardsModelType) +
                                  "] dataType[" + (data ? data->DataTypeName() : "null") + "]");
        }
        if (auto* simple = dynamic_cast<CardsDataSimpleBase*>(data); simple && Utils::AssertIsValidUrl(simple->audioUrl, false))
            DownloadAudioClipFromUrlIfNeeded(simple->audioUrl);
    }
    if (EndSessionLayout* layout = EndSessionLayout::Instance)
        if (EndSessionCardsController* controller = layout->CardsController()) controller->Init(cardsModels);
    // Comes last because it hands over the names gathered by the whole loop and then clears them.
    UpdateRemoteTexturesGC();
}

void EndSessionDataManager::DownloadTextureIfNeeded(const std::string& url, bool isRequired) {
    if (!Utils::AssertIsValidUrl(url, isRequired)) return;
    RemoteTexturesManager* cache = RemoteTexturesManager::Instance;
    if (!cache) return;
    const std::string name = cache->DownloadTextureIfNeeded(url, nullptr, true);
    // The picture may already be waiting from an earlier request; a card needs it now, so it moves
    // ahead.
    cache->PutOnTopOfTheDownloadRequestsQueueIfInQueue(name);
    // The names form a set, so a cover used by several games is reported once.
    _lastRequiredTextures.insert(name);
}

void EndSessionDataManager::UpdateRemoteTexturesGC() {
    RemoteTexturesGC::RemoteTexturesGCManager::SetRequeredTextues(
        TEXTURES_FEATURE_KEY, std::vector<std::string>(_lastRequiredTextures.begin(), _lastRequiredTextures.end()), true);
    // The next batch starts empty, which also means LastRequiredTextures() returns nothing once
    // ShowCardsModels has finished.
    _lastRequiredTextures.clear();
}

// A url is in one of three states: a stored clip or a running download ends the call here, while
// an unknown url or a stored null starts a download.
void EndSessionDataManager::DownloadAudioClipFromUrlIfNeeded(const std::string& url) {
    if (auto it = _audioClips.find(url); it != _audioClips.end() && it->second) return;
    if (_audioClipUrlsInProgress.count(url)) return;
    // Marked before the routine starts, so a second card with the same url does not start a second
    // download.
    _audioClipUrlsInProgress.insert(url);
    // The callbacks hold a Ref and test it because the download may finish after this component is
    // gone.
    Engine::Ref<EndSessionDataManager> self(this);
    StartRoutine(Downloads::DownloadAudioClip(
        url,
        [self, url](std::shared_ptr<Engine::AudioClip> clip, std::vector<uint8_t>) {
            if (!self) return;
            self->_audioClips[url] = std::move(clip);
            self->_audioClipUrlsInProgress.erase(url);
        },
        [self, url] {
            if (!self) return;
            // A stored null lets a later call try again.
            self->_audioClips[url] = nullptr;
            self->_audioClipUrlsInProgress.erase(url);
        }));
}

// clip is assigned in both cases, so on false it is null and does not keep the caller's old value.
bool EndSessionDataManager::TryGetAudioClipFromUrl(const std::string& url, std::shared_ptr<Engine::AudioClip>& clip) const {
    auto it = _audioClips.find(url);
    clip = it != _audioClips.end() ? it->second : nullptr;
    return clip != nullptr;
}

void EndSessionDataManager::CreateVideoPlayerForCardsModel(const CardsModel& model, const std::string& videoUrl,
                                                           bool isMuteVideo) {
    auto* player = gameObject()->AddComponent<Engine::VideoPlayer>();
    _videoPlayers[model.data.get()] = player;
    // Source, url and mute are all set before Prepare, which begins loading with them. Playback is
    // left to the caller because playOnAwake is off.
    player->playOnAwake = false;
    player->isLooping = true;
    player->source = Engine::VideoSource::Url;
    player->SetUrl(videoUrl);
    if (isMuteVideo) player->SetDirectAudioMute(0, true);
    player->Prepare();
}

Engine::VideoPlayer* EndSessionDataManager::GetVideoPlayerForCardsModel(const CardsModel& model) const {
    auto it = _videoPlayers.find(model.data.get());
    // An entry whose player has been destroyed elsewhere counts as missing.
    if (it == _videoPlayers.end() || !it->second) {
        Utils::SystemLogError("No VideoPlayer found for this cardsModel");
        return nullptr;
    }
    return it->second.Get();
}

// Urls in progress are left alone: those downloads keep running and each removes its own entry
// when it ends. Their clips are therefore stored even if they arrive after this call.
void EndSessionDataManager::ClearCurrentlyUsedMemory() {
    for (auto& [data, player] : _videoPlayers)
        if (Engine::VideoPlayer* p = player.Get()) Engine::Destroy(p);
    _videoPlayers.clear();
    _lastRequiredTextures.clear();
    _audioClips.clear();
}

// ---------------------------------------------------------------- parser

std::optional<std::vector<CardsModel>> EndSessionParser::Parse(const std::string& dataString) {
    // Returns nullopt when the text cannot be loaded as a reply, but an empty list when the reply
    // loads and holds no usable card. Bad items are logged and skipped one by one, so the others
    // still show.
    std::shared_ptr<EndSessionResponseData> parsed;
    if (!Utils::TryLoadSerializableClassFromString(dataString, parsed)) return std::nullopt;
    EndSessionDataManager* manager = EndSessionDataManager::Instance;
    // Texts without a modification date are not taken over, and the saved ones stay in use.
    if (manager && parsed->baseData && !parsed->baseData->dateModified.empty()) manager->SetBaseData(*parsed->baseData);
    if (manager) manager->LastResponseData = parsed;

    std::vector<CardsModel> models;
    for (const std::optional<CardsDataItem>& item : parsed->cards) {
        if (!item) {
            Utils::SystemLogError("cardDataItem is null!");
            continue;
        }
        std::optional<CardsModelType> type = CardsModelTypeFromName(item->type);
        if (!type) {
            Utils::SystemLogError("Bad CardType!");
            continue;
        }
        // Only this type yields a model. "RateUs" is a known name, yet it ends in the log line of
        // the other branch.
        if (*type == CardsModelType::CrossPromotion) {
            std::shared_ptr<CrossPromotionData> data;
            // The card's data is JSON text inside the JSON reply, hence the second parse. The
            // model then takes its id from the parsed record.
            if (Utils::TryLoadSerializableClassFromString(item->data, data)) models.emplace_back(*type, data);
        } else {
            Utils::SystemLogError("No case found for cardsModelType[" + Engine::EnumToString(*type) + "]");
        }
    }
    if (Utils::IsEditor && Engine::Prefs::GetInt(LOG_INFO_PREF, 0) == 1) {
        std::string ids = "Cards IDs: [";
        // The closing bracket comes with the last id, giving "[3, 7]"; an empty list never gets
        // there, so the next line adds "None]".
        for (size_t i = 0; i < models.size(); ++i) ids += std::to_string(models[i].id) + (i + 1 < models.size() ? ", " : "]");
        if (models.empty()) ids += "None]";
        std::string log = ids + " cardStayDuration[" + std::to_string(parsed->snapshotCardsInterval) + "]" +
                          "\n-----\n" + parsed->snapshotTopSectionTitleKey + "\n-----\n" + parsed->snapshotBottomSectionTitleKey;
        for (const CardsModel& m : models) {
            std::string json;
            // The cast gives Serialize the concrete type, so the games and rotation fields are
            // written and not just the base ones.
            if (auto* p = dynamic_cast<const CrossPromotionData*>(m.data.get())) json = Engine::Json::Serialize(*p, 2);
            log += "\n-----\n" + Engine::EnumToString(m.cardsModelType) + "\n" + json;
        }
        Utils::SystemLog(log);
    }
    return models;
}

void EndSessionParser::ParseAndShow(const std::string& dataString) {
    // Checked before parsing, so without a layout the reply is dropped whole and neither
    // LastResponseData nor the saved texts change.
    EndSessionLayout* layout = EndSessionLayout::Instance;
    if (!layout) {
        Utils::SystemLogError("EndSessionLayout.Instance == null");
        return;
    }
    std::optional<std::vector<CardsModel>> models = Parse(dataString);
    // An unreadable reply, one without usable cards and a missing manager all lead to the default
    // card.
    if (models && !models->empty() && EndSessionDataManager::Instance) {
        EndSessionDataManager::Instance->ShowCardsModels(std::move(*models));
        return;
    }
    if (EndSessionCardsController* controller = layout->CardsController()) controller->InitDefault();
}

// ---------------------------------------------------------------- registration

void RegisterEndSession() {
    // Creating this template runs OnCreated; the loader check below holds as soon as Instance is
    // set.
    Engine::Templates::Register(EndSessionDataManager::TEMPLATE_PATH,
                                [](Engine::GameObject& root) { root.AddComponent<EndSessionDataManager>(); });
    Loader::RegisterManager("EndSessionDataManager", [] { return EndSessionDataManager::Instance != nullptr; });
}

LUMO_TEST_RESET(Promotions, EndSessionDataManager::ResetForTests);

}  // namespace LumoCore::EndSession
