/*
 * Decides which creatives of a scene appear, as widgets or as pop-ups that open by themselves, and
 * fetches what they need. Parsed models pass through ShowCreatives, which requests their pictures
 * and sound, then queues a pop-up or creates a widget. The head of the queue stays there while its
 * window is open; destroying that window removes it and opens the next. Each scene load clears all
 * of this, and the two counters _clearCount and _audioGeneration let late answers notice that they
 * belong to a cleared scene.
 */
#include "promotions/creative/CreativeManager.h"

#include <algorithm>
#include <cctype>
#include <typeinfo>

#include "android/Device.h"
#include "core/Downloads.h"
#include "core/Loader.h"
#include "core/PersistentInstance.h"
#include "core/RemoteTexturesManager.h"
#include "core/SettingsManager.h"
#include "core/TextUtils.h"
#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/Screen.h"
#include "engine/video/VideoPlayer.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryManager.h"
#include "online/analytics/AnalyticsManager.h"
#include "presentation/buttons/HomeLayout.h"
#include "presentation/buttons/SceneButtonsCanvasBase.h"
#include "presentation/localization/LocalizationInfo.h"
#include "presentation/windows/WindowManager.h"
#include "promotions/EndSessionLayout.h"
#include "promotions/creative/CreativeCTA.h"
#include "promotions/creative/CreativeLibraryGameBundleWindow.h"
#include "promotions/creative/CreativeLibraryGameWindow.h"
#include "promotions/creative/CreativeParser.h"
#include "presentation/windows/Window.h"
#include "promotions/creative/CreativeUtils.h"
#include "promotions/creative/CreativeView.h"
#include "promotions/creative/CreativeWidgetArea.h"
#include "promotions/creative/CreativeWidgetBase.h"
#include "promotions/creative/ICreativePopup.h"

