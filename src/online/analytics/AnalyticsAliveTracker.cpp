#include "online/analytics/AnalyticsAliveTracker.h"

#include "core/FileManager.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/Files.h"
#include "online/analytics/AnalyticsManager.h"

namespace LumoCore::Analytics {

std::string AnalyticsAliveTracker::FileName() { return Utils::GetKeyForEnvironment(KEY); }

void AnalyticsAliveTracker::ResetTimer() {
    AnalyticsManager* manager = AnalyticsManager::Instance;
    if (!manager || !manager->IsAnalyticsClientEnabled()) return;
    // The old loop is stopped first, so two heartbeats never run side by side.
    if (_routine.IsRunning()) StopRoutine(_routine);
    _routine = StartRoutine(Heartbeat());
}

Engine::Routine AnalyticsAliveTracker::Heartbeat() {
    while (true) {
        // Wall time, not game time: a heartbeat says the app was still running.
        co_await Engine::Wait::SecondsRealtime(HEARTBEAT_SECONDS);
        SaveAlive();
    }
}

void AnalyticsAliveTracker::SaveAlive() {
    AnalyticsManager* manager = AnalyticsManager::Instance;
    if (!manager || !FileManager::instance) return;
    GameTimestamp beat;
    beat.gameId = SettingsManager::instance ? SettingsManager::instance->MainSettings().gameId : 0;
    beat.timestamp = Utils::GetTimeNow();
    std::string json = Engine::Json::ToJson(beat).dump();
    if (Utils::IsEditor && Engine::Prefs::GetInt(AnalyticsManager::EDITOR_LOG_ANALYTICS_EVENTS_KEY, 0) == 1)
        Utils::SystemLog("Analytics: Adding alive tracking data[" + json + "]");
    const std::string path = Utils::IsAndroid ? FileManager::instance->GetTextFilePath(FileName())
                                              : FileManager::instance->GetSharedTextFilePath(FileName());
    // The worker takes copies and a share of the Writer instead of this, so it can finish after
    // the component is destroyed.
    manager->QueueManager().StartWorker([path, json, writer = _writer, time = beat.timestamp] {
        std::lock_guard lock(writer->mutex);
        // If the beat of 1180 is written before that of 1000, the older one is dropped here; a
        // second beat with the same time is dropped too.
        if (time <= writer->lastWritten) return;
        std::string error;
        if (Engine::Files::WriteAtomic(path, json, &error))
            writer->lastWritten = time;
        else
            Utils::SystemLogError("SaveTextFile: Failed! path[" + path + "] Exception[" + error + "]");
    });
}

std::shared_ptr<GameTimestamp> AnalyticsAliveTracker::GetLastAliveSaveTime() const {
    if (!FileManager::instance) return nullptr;
    std::string text;
    // The choice of folder and the file name must match those in SaveAlive, or the saved beat is
    // not found.
    bool loaded = Utils::IsAndroid ? FileManager::instance->TryLoadTextFile(FileName(), text)
                                   : FileManager::instance->TryLoadSharedTextFile(FileName(), text);
    if (!loaded) return nullptr;
    std::shared_ptr<GameTimestamp> beat;
    if (!Utils::TryLoadSerializableClassFromString(text, beat)) return nullptr;
    return beat;
}

}  // namespace LumoCore::Analytics
