#include "online/analytics/AnalyticsManager.h"

#include "core/AndroidKeycainManager.h"
#include "core/AppLifecycleListener.h"
#include "core/GameModeFlags.h"
#include "core/Loader.h"
#include "core/PersistentInstance.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TestReset.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "online/LumoCloudManager.h"
#include "online/User.h"
#include "online/analytics/AnalyticsAliveTracker.h"
#include "online/analytics/AnalyticsIdleTracker.h"
#include "online/analytics/AnalyticsResponse.h"
#include "online/analytics/ChangeTrackingManager.h"
#include "online/analytics/EventDataFactory.h"
#include "presentation/gates/ParentalGateEvents.h"
#include "core/LibraryState.h"

namespace LumoCore::Analytics {

namespace {

using Json = Engine::Json::Value;

// The gates' reports become events while the manager runs.
class GateEventsToAnalytics final : public ParentalGateEvents {
public:
    void Report(Kind kind, ParentalGateType gateType) override {
        if (!AnalyticsManager::Instance) return;
        switch (kind) {
            case Kind::Opened: EventDataFactory::CreateParentalGateOpened(gateType); break;
            case Kind::Closed: EventDataFactory::CreateParentalGateClosed(gateType); break;
            case Kind::Failed: EventDataFactory::CreateParentalGateFailed(gateType); break;
            case Kind::Succeeded: EventDataFactory::CreateParentalGateSucceeded(gateType); break;
        }
    }
};

// The device part reads the keychain shared by the maker's apps: on Android it
// is usable only once its start-up import has finished.
bool IsKeychainReady() {
    if (!Utils::IsAndroid || Utils::IsEditor) return true;
    // With no AndroidKeycainManager yet this is false too, so the waiting routine goes on until
    // one exists and is ready.
    return AndroidKeycainManager::Instance && AndroidKeycainManager::Instance->IsReady();
}

}  // namespace

AnalyticsAliveTracker* AnalyticsManager::AliveTracker() const { return GetComponent<AnalyticsAliveTracker>(); }
AnalyticsIdleTracker* AnalyticsManager::IdleTracker() const { return GetComponent<AnalyticsIdleTracker>(); }

bool AnalyticsManager::ShouldLog() const {
    return Utils::IsEditor && Engine::Prefs::GetInt(EDITOR_LOG_ANALYTICS_EVENTS_KEY, 0) == 1;
}

void AnalyticsManager::OnCreated() {
    if (!KeepFirstInstance(Instance, this)) return;
    _isInstance = true;
    Engine::Ref<AnalyticsManager> self(this);
    _sceneLoadedToken = Engine::SceneManager::sceneLoaded.Add([self](Engine::Scene scene, Engine::LoadSceneMode mode) {
        if (self) self->OnSceneLoaded(scene.name(), mode);
    });
    _queueManager = std::make_shared<EventQueueManager>();
    _queueManager->Init();
    _lifecycle = AppLifecycleListener::Register(LifecycleRank::Analytics, *this);
    gameObject()->AddComponent<AnalyticsAliveTracker>();
    gameObject()->AddComponent<AnalyticsIdleTracker>();

    // The previous run kept beating after its last event: it ended without a pause.
    int64_t last = _queueManager->GetLastEventTimestamp();
    std::shared_ptr<GameTimestamp> beat = AliveTracker()->GetLastAliveSaveTime();
    if (last != 0 && beat && beat->timestamp != 0 && last < beat->timestamp) EventDataFactory::CreateAlive(beat->gameId, beat->timestamp);
    EventDataFactory::CreateGameStart();
    TrackChangesWhenKeychainReady();
}

void AnalyticsManager::TrackChangesWhenKeychainReady() {
    if (IsKeychainReady()) {
        ChangeTrackingManager::AddEventsIfNeeded();
        return;
    }
    if (_isChangeTrackingPending) return;  // a resume while still waiting: one check
    // Set before the routine starts, because the routine itself clears it.
    _isChangeTrackingPending = true;
    StartRoutine(ChangeTrackingAfterKeychain());
}

Engine::Routine AnalyticsManager::ChangeTrackingAfterKeychain() {
    co_await Engine::Wait::Until([] { return IsKeychainReady(); });
    _isChangeTrackingPending = false;
    ChangeTrackingManager::AddEventsIfNeeded();
}

void AnalyticsManager::OnStarted() {
    if (!_isInstance) return;
    StartRoutine(StartSequence());
}

Engine::Routine AnalyticsManager::StartSequence() {
    AliveTracker()->ResetTimer();
    IdleTracker()->ResetTimer();
    co_await Engine::Wait::Until([] { return LibraryState::Get().IsReady(); });
    co_await Engine::Wait::Until([] { return LumoCloud::User::CanUseCloud(); });
    SendNextEventBatch(false);
}

void AnalyticsManager::OnDestroyed() {
    if (!_isInstance || Instance != this) return;
    if (_sceneLoadedToken) Engine::SceneManager::sceneLoaded.Remove(_sceneLoadedToken);
    _sceneLoadedToken = 0;
    if (_queueManager) _queueManager->JoinWorkers();
    Instance = nullptr;
}

void AnalyticsManager::ResetForTests() {
    if (Instance && Instance->_queueManager) Instance->_queueManager->JoinWorkers();
    if (Instance) Instance->_lifecycle.Reset();
    Instance = nullptr;
}

// Missing settings count as analytics off. The result can change during a run: after a BAD_VERSION
// answer it stays false, which stops both queuing and sending.
bool AnalyticsManager::IsAnalyticsClientEnabled() const {
    bool useAnalytics = SettingsManager::instance && SettingsManager::instance->ExtraSettings().useAnalytics;
    return useAnalytics && !_isBadClientVersion;
}

int32_t AnalyticsManager::DrawEventId() { return _queueManager ? _queueManager->GetNextEventID() : 0; }

void AnalyticsManager::AddEventToBatch(const EventDataBase& eventData) {
    if (!IsAnalyticsClientEnabled() || !_queueManager) return;
    _queueManager->AddItemToQueue(eventData);
}

// After a failed upload the next batches hold one event, so a refused one can be told from the
// others; a success brings back 100. A pause asks for the full batch even while uploads fail.
int AnalyticsManager::GetNextBatchCount(bool isAboutToPauseGame) const {
    if (isAboutToPauseGame) return FULL_BATCH;
    return _failureCount == 0 ? FULL_BATCH : 1;
}

bool AnalyticsManager::CanCurrentSceneHaveCreative() const { return SceneNameExtensionMethods::CanHaveCreative(_currentScene); }

// ---------------------------------------------------------------- scenes

void AnalyticsManager::OnSceneLoaded(const std::string& sceneName, Engine::LoadSceneMode mode) {
    std::optional<SceneName> scene;
    if (sceneName == "Library") {
        std::string type = LibraryState::Get().CurrentTypeName();
        if (type != "Regular") Utils::SystemLogError("No case found for LibraryType[" + type + "]");
        scene = SceneName::Library;
    } else if (sceneName == "ForParents") {
        scene = SceneName::ForParents;
    } else if (sceneName == "CompanySplash") {
        _currentScene = SceneName::CompanySplash;
    } else if (SettingsManager::instance) {
        std::optional<SceneName> mapped = SettingsManager::instance->ExtraSettings().sceneMap.GetSceneName(sceneName);
        if (mapped == SceneName::CompanySplash)
            _currentScene = SceneName::CompanySplash;
        else
            scene = mapped;
    }
    if (scene) ChangeScene(*scene, sceneName);
    if (mode == Engine::LoadSceneMode::Single) SendNextEventBatch(false);
}

// Loading the scene that is already current adds no event and keeps _previousScene. With Library
// current, ForParents gives one event and leaves Library as the previous scene.
void AnalyticsManager::ChangeScene(SceneName scene, const std::string& gameSceneName) {
    if (scene == _currentScene) return;
    EventDataFactory::CreateSceneOpen(scene, gameSceneName);
    _previousScene = _currentScene;
    _currentScene = scene;
}

void AnalyticsManager::SendSceneOpenEventIfNeeded(const std::string& gameSceneName) {
    if (!SettingsManager::instance) return;
    std::optional<SceneName> mapped = SettingsManager::instance->ExtraSettings().sceneMap.GetSceneName(gameSceneName);
    if (!mapped) return;
    if (*mapped == SceneName::CompanySplash) {
        _currentScene = SceneName::CompanySplash;
        return;
    }
    ChangeScene(*mapped, gameSceneName);
}

// Makes no comparison with the current scene, unlike ChangeScene: repeating a scene records it
// again and leaves previous and current equal.
void AnalyticsManager::SendSceneOpenEvent(SceneName sceneName, const std::string& gameSceneName) {
    EventDataFactory::CreateSceneOpen(sceneName, gameSceneName);
    _previousScene = _currentScene;
    _currentScene = sceneName;
}

// ---------------------------------------------------------------- lifecycle

void AnalyticsManager::OnGamePause() {
    // Queued with a forced save of the last-event time, before the app may be suspended.
    EventDataFactory::CreateGamePause();
    SendNextEventBatch(true);
}

void AnalyticsManager::OnGameResume() {
    if (_queueManager) _queueManager->LoadEventFilesNames();
    EventDataFactory::CreateGameResume();
    TrackChangesWhenKeychainReady();
    // Time that passed during the pause must not open an idle period. One that was already open
    // ends here without an IdleEnded event.
    if (auto* idle = IdleTracker()) idle->ResetTimer();
    SendNextEventBatch(false);
}

void AnalyticsManager::DeleteAllData() {
    if (_queueManager) _queueManager->DeleteAllData();
    ChangeTrackingManager::DeleteAllData();
}

// ---------------------------------------------------------------- upload

void AnalyticsManager::SendNextEventBatch(bool isGameAboutToPause) {
    if (!IsAnalyticsClientEnabled()) return;
    if (!GameModeFlags::ShouldSendAnalyticsEvents()) return;
    if (!_queueManager || !_queueManager->HasItemsToSend()) return;
    if (!LumoCloud::User::CanUseCloud()) return;
    if (_isSending) return;
    // Set after the last check, so that no early return leaves it on. From here each way out of
    // SendBatch and OnBatchAnswer has to clear it, or no further batch would be sent.
    _isSending = true;
    if (auto* alive = AliveTracker()) alive->ResetTimer();
    // Taken before the load begins, so a pause during the load counts as well as one during the
    // upload.
    const int pauseCounter = AppLifecycleListener::ApplicationPauseCounter;
    const int count = GetNextBatchCount(isGameAboutToPause);
    Engine::Ref<AnalyticsManager> self(this);
    StartRoutine(_queueManager->LoadNextBatch(isGameAboutToPause, count, pauseCounter, [self, pauseCounter](QueueItems items) {
        if (self) self->SendBatch(std::move(items), pauseCounter);
    }));
}

void AnalyticsManager::SendBatch(QueueItems items, int pauseCounter) {
    if (!items || items->empty()) {
        _isSending = false;
        return;
    }
    LumoCloud::LumoCloudManager* cloud = LumoCloud::LumoCloudManager::Instance;
    if (!cloud) {
        Utils::SystemLogError("LumoCloudManager is null!");
        _isSending = false;
        return;
    }
    Json events = Json::array();
    for (const QueueItem& item : *items) events.push_back(item.CreateObject());
    Json clientEventData = Json::object();
    clientEventData["configGuid"] = _queueManager->GetConfigGuid();
    clientEventData["clientTimestamp"] = Utils::GetTimeNow();
    clientEventData["data"] = std::move(events);
    if (ShouldLog()) Utils::SystemLog("Analytics: SendOperation: batch[" + clientEventData.dump() + "]");
    Json fields = Json::object();
    fields["client_event_data"] = std::move(clientEventData);
    Engine::Ref<AnalyticsManager> self(this);
    // The callback keeps the sent items, so an accepted answer deletes exactly those and not
    // events queued since. The manager may be gone by then, hence the test of self.
    cloud->SendOperation(
        CLIENT_EVENT_OPERATION, std::move(fields),
        [self, items, pauseCounter](const std::string& text) {
            if (self) self->OnBatchAnswer(text, items, pauseCounter);
        },
        false);
}

// A changed pause counter drops the whole answer: nothing is deleted, no failure is counted and no
// creative is run, even if the server accepted the batch.
void AnalyticsManager::OnBatchAnswer(const std::string& text, QueueItems items, int pauseCounter) {
    if (AppLifecycleListener::ApplicationPauseCounter != pauseCounter) {
        Utils::SystemLog("Analytics(Stopping): SendOperation: ApplicationPause Count is different. stopping process.");
        _isSending = false;
        return;
    }
    AnalyticsResponse response(text);
    if (ShouldLog()) Utils::SystemLog("Analytics: SendOperation: answer[" + text + "]");
    if (response.isBadVersion) {
        // Analytics stays off for the rest of this run.
        _isBadClientVersion = true;
        if (auto* alive = AliveTracker()) alive->StopAllRoutines();
    }
    if (response.IsResultOk()) {
        _failureCount = 0;
        _refusedFileName.clear();
        _refusedCount = 0;
        // Deletion waits for an accepted answer, so events whose answer was lost remain for a
        // later batch.
        _queueManager->DeleteEventItems(*items);
        // The server may answer a batch with the creatives of the screen it opened.
        response.ExecuteCreativeIfAny();
    } else {
        ++_failureCount;
        NoteRefusal(response, *items);
    }
    _isSending = false;
}

// Counts by file name: a lost answer between two refusals leaves the count alone, another event's
// refusal starts again at 1, and a success clears it. The first and second refusal return early;
// the third sets the event aside. _failureCount stays above zero, so the next event also goes
// alone.
void AnalyticsManager::NoteRefusal(const AnalyticsResponse& response, const std::vector<QueueItem>& items) {
    // Lost answers are retried for ever; an event that the server read and keeps
    // refusing on its own would block every upload behind it, so it is set aside.
    if (items.size() != 1 || !response.IsParsedRefusal() || response.isBadVersion) return;
    const std::string& name = items.front().fileName;
    if (name == _refusedFileName) {
        ++_refusedCount;
    } else {
        _refusedFileName = name;
        _refusedCount = 1;
    }
    if (_refusedCount < MAX_REFUSALS_OF_ONE_EVENT) return;
    _queueManager->QuarantineItem(items.front());
    _refusedFileName.clear();
    _refusedCount = 0;
}

// ---------------------------------------------------------------- set-up

void RegisterAnalyticsManager() {
    Engine::Templates::Register(AnalyticsManager::TEMPLATE_PATH,
                                [](Engine::GameObject& root) { root.AddComponent<AnalyticsManager>(); });
    Loader::RegisterManager("AnalyticsManager", [] { return AnalyticsManager::Instance != nullptr; });
    static GateEventsToAnalytics gateEvents;
    ParentalGateEvents::Install(&gateEvents);
}

LUMO_TEST_RESET(Online, AnalyticsManager::ResetForTests);

}  // namespace LumoCore::Analytics