namespace LumoCore::Creative {

using namespace Serializable;

// ---------------------------------------------------------------- lifecycle

void CreativeManager::OnCreated() {
    // A duplicate leaves before subscribing to anything. Its _isInstance stays false, so its own
    // destruction does not touch the first instance's subscriptions.
    if (!KeepFirstInstance(Instance, this)) return;
    _isInstance = true;
    _sceneLoadedToken = Engine::SceneManager::sceneLoaded.Add(
        [this](Engine::Scene scene, Engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
    _windowDestroyToken = Window::OnWindowDestroyEvent.Add([this](Window* window) { OnWindowDestroy(window); });
    _ctaToken = CreativeCTA::OnCTAExecutedAction.Add([this](CreativeCTA* cta) { OnCTAExecuted(cta); });

    // Base data kept by an older build is dropped.
    const int buildNumber = SettingsManager::instance ? SettingsManager::instance->MainSettings().bundleVersionCode : 0;
    // With 41 saved and 42 running, the base data is deleted and 42 is saved; on the next start
    // the numbers agree and the data stays. Without settings the number is 0, which equals the
    // default of a fresh install.
    if (buildNumber != Engine::Prefs::GetInt(Keys::LAST_BUILD_NUMBER, 0)) {
        if (Engine::Prefs::HasKey(Keys::BASE_DATA)) Engine::Prefs::DeleteKey(Keys::BASE_DATA);
        Engine::Prefs::SetInt(Keys::LAST_BUILD_NUMBER, buildNumber);
    }
    // Whether or not saved data can be loaded, CurrentBaseData is not null after this; the
    // fallback is a record of default values.
    std::shared_ptr<CreativeBaseData> saved;
    if (Engine::Prefs::HasKey(Keys::BASE_DATA) && Utils::TryLoadSerializableClassFromPrefs(Keys::BASE_DATA, saved))
        CurrentBaseData = saved;
    else
        CurrentBaseData = std::make_shared<CreativeBaseData>();
}

void CreativeManager::OnDestroyed() {
    if (!_isInstance) return;
    Engine::SceneManager::sceneLoaded.Remove(_sceneLoadedToken);
    Window::OnWindowDestroyEvent.Remove(_windowDestroyToken);
    CreativeCTA::OnCTAExecutedAction.Remove(_ctaToken);
    if (Instance == this) Instance = nullptr;
}

// Clears state held in statics, which would otherwise carry over from one test to the next.
void CreativeManager::ResetForTests() {
    Instance = nullptr;
    CreativeWidgetArea::Areas.clear();
    CreativeCTA::OnCTAExecutedAction.Clear();
}

void CreativeManager::OpenLibrarySceneAdditive() {
    Library::LibraryManager::OpenScene(Library::LibraryType::Regular, Engine::LoadSceneMode::Additive);
}

// The load mode is ignored, so a scene opened additively clears the creatives as well.
void CreativeManager::OnSceneLoaded(Engine::Scene, Engine::LoadSceneMode) { ClearCurrentCreatives(); }

// ---------------------------------------------------------------- base data and request values

void CreativeManager::SetBaseData(std::shared_ptr<CreativeBaseData> baseData) {
    // A response without base data keeps the one in use.
    if (!baseData) return;
    CurrentBaseData = std::move(baseData);
    Engine::Prefs::SetString(Keys::BASE_DATA, Engine::Json::Write(*CurrentBaseData).dump());
    // Kept apart from the base data, so it survives when OnCreated deletes that for a new build.
    Engine::Prefs::SetString(Keys::LAST_LANGUAGE_CODE_REQUEST, CurrentBaseData->requestedLanguageCode);
    Utils::SystemLog("Downloaded new creative BaseData json! creativeVersion[" + std::to_string(CurrentBaseData->creativeVersion) +
                     "] dateModified[" + CurrentBaseData->dateModified + "]");
}

Engine::Json::Value CreativeManager::GetLocalInfoForAnalytics() const {
    Engine::Json::Value info = Engine::Json::Value::object();
    // Stays an empty list when the library is not available, so the key is present either way.
    std::vector<int> installed;
    if (Library::LibraryDataManager::Instance) installed = Library::LibraryDataManager::Instance->GetInstalledGames();
    info["installed_games"] = installed;
    info["device_model"] = Android::Device::IsOpen() ? Android::Device::Profile().model : std::string();
    std::string languageCode, countryCode;
    LocalizationInfo::GetLanguageCodeAndCountryCode(languageCode, countryCode);
    info["language_code"] = languageCode;
    info["country_code"] = countryCode;
    info["screen_width"] = Engine::Screen::width();
    info["screen_height"] = Engine::Screen::height();
    const std::string lastRequested = Engine::Prefs::GetString(Keys::LAST_LANGUAGE_CODE_REQUEST, "");
    // Added only on a difference: with "en" requested last and "fr" current the value is "1".
    // Before the first request nothing is saved, and the key is left out.
    if (!lastRequested.empty() && lastRequested != languageCode) info["did_user_change_settings"] = "1";
    if (CurrentBaseData && !CurrentBaseData->dateModified.empty())
        info["base_data_date_modified"] = CurrentBaseData->dateModified;
    return info;
}

// ---------------------------------------------------------------- showing

void CreativeManager::DownloadPictures(const ModelPtr& model, bool& skip) {
    skip = false;
    CreativeDataBase* data = model->data.get();
    auto* rtm = RemoteTexturesManager::Instance;
    // Requests just the pictures the creative can use: the widget's only with a widget, the
    // pop-up's and both button pictures only with a pop-up.
    auto requireAll = [&](const std::string& widgetUrl, const std::string& popupUrl, const CreativeDataSimpleBase& d) {
        if (model->hasWidget) DownloadTextureIfNeeded(widgetUrl, *model, true);
        if (model->hasPopup) {
            DownloadTextureIfNeeded(popupUrl, *model, true);
            DownloadTextureIfNeeded(d.ctaButtonImageUrl, *model, true);
            DownloadTextureIfNeeded(d.closeButtonImageUrl, *model, true);
        }
    };
    if (auto* cross = dynamic_cast<CrossPromotionData*>(data)) {
        // The badge is requested as optional, unlike the main pictures.
        DownloadTextureIfNeeded(cross->badgeUrl, *model, false);
        if (cross->games.empty()) {
            skip = true;
            return;
        }
        // Names the pictures of all games, not just the chosen one, so that the texture cleanup
        // keeps those the rotation may show later. Only the chosen game's pictures are requested
        // for download.
        if (rtm)
            for (const auto& g : cross->games)
                for (const std::string* url : {&g.assets.widget, &g.assets.popup})
                    if (!url->empty()) _lastRequiredTextures.insert(rtm->GetTextureNameForUrl(*url));
        const CrossPromotionData::Game* game = cross->GetGameToShow();
        // Having games is not enough, as the choice may still come up empty; the creative is then
        // left out.
        if (!game) {
            skip = true;
            return;
        }
        requireAll(game->assets.widget, game->assets.popup, *cross);
    } else if (auto* bundle = dynamic_cast<BundleCrossPromotionData*>(data)) {
        if (bundle->bundles.empty()) {
            skip = true;
            return;
        }
        if (rtm)
            for (const auto& b : bundle->bundles)
                for (const std::string* url : {&b.assets.widget, &b.assets.popup})
                    if (!url->empty()) _lastRequiredTextures.insert(rtm->GetTextureNameForUrl(*url));
        const BundleCrossPromotionData::GameBundle* chosen = bundle->GetGameBundleToShow();
        if (!chosen) {
            skip = true;
            return;
        }
        requireAll(chosen->assets.widget, chosen->assets.popup, *bundle);
    } else if (auto* simple = dynamic_cast<CreativeDataSimpleBase*>(data)) {
        // This cast must come after the two above, because cross-promotions are
        // CreativeDataSimpleBase too and would otherwise lose their rotation handling.
        requireAll(simple->widgetFrameUrl, simple->popupFrameUrl, *simple);
    } else {
        Utils::SystemLogError("Nothing can be done for creativeType[" + Engine::EnumToString(model->creativeType) + "] dataType[" +
                              (data ? std::string(typeid(*data).name()) : std::string("null")) + "]");
    }
}

void CreativeManager::ShowCreatives(const Models& creativeModels) {
    // Taken once before the loop. Asked again for each creative, it would see the pop-up opened by
    // the first one and keep the later ones out of the queue.
    const bool wereThereAnyVisibleWindows = WindowManager::instance && WindowManager::instance->AreThereAnyVisibleWindows();
    for (const ModelPtr& model : creativeModels) {
        if (!model || !model->data) continue;
        if (model->creativeType == CreativeType::RateUs && !Utils::ShouldRateUsButtonBeVisible()) continue;
        bool skip = false;
        DownloadPictures(model, skip);
        if (skip) continue;
        if (auto* simple = dynamic_cast<CreativeDataSimpleBase*>(model->data.get()))
            if (!IsBlank(simple->audioUrl)) DownloadAudioClipFromUrlIfNeeded(simple->audioUrl);
        // Recorded before any widget or pop-up is created, so FindModel can already find the model
        // while its view is being built.
        _shownModels.push_back(model);

        // With a window on screen nothing opens by itself; the creative still shows its widget.
        const bool autoPop =
            !wereThereAnyVisibleWindows && model->data->ShouldShowAutoPopNow() && _autoPopsCounter < MaxAutoPopsAmount;
        // The counter holds opened pop-ups, not queued ones. With a limit of 2 and three due
        // creatives, the first opens and makes it 1, so the other two are queued as well; closing
        // the first opens the second, and at 2 the third is no longer opened.
        if (autoPop) {
            const bool wasEmpty = _currentAutoPopsQueue.empty();
            _currentAutoPopsQueue.push_back(model);
            // Only the creative that finds the queue empty opens at once. The others wait until
            // OnWindowDestroy removes the head.
            if (wasEmpty && !ShowAutoPop(model)) {
                _currentAutoPopsQueue.erase(_currentAutoPopsQueue.begin());
                AdvanceQueue();
            }
        } else if (model->hasWidget) {
            if (CreativeWidgetArea* area = CreativeWidgetArea::Find(model->WidgetAreaKey)) area->CreateWidget(model);
        }

        if (model->hasWidget) {
            // The home buttons make room only for the first slot of a corner, and only if the
            // scene really has an area there.
            const bool bottomLeft = model->WidgetAreaKey == WidgetAreaKeyType{CreativeWidgetAreaType::BottomLeft, 1} &&
                                    CreativeWidgetArea::Find(model->WidgetAreaKey);
            const bool bottomRight = model->WidgetAreaKey == WidgetAreaKeyType{CreativeWidgetAreaType::BottomRight, 1} &&
                                     CreativeWidgetArea::Find(model->WidgetAreaKey);
            if (HomeLayout* home = HomeLayout::Instance()) {
                if (bottomLeft) home->ClearBottomLeft();
                if (bottomRight) home->ClearBottomRight();
            } else if (auto* endSession = EndSession::EndSessionLayout::Instance; bottomLeft && endSession) {
                // Reached only without a home layout. The new kind of end-session canvas keeps its
                // bottom left corner as it is.
                EndSession::EndSessionCanvas* canvas = endSession->MyEndSessionCanvas();
                if (canvas && !canvas->UsesNewEndSession()) endSession->ClearBottomLeft();
            }
        }
    }
    // Both calls need the finished loop: the texture names have been gathered from every model,
    // and the widgets stand in their first places.
    UpdateRemoteTexturesGC();
    FixWidgetsAreasIfNeeded();
}

void CreativeManager::ShowCreativesFromServer(const std::string& creativeData) {
    auto models = CreativeParser::Parse(creativeData);
    if (!models || models->empty()) return;
    // Remembers which scene the answer is for. If this is 3 and a scene load raises _clearCount to
    // 4 during the wait, the callback shows nothing.
    const uint64_t showing = _clearCount;
    Engine::Ref<CreativeManager> self(this);
    auto show = [self, showing, models = std::move(*models)] {
        if (self && self->_clearCount == showing) self->ShowCreatives(models);
    };
    // Waiting only makes sense where a home layout exists; other scenes show their creatives
    // straight away.
    if (!HomeLayout::Instance() || SceneButtonsCanvasBase::IsReady()) {
        show();
        return;
    }
    // The same callback serves both outcomes, so creatives appear even if the buttons are not
    // ready when the waiting time runs out.
    Utils::ExecuteOnCondition(
        this, [] { return SceneButtonsCanvasBase::IsReady(); }, show, 0.1f, SCENE_READY_MAX_WAIT, show);
}

bool CreativeManager::ShowAutoPop(const ModelPtr& model) {
    if (!model || !model->data) return false;
    // Counted before opening and taken back on both failing paths below, so the limit covers only
    // pop-ups that opened.
    _autoPopsCounter += 1;
    bool opened = false;
    bool widgetCreated = false;
    CreativeDataBase* data = model->data.get();
    // The flag lets several paths ask for the widget without creating it twice: the library pages
    // place it before their window opens, and a failed opening asks again.
    auto createWidget = [&] {
        if (!model->hasWidget || widgetCreated) return;
        widgetCreated = true;
        if (CreativeWidgetArea* area = CreativeWidgetArea::Find(model->WidgetAreaKey)) area->CreateWidget(model);
    };
    if (dynamic_cast<LibrarySceneData*>(data)) {
        OpenLibrarySceneAdditive();
        opened = true;
    } else if (auto* cross = dynamic_cast<CrossPromotionData*>(data); cross && cross->GetCTAType() == CTAType::LibraryGamePage) {
        createWidget();
        const CrossPromotionData::Game* game = cross->GetGameToShow();
        const int gameId = game ? game->gameId : 0;
        // Set before the window is created, so that events sent from the page find the id in
        // place.
        model->creativeCTA->ExtraParamsForTracking = {gameId};
        opened = CreativeLibraryGameWindow::Create(gameId, model) != nullptr;
    } else if (auto* bundle = dynamic_cast<BundleCrossPromotionData*>(data);
               bundle && bundle->GetCTAType() == CTAType::LibraryGamePage) {
        createWidget();
        const BundleCrossPromotionData::GameBundle* chosen = bundle->GetGameBundleToShow();
        // The widget was already created above, so this path only has to take the count back.
        if (!chosen || chosen->bundleId == 0) {
            Utils::SystemLogError("gameBundleId == 0");
            _autoPopsCounter -= 1;
            return false;
        }
        model->creativeCTA->ExtraParamsForTracking = {chosen->bundleId};
        opened = CreativeLibraryGameBundleWindow::Create(chosen->bundleId, model) != nullptr;
    } else {
        // Every other kind, including a cross-promotion whose call to action is not a library
        // page, uses the general creative pop-up.
        opened = CreativeUtils::OpenPopup(model) != nullptr;
    }
    if (!opened) {
        // Nothing popped up: it does not count, and its widget shows instead.
        _autoPopsCounter -= 1;
        createWidget();
        return false;
    }
    // Called only for a real opening, so a failed attempt does not change when the creative may
    // next open by itself.
    data->OnShowAutoPop();
    return true;
}

void CreativeManager::AdvanceQueue() {
    // A head that opens nothing is dropped, so the next due creative can open.
    while (!_currentAutoPopsQueue.empty() && _autoPopsCounter < MaxAutoPopsAmount) {
        // Stops at the first one that opens and leaves it at the head, where OnWindowDestroy looks
        // for it later.
        if (ShowAutoPop(_currentAutoPopsQueue.front())) return;
        _currentAutoPopsQueue.erase(_currentAutoPopsQueue.begin());
    }
}

void CreativeManager::OnWindowDestroy(Window* window) {
    // The event comes for windows of all kinds; those that are not creative pop-ups do not concern
    // the queue.
    auto* popup = dynamic_cast<ICreativePopup*>(window);
    if (!popup) return;
    ModelPtr model = popup->MyCreativeModel();
    auto it = std::find(_currentAutoPopsQueue.begin(), _currentAutoPopsQueue.end(), model);
    // A pop-up that is not in the queue, such as one the player opened from a widget, must not
    // make the next one appear when it closes.
    if (!model || it == _currentAutoPopsQueue.end()) return;
    _currentAutoPopsQueue.erase(it);
    AdvanceQueue();
}

// Once a call to action has been carried out, no waiting pop-up should follow. The window still
// open then finds no entry when it is destroyed, so nothing advances.
void CreativeManager::OnCTAExecuted(CreativeCTA*) { _currentAutoPopsQueue.clear(); }

void CreativeManager::ClearCurrentCreatives() {
    // Works on a copy, because a destroyed view reports to OnCreativeViewDestroy, which erases
    // from _creativeViews.
    std::vector<Engine::Ref<CreativeView>> views = _creativeViews;
    for (auto& ref : views) {
        CreativeView* view = ref.Get();
        if (!view) continue;
        if (view->MyModel()) {
            // Marked first, so that whoever still holds the model can see that its scene is over.
            view->MyModel()->isRelevant = false;
            Engine::Destroy(view->gameObject());
        }
    }
    // A second pass for views still reachable: their enclosing window goes too, or an empty frame
    // would remain on screen. Views already gone give null and are passed over.
    for (auto& ref : views) {
        CreativeView* view = ref.Get();
        if (!view) continue;
        if (Window* window = view->GetComponentInParent<Window>(true)) Engine::Destroy(window->gameObject());
    }
    _creativeViews.clear();
    for (auto& [model, player] : _videoPlayers)
        if (player) Engine::Destroy(player->gameObject());
    _videoPlayers.clear();
    _currentAutoPopsQueue.clear();
    _autoPopsCounter = 0;
    _audioClips.clear();
    _audioClipUrlsInProgress.clear();
    // Downloads still running carry the old number and are ignored on return. Otherwise they could
    // put clips into the cleared map or remove the mark of a new download of the same address.
    ++_audioGeneration;
    _shownModels.clear();
    ++_clearCount;
}

// Turns a plain pointer into the shared one that owns the model. The argument is only compared,
// never dereferenced. Views are searched second, for models that were not recorded by
// ShowCreatives.
CreativeManager::ModelPtr CreativeManager::FindModel(const CreativeModel* model) const {
    for (const auto& m : _shownModels)
        if (m.get() == model) return m;
    for (const auto& ref : _creativeViews)
        if (ref && ref->MyModel().get() == model) return ref->MyModel();
    return nullptr;
}

void CreativeManager::FixWidgetsAreasIfNeeded() {
    bool bottomLeftTaken = false, bottomRightTaken = false;
    if (SceneButtonsCanvasBase* canvas = SceneButtonsCanvasBase::Current()) {
        for (Engine::Transform* child : canvas->transform()->children()) {
            if (child->gameObject()->GetComponent<CreativeWidgetArea>()) continue;
            // The signs of the local position give the corner: a child at (-300, -200) takes the
            // bottom left, one at (300, -200) the bottom right, and one at (0, -200) neither.
            // Widget areas themselves are skipped above, or each would block its own corner.
            const Engine::Vector3 p = child->localPosition();
            if (p.x < 0 && p.y < 0) bottomLeftTaken = true;
            if (p.x > 0 && p.y < 0) bottomRightTaken = true;
        }
    }
    for (auto type : {CreativeWidgetAreaType::BottomLeft, CreativeWidgetAreaType::TopLeft, CreativeWidgetAreaType::TopRight,
                      CreativeWidgetAreaType::BottomRight}) {
        if ((type == CreativeWidgetAreaType::BottomLeft && bottomLeftTaken) ||
            (type == CreativeWidgetAreaType::BottomRight && bottomRightTaken))
            continue;
        CreativeWidgetArea* first = CreativeWidgetArea::Find({type, 1});
        CreativeWidgetArea* second = CreativeWidgetArea::Find({type, 2});
        // Moves a widget up from slot 2 when slot 1 of the same corner is empty, so no gap is
        // left. Corners taken by a scene button are left alone.
        if (first && !first->HasWidget() && second && second->HasWidget()) first->SetExistingWidget(second->PopWidget());
    }
}

void CreativeManager::UpdateRemoteTexturesGC() {
    auto* analytics = Analytics::AnalyticsManager::Instance;
    const Analytics::SceneName scene = analytics ? analytics->CurrentSceneName() : Analytics::SceneName::None;
    std::vector<std::string> names(_lastRequiredTextures.begin(), _lastRequiredTextures.end());
    // The scene name is part of the key, so each scene's list of textures is registered separately
    // from those of other scenes.
    RemoteTexturesGC::RemoteTexturesGCManager::SetRequeredTextues(TEXTURES_FEATURE_KEY_PREFIX + Engine::EnumToString(scene), names,
                                                                 true);
    // Emptied after handing over, so the next group of creatives starts its own list.
    _lastRequiredTextures.clear();
}

void CreativeManager::OnCreativeViewCreated(CreativeView* view) {
    if (view) _creativeViews.emplace_back(view);
}

void CreativeManager::OnCreativeViewDestroy(CreativeView* view) {
    // Also drops references whose view has already gone, which keeps the list from filling with
    // dead entries.
    std::erase_if(_creativeViews, [view](const Engine::Ref<CreativeView>& r) { return !r || r.Get() == view; });
}

// ---------------------------------------------------------------- downloads

void CreativeManager::DownloadTextureIfNeeded(const std::string& url, CreativeModel& model, bool isRequired) {
    // An unusable address ends here, with isRequired passed on so the check knows whether the
    // picture was optional.
    if (!Utils::AssertIsValidUrl(url, isRequired)) return;
    auto* rtm = RemoteTexturesManager::Instance;
    if (!rtm) return;
    const std::string name = rtm->DownloadTextureIfNeeded(url, nullptr, true);
    // The picture is about to be shown, so it overtakes downloads that were queued earlier.
    rtm->PutOnTopOfTheDownloadRequestsQueueIfInQueue(name);
    _lastRequiredTextures.insert(name);
    std::shared_ptr<RemoteTexturesManager::TextureDownloadRequest> request;
    // Only downloads still running are attached to the model; a texture that is already there adds
    // no request to wait for.
    if (rtm->TryGetTextureDownloadRequestnProgress(name, request) && request) model.textureRequests.push_back(request);
}

void CreativeManager::DownloadAudioClipFromUrlIfNeeded(const std::string& url) {
    auto it = _audioClips.find(url);
    // A clip that is loaded or on its way is not requested again. A null entry marks a failed
    // download and does not stop a new attempt.
    if ((it != _audioClips.end() && it->second) || _audioClipUrlsInProgress.count(url)) return;
    _audioClipUrlsInProgress.insert(url);
    Engine::Ref<CreativeManager> self(this);
    const uint64_t generation = _audioGeneration;
    StartRoutine(Downloads::DownloadAudioClip(
        url,
        [self, url, generation](std::shared_ptr<Engine::AudioClip> clip, std::vector<uint8_t>) {
            if (!self || self->_audioGeneration != generation) return;
            self->_audioClipUrlsInProgress.erase(url);
            self->_audioClips[url] = std::move(clip);
        },
        [self, url, generation] {
            if (!self || self->_audioGeneration != generation) return;
            self->_audioClipUrlsInProgress.erase(url);
            // The null entry records that the attempt is over, which TryGetAudioClipFromUrl
            // reports differently from a download that is still running.
            self->_audioClips[url] = nullptr;
        }));
}

// The result says whether an answer exists, not whether there is sound: true with a null clip
// means the download failed, false means it was not requested or has not finished.
bool CreativeManager::TryGetAudioClipFromUrl(const std::string& url, std::shared_ptr<Engine::AudioClip>& clip) const {
    auto it = _audioClips.find(url);
    if (it == _audioClips.end()) {
        clip = nullptr;
        return false;
    }
    clip = it->second;
    return true;
}

void CreativeManager::CreateVideoPlayerForCreativeModel(const ModelPtr& model, const std::string& videoUrl, bool isMuteVideo) {
    if (!model) return;
    Engine::GameObject* go = Engine::GameObject::Create("CreativeVideoPlayer", transform());
    auto* player = go->AddComponent<Engine::VideoPlayer>();
    player->isLooping = true;
    // The player does not start by itself. Prepare below only gets the video ready, and whoever
    // fetches the player starts it.
    player->playOnAwake = false;
    player->SetUrl(videoUrl);
    if (isMuteVideo) player->SetDirectAudioMute(0, true);
    player->Prepare();
    // The key is the model's bare address, which does not keep the model alive;
    // ClearCurrentCreatives destroys the players and empties the map with the scene.
    _videoPlayers[model.get()] = Engine::Ref<Engine::VideoPlayer>(player);
}

Engine::VideoPlayer* CreativeManager::GetVideoPlayerForCreativeModel(const ModelPtr& model) const {
    auto it = _videoPlayers.find(model.get());
    // An entry can outlive its player, so a Ref to a destroyed player counts as not found.
    if (it == _videoPlayers.end() || !it->second) {
        Utils::SystemLogError("No VideoPlayer found for this CreativeModel");
        return nullptr;
    }
    return it->second.Get();
}

LUMO_TEST_RESET(Promotions, CreativeManager::ResetForTests);

}  // namespace LumoCore::Creative
