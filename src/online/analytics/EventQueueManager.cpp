#include "online/analytics/EventQueueManager.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <thread>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "core/AppLifecycleListener.h"
#include "core/FileManager.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/Crypto.h"
#include "engine/util/Files.h"

namespace fs = std::filesystem;

namespace LumoCore::Analytics {

namespace {

using Json = Engine::Json::Value;

// Accepts 36 characters with dashes at 8, 13, 18 and 23 and hex digits of either case elsewhere.
// The text becomes a folder name under Items, so a damaged state file must not bring in slashes or
// dots.
bool IsGuidText(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

int32_t AddClamped(int32_t a, int32_t b) { return a > INT32_MAX - b ? INT32_MAX : a + b; }

}  // namespace

// Everything one batch read needs, so the reader never touches the manager. The reader fills the
// three result lists, and the other side may look at them only once done is true.
struct EventQueueManager::ReadJob {
    std::string folder;
    std::vector<std::string> names;  // the reader's own copy, listed before it started
    std::vector<QueueItem> items;
    std::vector<std::string> missing;
    std::vector<std::string> unparsable;
    std::atomic<bool> done{false};
};

// Gives back a JSON object in every case: empty, broken or non-object text is logged and yields
// {}. A caller that must tell a bad item from an empty one has to check for that.
Json QueueItem::CreateObject() const {
    if (dataString.empty()) {
        Utils::SystemLogError("stringData is null or empty filePath[" + fileName + "]");
        return Json::object();
    }
    Json result;
    try {
        result = Json::parse(dataString);
    } catch (const std::exception& e) {
        Utils::SystemLogError("Failed to create object from stringData[" + dataString + "] exception[" + e.what() + "]");
        return Json::object();
    }
    // The text "null" parses without an exception, so it needs its own check.
    if (result.is_null()) {
        Utils::SystemLogError("result is null! stringData[" + dataString + "]");
        return Json::object();
    }
    if (!result.is_object()) {
        Utils::SystemLogError("result type is wrong! stringData[" + dataString + "] type[" + result.type_name() + "]");
        return Json::object();
    }
    return result;
}

// One thread that runs the queue's file work in the order it was posted, so a
// delete never overtakes the save before it and files are never raced.
class EventQueueManager::FileWorker {
public:
    ~FileWorker() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        if (_thread.joinable()) _thread.join();
    }
    void Post(std::function<void()> work) {
        std::lock_guard lock(_mutex);
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
        _tasks.push_back(std::move(work));
        _wake.notify_all();
    }
    void Drain() {
        std::unique_lock lock(_mutex);
        _idle.wait(lock, [this] { return _tasks.empty() && !_busy; });
    }

private:
    void Run() {
        std::unique_lock lock(_mutex);
        while (true) {
            _wake.wait(lock, [this] { return _stopping || !_tasks.empty(); });
            if (_tasks.empty()) return;  // stopping, and everything posted has run
            std::function<void()> task = std::move(_tasks.front());
            _tasks.pop_front();
            _busy = true;
            lock.unlock();
            task();
            lock.lock();
            _busy = false;
            if (_tasks.empty()) _idle.notify_all();
        }
    }
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _tasks;
    bool _busy = false;
    bool _stopping = false;
    std::thread _thread;
};

EventQueueManager::EventQueueManager() : _worker(std::make_unique<FileWorker>()) {}

EventQueueManager::~EventQueueManager() { _worker.reset(); }

// Reads the event id behind the last underscore: "12_345" gives 345. A name with no underscore,
// nothing after it, a non-digit or a number too large gives 0, which sorts first and can't raise
// the id counter in Init.
int64_t EventQueueManager::FileNameKey(const std::string& name) {
    size_t pos = name.rfind('_');
    if (pos == std::string::npos || pos + 1 >= name.size()) return 0;
    int64_t value = 0;
    for (size_t i = pos + 1; i < name.size(); ++i) {
        char c = name[i];
        if (c < '0' || c > '9') return 0;
        // Checked before multiplying, so that value * 10 + 9 still fits into 64 bits.
        if (value > (INT64_MAX - 9) / 10) return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool EventQueueManager::ShouldLog() const {
    return Utils::IsEditor && Engine::Prefs::GetInt(EDITOR_LOG_KEY, 0) == 1;
}

bool EventQueueManager::WriteFile(const std::string& path, const std::string& text, std::string* error) const {
    return Engine::Files::WriteAtomic(path, text, error, 0644, _durable);
}

void EventQueueManager::Init() {
    if (_storeFolder.empty() && FileManager::instance) {
        _storeFolder = Utils::IsAndroid ? FileManager::instance->GetFolderPath() : FileManager::instance->GetSharedFolderPath();
    }
    if (_gameId == 0 && SettingsManager::instance) _gameId = SettingsManager::instance->MainSettings().gameId;
    _baseFolder = _storeFolder + "/" + Utils::GetKeyForEnvironment(Keys::BASE_DIRECTORY);
    std::string error;
    if (!Engine::Files::EnsureDirectory(_baseFolder, &error)) {
        Utils::SystemLogError("CreateDirectory: Failed! path[" + _baseFolder + "] Exception[" + error + "]");
    }
    Engine::Files::RemoveStaleTemporaries(_baseFolder);
    _globalState.reset();
    _gameState.reset();
    LoadState();
    LoadEventFilesNames();
    // A lost or older game state must not hand out ids that files still use.
    int64_t highest = 0;
    const std::string prefix = std::to_string(_gameId) + "_";
    for (const auto& name : _fileNames)
        if (name.rfind(prefix, 0) == 0) highest = std::max(highest, FileNameKey(name));
    if (highest >= _gameState->nextEventId && highest < INT32_MAX) {
        _gameState->nextEventId = static_cast<int32_t>(highest + 1);
        SaveGameState();
    }
    const int64_t lastTime = GetLastEventTimestamp();
    std::lock_guard lock(_lastTimeMutex);
    _lastWrittenEventTime = lastTime;
}

// Loads each state once; later calls cost two pointer checks, so methods that need a state simply
// call this first.
void EventQueueManager::LoadState() {
    if (!_globalState) LoadGlobalState();
    if (!_gameState) LoadGameState();
}

// The state's configGuid names the folder that holds the events. If the file is absent, unreadable
// or has a malformed guid, a new guid is made and saved, and events under other guids are moved
// over.
void EventQueueManager::LoadGlobalState() {
    const std::string path = _storeFolder + "/" + Utils::GetKeyForEnvironment(Keys::GLOBAL_STATE);
    std::shared_ptr<QueueGlobalState> state;
    bool fresh = true;
    if (Engine::Files::Exists(path)) {
        std::string error;
        auto text = Engine::Files::ReadAll(path, &error);
        if (text && Utils::TryLoadSerializableClassFromString(*text, state) && state && IsGuidText(state->configGuid)) {
            fresh = false;
        } else {
            Utils::SystemLogError("Analytics: unreadable queue state path[" + path + "]; starting a new one");
        }
    }
    if (fresh) {
        state = std::make_shared<QueueGlobalState>();
        state->configGuid = Engine::Crypto::NewGuid();
        // Set before the save, because SaveGlobalState writes from this member.
        _globalState = state;
        SaveGlobalState();
    }
    _globalState = state;
    _itemsFolder = _baseFolder + "Items/" + _globalState->configGuid + "/";
    std::string error;
    if (!Engine::Files::EnsureDirectory(_itemsFolder, &error)) {
        Utils::SystemLogError("CreateDirectory: Failed! path[" + _itemsFolder + "] Exception[" + error + "]");
    }
    Engine::Files::RemoveStaleTemporaries(_itemsFolder);
    // Comes last, as the files are renamed into _itemsFolder, which must be set and created by
    // then.
    if (fresh) AdoptOldItemsFolders();
}

void EventQueueManager::AdoptOldItemsFolders() {
    // Events of an earlier configuration are still unsent: move them under the new one.
    std::error_code ec;
    const fs::path items = fs::path(_baseFolder) / "Items";
    if (!fs::is_directory(items, ec)) return;
    // Folders are collected before any is touched, because the loop below removes them and a
    // directory shouldn't change while it is being iterated.
    std::vector<fs::path> oldFolders;
    for (const auto& entry : fs::directory_iterator(items, ec)) {
        if (entry.is_directory(ec) && entry.path().filename().string() != _globalState->configGuid)
            oldFolders.push_back(entry.path());
    }
    for (const auto& folder : oldFolders) {
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            std::string name = entry.path().filename().string();
            if (name.empty() || name[0] == '.' || !entry.is_regular_file(ec)) continue;
            fs::path target = fs::path(_itemsFolder) / name;
            std::error_code renameError;
            // The first file under a name stays. A second "12_7" from another old folder is not
            // moved and goes with that folder below.
            if (!fs::exists(target, renameError)) fs::rename(entry.path(), target, renameError);
        }
        fs::remove_all(folder, ec);
    }
}

void EventQueueManager::LoadGameState() {
    const std::string path = _storeFolder + "/" + Utils::GetKeyForEnvironment(Keys::GAME_STATE_PREFIX) + std::to_string(_gameId);
    auto state = std::make_shared<QueueGameState>();
    _storedNextEventId = 1;  // nothing stored covers any id
    if (Engine::Files::Exists(path)) {
        auto text = Engine::Files::ReadAll(path);
        std::shared_ptr<QueueGameState> loaded;
        if (text && Utils::TryLoadSerializableClassFromString(*text, loaded) && loaded && loaded->nextEventId >= 1) {
            state = loaded;
            _storedNextEventId = loaded->nextEventId;
        } else {
            Utils::SystemLogError("Analytics: unreadable queue state path[" + path + "]; ids go on from the queued files");
        }
    }
    _gameState = state;
}

void EventQueueManager::SaveGlobalState() {
    const std::string path = _storeFolder + "/" + Utils::GetKeyForEnvironment(Keys::GLOBAL_STATE);
    Json o = Json::object();
    o["configGuid"] = _globalState->configGuid;
    std::string error;
    if (!WriteFile(path, o.dump(), &error))
        Utils::SystemLogError("Failed! _itemsFolder[" + _itemsFolder + "] Exception[" + error + "]");
}

bool EventQueueManager::SaveGameState() {
    return StoreIdCounter(std::max(_storedNextEventId, _gameState->nextEventId));
}

bool EventQueueManager::StoreIdCounter(int32_t nextEventId) {
    const std::string path = _storeFolder + "/" + Utils::GetKeyForEnvironment(Keys::GAME_STATE_PREFIX) + std::to_string(_gameId);
    Json o = Json::object();
    o["nextEventId"] = nextEventId;
    std::string error;
    if (!WriteFile(path, o.dump(), &error)) {
        Utils::SystemLogError("Failed! _itemsFolder[" + _itemsFolder + "] Exception[" + error + "]");
        return false;
    }
    _storedNextEventId = nextEventId;
    return true;
}

int32_t EventQueueManager::GetNextEventID() {
    LoadState();
    int32_t id = _gameState->nextEventId;
    _gameState->nextEventId = AddClamped(id, 1);
    // The stored counter must stay above every id given out, or a restart would
    // give it again; a block at a time keeps that to one state write per block.
    if (id >= _storedNextEventId) StoreIdCounter(AddClamped(id, RESERVED_IDS));
    return id;
}

void EventQueueManager::HoldUnstoredIds(std::vector<QueueItem>& items) {
    // An id not covered by the stored counter could be given again after a restart:
    // such an event is sent only once the counter is stored (a full disk, say).
    const std::string prefix = std::to_string(_gameId) + "_";
    auto unstored = [&](const QueueItem& item) {
        return item.fileName.rfind(prefix, 0) == 0 && FileNameKey(item.fileName) >= _storedNextEventId;
    };
    if (std::none_of(items.begin(), items.end(), unstored)) return;
    // Queued ids beyond the counter (files of an earlier run) must never be given again either.
    int64_t highest = 0;
    for (const auto& item : items)
        if (item.fileName.rfind(prefix, 0) == 0) highest = std::max(highest, FileNameKey(item.fileName));
    if (highest >= _gameState->nextEventId) _gameState->nextEventId = AddClamped(static_cast<int32_t>(std::min<int64_t>(highest, INT32_MAX - 1)), 1);
    SaveGameState();
    const size_t held = static_cast<size_t>(std::erase_if(items, unstored));
    if (held > 0) Utils::SystemLogError("Analytics: event ids not stored yet; holding " + std::to_string(held) + " events");
}

std::string EventQueueManager::GetConfigGuid() {
    LoadState();
    return _globalState->configGuid;
}

// Returns 0 when the file is missing, empty, longer than 19 characters or holds anything but
// digits, a minus sign included.
int64_t EventQueueManager::GetLastEventTimestamp() {
    const std::string path = _storeFolder + "/" + Utils::GetKeyForEnvironment(Keys::LAST_EVENT_TIME);
    std::lock_guard lock(_lastTimeMutex);
    if (!Engine::Files::Exists(path)) return 0;
    auto text = Engine::Files::ReadAll(path);
    if (!text || text->empty() || text->size() > 19) return 0;
    int64_t value = 0;
    for (char c : *text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Either the whole folder or nothing: an exception halfway clears the names gathered so far and
// sets ok to false.
std::vector<std::string> EventQueueManager::ListFolder(const std::string& folder, bool& ok) const {
    std::vector<std::string> names;
    ok = true;
    try {
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            // Temporaries of an unfinished write start with '.'.
            if (name.empty() || name[0] == '.') continue;
            if (!entry.is_regular_file()) continue;
            names.push_back(std::move(name));
        }
    } catch (const std::exception& e) {
        Utils::SystemLogError(std::string("LoadFilesNames: Failed! Exception[") + e.what() + "]");
        ok = false;
        names.clear();
    }
    return names;
}

void EventQueueManager::LoadEventFilesNames() {
    LoadState();
    bool ok = true;
    std::vector<std::string> names = ListFolder(_itemsFolder, ok);
    {
        std::lock_guard lock(*_deletingMutex);
        // Files handed to a delete worker may still be on disk. Listing them again would put
        // events that are finished with back into a batch.
        std::erase_if(names, [this](const std::string& n) { return _deleting->count(n) != 0; });
    }
    // Sorted by number, as text order would put "12_10" before "12_9". Events of several games mix
    // by id, and equal ids keep the order of the listing.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return FileNameKey(a) < FileNameKey(b); });
    _fileNames = std::move(names);
}

// Stores the event in memory and on disk under the same name, which is how DeleteEventItems later
// removes both. The name isn't added to _fileNames; the file shows up there at the next listing.
void EventQueueManager::AddItemToQueue(const EventDataBase& eventData) {
    // At the limit the event is dropped from memory as well as disk. The count is that of the
    // current list, which doesn't include files added since it was made.
    if (_fileNames.size() >= MAX_LISTED_FILES) return;
    LoadState();
    Json object = eventData.GetRequestObject();
    std::string text = object.dump();
    std::string name = std::to_string(eventData.gameId) + "_" + std::to_string(eventData.id);
    // Kept before the write, so an event whose file can't be written may still be sent from memory
    // during this run.
    _memoryItems.push_back({name, text});
    std::string error;
    if (!WriteFile(_itemsFolder + name, text, &error))
        Utils::SystemLogError("Failed! _itemsFolder[" + _itemsFolder + "] Exception[" + error + "]");
    // A pause forces the write on the calling thread, since the app may be suspended before a
    // worker gets its turn.
    UpdateLastEventTime(eventData.timestamp, eventData.type == EventType::GamePause);
    if (ShouldLog())
        Utils::SystemLog("Analytics: Added event to batch: id[" + std::to_string(eventData.id) + "] type[" +
                         Engine::EnumToString(eventData.type) + "] data[" + text + "]");
}

// Limits how often the time is saved. After 5000, an event at 5400 writes nothing and one at 6000
// starts a worker; a time earlier than the last one is skipped too.
void EventQueueManager::UpdateLastEventTime(int64_t time, bool forced) {
    if (forced) {
        _lastSavedEventTime = time;
        SaveLastEventTime(time);
        return;
    }
    if (time - _lastSavedEventTime < 1000) return;
    // Moved on before the worker starts, so events arriving during the write don't start more
    // workers.
    _lastSavedEventTime = time;
    StartWorker([this, time] { SaveLastEventTime(time); });
}

void EventQueueManager::SaveLastEventTime(int64_t time) {
    const std::string path = _storeFolder + "/" + Utils::GetKeyForEnvironment(Keys::LAST_EVENT_TIME);
    // Held over the comparison, the write and the update together; otherwise two workers could
    // both pass the check and the older one write last.
    std::lock_guard lock(_lastTimeMutex);
    // Workers may finish out of order: an older time never overwrites a newer one.
    if (time <= _lastWrittenEventTime) return;
    std::string error;
    // The remembered time moves only on success, so a failed write doesn't block later ones.
    if (WriteFile(path, std::to_string(time), &error))
        _lastWrittenEventTime = time;
    else
        Utils::SystemLogError("Failed! _itemsFolder[" + _itemsFolder + "] Exception[" + error + "]");
}

void EventQueueManager::ReadFiles(ReadJob* job) {
    for (const auto& name : job->names) {
        const std::string path = job->folder + name;
        auto text = Engine::Files::ReadRegularFile(path, MAX_ITEM_FILE_BYTES);
        if (!text) {
            std::error_code ec;
            const auto size = fs::file_size(path, ec);
            if (!ec && size > MAX_ITEM_FILE_BYTES) {
                Utils::SystemLogError("Analytics: event file too large file[" + name + "] size[" + std::to_string(size) + "]");
                job->unparsable.push_back(name);
            } else {
                job->missing.push_back(name);
            }
            continue;
        }
        Json parsed = Json::parse(*text, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            job->unparsable.push_back(name);
            continue;
        }
        job->items.push_back({name, std::move(*text)});
    }
    job->done.store(true);
}

Engine::Routine EventQueueManager::LoadNextBatch(bool shouldLoadEventsOnMainThread, int maxEvents, int applicationPauseCount,
                                                 std::function<void(QueueItems)> useItems) {
    auto items = std::make_shared<std::vector<QueueItem>>();
    const size_t limit = static_cast<size_t>(std::max(0, maxEvents));
    const char* source = "Files";
    if (!_fileNames.empty()) {
        auto job = std::make_shared<ReadJob>();
        job->folder = _itemsFolder;
        job->names.assign(_fileNames.begin(), _fileNames.begin() + static_cast<long>(std::min(limit, _fileNames.size())));
        if (shouldLoadEventsOnMainThread) {
            ReadFiles(job.get());
        } else {
            ReadJob* raw = job.get();
            StartWorker([job] { ReadFiles(job.get()); });
            // A worker's answer is taken on a later frame, however fast it was, so a
            // pause or resume in between is always seen.
            co_await Engine::Wait::Frame{};
            co_await Engine::Wait::Until([raw] { return raw->done.load(); });
            if (AppLifecycleListener::ApplicationPauseCounter != applicationPauseCount) {
                Utils::SystemLog("Analytics(Stopping): Queue: ApplicationPause Count is different. stopping process.");
                useItems(nullptr);
                co_return;
            }
        }
        if (!job->missing.empty()) {
            std::unordered_set<std::string> gone(job->missing.begin(), job->missing.end());
            std::erase_if(_fileNames, [&](const std::string& n) { return gone.count(n) != 0; });
        }
        for (const auto& name : job->unparsable) QuarantineItem({name, ""});
        if (job->items.empty()) Utils::SystemLogError("Analytics: LoadNextBatch: Failed to get events from files!");
        *items = std::move(job->items);
        HoldUnstoredIds(*items);
    }
    if (items->empty()) {
        source = "RAM";
        size_t n = std::min(limit, _memoryItems.size());
        items->assign(_memoryItems.begin(), _memoryItems.begin() + static_cast<long>(n));
        HoldUnstoredIds(*items);
    }
    if (ShouldLog()) Utils::SystemLog("Analytics: LoadNextBatch: Got " + std::to_string(items->size()) + " events from " + source);
    useItems(items);
}

// Takes the name out of both lists first, so the item can't come up in the next batch even if the
// move fails.
void EventQueueManager::QuarantineItem(const QueueItem& item) {
    // Kept aside for inspection rather than sent as an empty event or retried for ever.
    std::erase(_fileNames, item.fileName);
    std::erase_if(_memoryItems, [&](const QueueItem& m) { return m.fileName == item.fileName; });
    const std::string quarantine = _baseFolder + QUARANTINE_FOLDER;
    std::error_code ec;
    fs::create_directories(quarantine, ec);
    const std::string from = _itemsFolder + item.fileName;
    if (fs::exists(from, ec)) {
        // If the file can't be moved it is removed, because the next listing would otherwise bring
        // it back.
        fs::rename(from, quarantine + item.fileName, ec);
        if (ec) fs::remove(from, ec);
    }
    Utils::SystemLogError("Analytics: event quarantined file[" + item.fileName + "]");
}

// Drops the items from both lists at once and leaves the file removal to a worker.
void EventQueueManager::DeleteEventItems(const std::vector<QueueItem>& items) {
    // Init can restore a lost counter from the names of queued files. These files are about to go,
    // so the counter is saved first.
    SaveGameState();
    std::vector<std::string> names;
    names.reserve(items.size());
    for (const auto& item : items) names.push_back(item.fileName);
    std::unordered_set<std::string> set(names.begin(), names.end());
    std::erase_if(_fileNames, [&](const std::string& n) { return set.count(n) != 0; });
    std::erase_if(_memoryItems, [&](const QueueItem& m) { return set.count(m.fileName) != 0; });
    {
        std::lock_guard lock(*_deletingMutex);
        // Entered before the worker starts, leaving no moment in which a new listing could pick up
        // these files.
        _deleting->insert(names.begin(), names.end());
    }
    // Captures copies and shared pointers instead of this, so the folder stays the one the names
    // came from. The names leave the set only after the removals have been tried.
    StartWorker([folder = _itemsFolder, names = std::move(names), mutex = _deletingMutex, deleting = _deleting] {
        for (const auto& name : names) {
            std::error_code ec;
            fs::remove(folder + name, ec);
        }
        std::lock_guard lock(*mutex);
        for (const auto& name : names) deleting->erase(name);
    });
}

// Empties the queue and starts over with a new guid and default counters.
void EventQueueManager::DeleteAllData() {
    // Comes first, as a worker still running could write a file back into the folder being
    // removed.
    JoinWorkers();
    _fileNames.clear();
    std::error_code ec;
    fs::remove_all(_baseFolder, ec);
    // The state files lie inside the base folder unless a name lost its environment key.
    fs::remove(_storeFolder + "/" + Utils::GetKeyForEnvironment(Keys::GLOBAL_STATE), ec);
    fs::remove(_storeFolder + "/" + Utils::GetKeyForEnvironment(Keys::GAME_STATE_PREFIX) + std::to_string(_gameId), ec);
    _memoryItems.clear();
    _lastSavedEventTime = 0;
    {
        std::lock_guard lock(*_deletingMutex);
        _deleting->clear();
    }
    Init();
    // LoadGameState doesn't write a default state, so it is saved here.
    SaveGameState();
    LoadEventFilesNames();
}

void EventQueueManager::StartWorker(std::function<void()> work) { _worker->Post(std::move(work)); }

void EventQueueManager::JoinWorkers() { _worker->Drain(); }

}  // namespace LumoCore::Analytics
