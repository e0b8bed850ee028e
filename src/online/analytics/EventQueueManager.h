#pragma once
// Keeps analytics events until the server has accepted them: one small JSON
// file per event, written at once so events survive the app being killed,
// plus the events of this session in memory. Hands out batches of the oldest
// events and deletes a batch's files once it was accepted.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/util/JsonFwd.h"
#include "engine/util/RecordFields.h"
#include "online/analytics/EventData.h"

namespace LumoCore::Analytics {

struct QueueGlobalState {
    std::string configGuid;
    LUMO_RECORD_FIELDS(configGuid)
};

struct QueueGameState {
    int32_t nextEventId = 1;
    LUMO_RECORD_FIELDS(nextEventId)
};

struct QueueItem {
    std::string fileName;
    std::string dataString;
    // The event object for sending; an empty object (logged) when the text is not one.
    Engine::Json::Value CreateObject() const;
};

using QueueItems = std::shared_ptr<std::vector<QueueItem>>;

class EventQueueManager {
public:
    struct Keys {
        static constexpr const char* VERSION = "1";
        static constexpr const char* BASE_DIRECTORY = "LumoCore_Analytics_1/";
        static constexpr const char* GLOBAL_STATE = "LumoCore_Analytics_1/State_Global";
        static constexpr const char* GAME_STATE_PREFIX = "LumoCore_Analytics_1/State_Game_";
        static constexpr const char* LAST_EVENT_TIME = "LumoCore_Analytics_1/LastEventTime";
    };
    static constexpr size_t MAX_LISTED_FILES = 10000;
    // An event file larger than this is not an event of ours: it is quarantined unread.
    static constexpr size_t MAX_ITEM_FILE_BYTES = 256u << 10;
    // Ids are reserved this many at a time: the stored counter is always above every
    // id handed out, without a state write per event.
    static constexpr int32_t RESERVED_IDS = 100;
    static constexpr const char* QUARANTINE_FOLDER = "Quarantine/";
    static constexpr const char* EDITOR_LOG_KEY = "LumoCore_Editor_LogAnalyticsEvents";

    // `storeFolder`: the file store folder the queue lives in (private on
    // Android, shared elsewhere); `gameId`: this game's id.
    EventQueueManager();
    ~EventQueueManager();
    EventQueueManager(const EventQueueManager&) = delete;
    EventQueueManager& operator=(const EventQueueManager&) = delete;

    // Chooses the folders (from the file store, unless SetStoreFolder named one), loads the state, lists the files.
    void Init();
    void SetStoreFolder(std::string folder) { _storeFolder = std::move(folder); }
    void SetGameId(int32_t gameId) { _gameId = gameId; }

    void AddItemToQueue(const EventDataBase& eventData);
    int32_t GetNextEventID();
    std::string GetConfigGuid();
    int64_t GetLastEventTimestamp();
    bool HasItemsToSend() const { return !_fileNames.empty() || !_memoryItems.empty(); }
    void LoadEventFilesNames();
    // Delivers a batch (null when dropped across a pause, else possibly empty) to `useItems`.
    Engine::Routine LoadNextBatch(bool shouldLoadEventsOnMainThread, int maxEvents, int applicationPauseCount,
                                  std::function<void(QueueItems)> useItems);
    void DeleteEventItems(const std::vector<QueueItem>& items);
    // Moves one event out of the queue into the quarantine folder (kept, never sent).
    void QuarantineItem(const QueueItem& item);
    void DeleteAllData();

    // Waits until the file worker has done everything posted so far.
    void JoinWorkers();
    // Runs `work` on the queue's one file worker, after everything posted before it.
    void StartWorker(std::function<void()> work);

    const std::string& BaseFolder() const { return _baseFolder; }
    const std::string& ItemsFolder() const { return _itemsFolder; }
    const std::vector<std::string>& ListedFileNames() const { return _fileNames; }
    const std::vector<QueueItem>& MemoryItems() const { return _memoryItems; }
    // The id counter as last stored: every id below it is safe to send and forget.
    int32_t StoredNextEventId() const { return _storedNextEventId; }
    // Makes queue files durable (fsync) on write; only benchmarks turn it off.
    void SetDurableWrites(bool durable) { _durable = durable; }

    // Numeric key of a file name: the number after the last '_', 0 when there is none.
    static int64_t FileNameKey(const std::string& name);

private:
    struct ReadJob;
    bool WriteFile(const std::string& path, const std::string& text, std::string* error) const;
    void LoadState();
    void LoadGlobalState();
    void LoadGameState();
    void SaveGlobalState();
    bool SaveGameState();
    bool StoreIdCounter(int32_t nextEventId);
    void HoldUnstoredIds(std::vector<QueueItem>& items);
    void AdoptOldItemsFolders();
    void UpdateLastEventTime(int64_t time, bool forced);
    void SaveLastEventTime(int64_t time);
    std::vector<std::string> ListFolder(const std::string& folder, bool& ok) const;
    static void ReadFiles(ReadJob* job);
    bool ShouldLog() const;

    std::string _storeFolder;
    int32_t _gameId = 0;
    bool _durable = true;
    std::shared_ptr<QueueGlobalState> _globalState;
    std::shared_ptr<QueueGameState> _gameState;
    std::string _baseFolder;
    std::string _itemsFolder;
    int32_t _storedNextEventId = 1;
    int64_t _lastSavedEventTime = 0;
    std::vector<std::string> _fileNames;
    std::vector<QueueItem> _memoryItems;
    // Names a deleter is still removing: a listing must not bring them back.
    std::shared_ptr<std::mutex> _deletingMutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::set<std::string>> _deleting = std::make_shared<std::set<std::string>>();
    // The one writer of the last-event file: keeps the largest time written.
    std::mutex _lastTimeMutex;
    int64_t _lastWrittenEventTime = 0;

    class FileWorker;
    std::unique_ptr<FileWorker> _worker;
};

}  // namespace LumoCore::Analytics
