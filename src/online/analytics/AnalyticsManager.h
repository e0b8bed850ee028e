#pragma once
// The persistent owner of the analytics queue: follows which screen the player
// is on, adds the lifecycle events (start, pause, resume, heartbeat, idle,
// device and install changes) and uploads the queued events in batches with
// "clientEvent".
#include <functional>
#include <memory>
#include <string>

#include "core/LifecycleParticipant.h"
#include "core/SceneMap.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "online/analytics/EventData.h"
#include "online/analytics/EventQueueManager.h"

namespace LumoCore::Analytics {

class AnalyticsAliveTracker;
class AnalyticsIdleTracker;
class AnalyticsResponse;

class AnalyticsManager : public Engine::Component, public LifecycleParticipant {
public:
    static inline AnalyticsManager* Instance = nullptr;
    static constexpr const char* TEMPLATE_PATH = "LumoCore/Managers/AnalyticsManager";
    static constexpr const char* EDITOR_LOG_ANALYTICS_EVENTS_KEY = "LumoCore_Editor_LogAnalyticsEvents";
    static constexpr const char* CLIENT_EVENT_OPERATION = "clientEvent";
    static constexpr int FULL_BATCH = 100;
    // An event the server refused this many times in a row, alone in its batch, is set aside.
    static constexpr int MAX_REFUSALS_OF_ONE_EVENT = 3;

    SceneName CurrentSceneName() const { return _currentScene; }
    SceneName PreviousSceneName() const { return _previousScene; }
    EventQueueManager& QueueManager() { return *_queueManager; }
    bool IsBadClientVersion() const { return _isBadClientVersion; }
    bool IsSending() const { return _isSending; }
    int FailureCount() const { return _failureCount; }
    AnalyticsAliveTracker* AliveTracker() const;
    AnalyticsIdleTracker* IdleTracker() const;

    // Queues the event when analytics is on, else drops it.
    void AddEventToBatch(const EventDataBase& eventData);
    // The queue's next event id (drawn even when analytics is off: the counter moves on either way).
    int32_t DrawEventId();
    bool IsAnalyticsClientEnabled() const;
    void SendNextEventBatch(bool isGameAboutToPause);
    int GetNextBatchCount(bool isAboutToPauseGame) const;
    void SendSceneOpenEventIfNeeded(const std::string& gameSceneName);
    void SendSceneOpenEvent(SceneName sceneName, const std::string& gameSceneName);
    bool CanCurrentSceneHaveCreative() const;
    void OnGamePause() override;
    void OnGameResume() override;
    void DeleteAllData();

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(AnalyticsManager)

    // Tests: forget the instance.
    static void ResetForTests();

private:
    Engine::Routine StartSequence();
    void TrackChangesWhenKeychainReady();
    Engine::Routine ChangeTrackingAfterKeychain();
    void OnSceneLoaded(const std::string& sceneName, Engine::LoadSceneMode mode);
    void ChangeScene(SceneName scene, const std::string& gameSceneName);
    void SendBatch(QueueItems items, int pauseCounter);
    void OnBatchAnswer(const std::string& text, QueueItems items, int pauseCounter);
    void NoteRefusal(const AnalyticsResponse& response, const std::vector<QueueItem>& items);
    bool ShouldLog() const;

    std::shared_ptr<EventQueueManager> _queueManager;
    SceneName _currentScene = SceneName::None;
    SceneName _previousScene = SceneName::None;
    bool _isSending = false;
    int _failureCount = 0;
    bool _isBadClientVersion = false;
    bool _isInstance = false;
    LifecycleRegistration _lifecycle;
    bool _isChangeTrackingPending = false;
    // Refusals in a row of the one event sent alone while uploads fail.
    std::string _refusedFileName;
    int _refusedCount = 0;
    Engine::EventToken _sceneLoadedToken = 0;
};

void RegisterAnalyticsManager();

}  // namespace LumoCore::Analytics
