/*
 * Runs a download queue for remote pictures and a collector that removes the ones no longer
 * needed. DownloadTextureIfNeeded files a request both in the queue and in the in-progress map;
 * one pump routine takes requests from the queue, and Finish clears the map entry and records
 * success. RequestTexture only waits on that state and starts no download. The collector keeps a
 * saved set of names per feature key and, for shared pictures, an owners record in the shared
 * folder. When it drops a picture it also removes the name from the manager's success set, so that
 * later waits do not report it as present.
 */
#include "core/RemoteTexturesManager.h"

#include <algorithm>

#include "android/Activity.h"
#include "core/Downloads.h"
#include "core/FileManager.h"
#include "core/Loader.h"
#include "core/PersistentInstance.h"
#include "core/Utils.h"
#include "engine/core/TestReset.h"
#include "engine/http/Http.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/Clock.h"
#include "engine/util/JsonRecord.h"

namespace LumoCore {

// Every download the cache runs is on the wire at once, with connections to
// spare for the cloud operations sent to the same host meanwhile.
static_assert(RemoteTexturesManager::MAX_PARALLEL_DOWNLOADS < Engine::Http::MAX_HOST_CONNECTIONS);

void RemoteTexturesManager::OnCreated() {
    if (!KeepFirstInstance(Instance, this)) return;
    // Reached by the kept instance only. LoadData replaces the sets in memory, so a copy must not
    // run it again.
    RemoteTexturesGC::RemoteTexturesGCManager::LoadData();
}

void RemoteTexturesManager::OnDestroyed() {
    // A copy that lost to the first instance must leave the pointer as it is.
    if (Instance == this) Instance = nullptr;
}

// The name depends on the address alone, so equal addresses share one request and one file. The
// hash is computed once per address and then served from the cache; an empty address is logged and
// not cached.
std::string RemoteTexturesManager::GetTextureNameForUrl(const std::string& url) {
    if (url.empty()) {
        Utils::SystemLogError("url is null or empty!");
        return "";
    }
    auto it = _cachedTextureNames.find(url);
    if (it != _cachedTextureNames.end()) return it->second;
    std::string name = "RT_" + Utils::CalculateMD5Hash(url);
    _cachedTextureNames.emplace(url, name);
    return name;
}

// Returns the name at once, while the result comes through onFinish. A second call for an
// unfinished name gets AlreadyInProgress immediately and hears nothing at the end; RequestTexture
// is the way to wait for it. A name that finished earlier is queued again, not answered from the
// success set.
std::string RemoteTexturesManager::DownloadTextureIfNeeded(const std::string& url,
                                                           std::function<void(ResultType)> onFinish,
                                                           bool isSharedTexture) {
    const std::string name = GetTextureNameForUrl(url);
    if (_textureDownloadsInProgress.count(name)) {
        if (onFinish) onFinish(ResultType::AlreadyInProgress);
        return name;
    }
    auto request = std::make_shared<TextureDownloadRequest>();
    request->textureName = name;
    request->url = url;
    request->onFinishAction = std::move(onFinish);
    request->isSharedTexture = isSharedTexture;
    _textureDownloadsInProgress[name] = request;
    _textureDownloadRequestsQueue.push_back(request);
    if (!_isDownloadRequestsInQueueInProgress) StartRoutine(DownloadRequestsInQueue());
    return name;
}

// The single pump that empties the queue. It starts downloads without waiting for them to end, and
// pauses frame by frame while downloads are disallowed or MAX_PARALLEL_DOWNLOADS are running: with
// 10 running, the eleventh request starts once Finish brings the count down to 9.
Engine::Routine RemoteTexturesManager::DownloadRequestsInQueue() {
    if (_isDownloadRequestsInQueueInProgress) {
        Utils::SystemLog("Called while in progress");
        co_return;
    }
    _isDownloadRequestsInQueueInProgress = true;
    const uint64_t generation = _generation;
    while (true) {
        if (_textureDownloadRequestsQueue.empty()) break;
        while (!AllowDownloads) co_await Engine::Wait::Frame();
        while (_currentParallelDownloadsCount >= MAX_PARALLEL_DOWNLOADS) co_await Engine::Wait::Frame();
        // Leaves without touching the flag: the discard has already reset it, and a newer pump may
        // own it by now.
        if (generation != _generation) co_return;  // discarded meanwhile
        // Tested again because the queue can change during the waits above.
        if (_textureDownloadRequestsQueue.empty()) break;
        // The front is read only after the waits, so a picture moved forward meanwhile is the next
        // to go.
        std::shared_ptr<TextureDownloadRequest> request = _textureDownloadRequestsQueue.front();
        _textureDownloadRequestsQueue.erase(_textureDownloadRequestsQueue.begin());
        ++_currentParallelDownloadsCount;
        // The callbacks can arrive after the manager is gone or its downloads were discarded, so
        // they test both first. A late completion would otherwise take the reset counter from 0 to
        // -1.
        Engine::Ref<RemoteTexturesManager> self(this);
        StartRoutine(Downloads::DownloadOrLoadTexture(
            request->textureName, request->url,
            [self, request, generation](std::string) {
                if (self && self->_generation == generation) self->Finish(request, true);
            },
            [self, request, generation] {
                if (self && self->_generation == generation) self->Finish(request, false);
            },
            request->isSharedTexture));
    }
    _isDownloadRequestsInQueueInProgress = false;
}

// All bookkeeping is done before the callback runs, so a handler may ask for the same address
// again and get a new request instead of AlreadyInProgress.
void RemoteTexturesManager::Finish(const std::shared_ptr<TextureDownloadRequest>& request, bool success) {
    --_currentParallelDownloadsCount;
    if (success) _textureNamesSucceeded.insert(request->textureName);
    request->isDone = true;
    request->isSuccess = success;
    auto it = _textureDownloadsInProgress.find(request->textureName);
    // The pointer comparison keeps a newer request under the same name from being removed by an
    // older one.
    if (it != _textureDownloadsInProgress.end() && it->second == request) _textureDownloadsInProgress.erase(it);
    if (request->onFinishAction) request->onFinishAction(success ? ResultType::Success : ResultType::Failure);
}

// Expects DownloadTextureIfNeeded to have been called for the address. A name that is neither in
// progress nor in the success set goes straight to onFailure.
std::string RemoteTexturesManager::RequestTexture(const std::string& url, std::function<void(const std::string&)> assign,
                                                  std::function<void()> onFailure) {
    if (url.empty()) {
        Utils::SystemLogError("url is null or empty!");
        if (onFailure) onFailure();
        return "";
    }
    const std::string name = GetTextureNameForUrl(url);
    StartRoutine(WaitForTexture(name, std::move(assign), std::move(onFailure)));
    return name;
}

Engine::Routine RemoteTexturesManager::WaitForTexture(std::string textureName,
                                                      std::function<void(const std::string&)> assign,
                                                      std::function<void()> onFailure) {
    std::shared_ptr<TextureDownloadRequest> request;  // kept alive by this frame of the routine
    if (TryGetTextureDownloadRequestnProgress(textureName, request) && !request->isDone) {
        // The predicate can hold a plain pointer because the shared pointer above outlives the
        // wait, even after Finish erases the map entry.
        const TextureDownloadRequest* waited = request.get();
        co_await Engine::Wait::Until([waited] { return waited->isDone; });
    }
    // The success set decides, not the request's own flag, so a picture that finished before this
    // call is assigned without waiting.
    if (_textureNamesSucceeded.count(textureName)) {
        if (assign) assign(textureName);
    } else if (onFailure) {
        onFailure();
    }
}

void RemoteTexturesManager::PutOnTopOfTheDownloadRequestsQueueIfInQueue(const std::string& textureName) {
    auto& q = _textureDownloadRequestsQueue;
    auto it = std::find_if(q.begin(), q.end(), [&](const auto& r) { return r->textureName == textureName; });
    if (it == q.end() || it == q.begin()) return;
    // Moves one element and keeps the order of the others: with C chosen, A B C D becomes C A B D.
    // A name not in the queue, or already first, changes nothing.
    std::rotate(q.begin(), it, it + 1);
}

bool RemoteTexturesManager::TryGetTextureDownloadRequestnProgress(
    const std::string& textureName, std::shared_ptr<TextureDownloadRequest>& request) const {
    auto it = _textureDownloadsInProgress.find(textureName);
    if (it == _textureDownloadsInProgress.end()) return false;
    request = it->second;
    return true;
}

void RemoteTexturesManager::RemoveTextureNameFromSuccededCollection(const std::string& textureName) {
    _textureNamesSucceeded.erase(textureName);
}

// Raising the generation disowns downloads already running, whose completions are then ignored.
// Their onFinish handlers are therefore not called, nor are those of queued requests.
void RemoteTexturesManager::StopAndDiscardAllDownloads() {
    StopAllRoutines();
    ++_generation;
    _textureDownloadRequestsQueue.clear();
    _textureDownloadsInProgress.clear();
    _textureNamesSucceeded.clear();
    _isDownloadRequestsInQueueInProgress = false;
    _currentParallelDownloadsCount = 0;
}

// ---- collector

namespace RemoteTexturesGC {

namespace {
struct GcState {
    bool loaded = false;
    RemoteTexturesGCData data;
};
GcState& G() {
    static GcState g;
    return g;
}
}  // namespace

const RemoteTexturesGCData& RemoteTexturesGCManager::Data() { return G().data; }

void RemoteTexturesGCManager::ResetForTests() { G() = GcState{}; }

namespace {
// Saved form: one item per feature key, in key order.
struct GcItem {
    std::string key;
    std::vector<std::string> textureNames;
    LUMO_RECORD_FIELDS(key, textureNames)
};
struct GcRecord {
    std::vector<GcItem> _items;
    LUMO_RECORD_FIELDS(_items)
};
}  // namespace

void RemoteTexturesGCManager::LoadData() {
    GcState& g = G();
    // Set before parsing, so a missing or unreadable record is not read again by each
    // SetRequeredTextues call.
    g.loaded = true;
    g.data = {};
    const std::string text = Engine::Prefs::GetString(Keys::DATA, "");
    if (text.empty()) return;
    GcRecord record;
    std::string error;
    // A record that cannot be read counts as empty: nothing is deleted until a key is set again.
    if (!Engine::Json::TryParse(text, record, &error)) {
        Utils::SystemLogError("RemoteTexturesGC: unreadable record under [" + std::string(Keys::DATA) + "] Exception[" +
                              error + "]");
        return;
    }
    // Inserting merges items that repeat a key and collapses repeated names.
    for (const GcItem& item : record._items)
        g.data.HashedData[item.key].insert(item.textureNames.begin(), item.textureNames.end());
}

void RemoteTexturesGCManager::Save() {
    GcRecord record;
    for (const auto& [key, names] : G().data.HashedData)
        record._items.push_back({key, std::vector<std::string>(names.begin(), names.end())});
    Engine::Prefs::SetString(Keys::DATA, Engine::Json::Serialize(record));
}

namespace {

// The maker's apps share one picture folder, and each app's feature sets live
// in its own settings: alone they cannot tell whether another app still shows
// a picture. The owners record in the shared folder holds, per picture, every
// app that needs it and when it last said so. A picture leaves the folder
// when no app claims it any more; claims that no app renewed for
// OWNERS_KEEP_SECONDS are dropped (an app that is gone or no longer runs).
// Pictures that were already in the folder when the record started, whose
// downloader is unknown, are claimed by UNKNOWN_OWNER and so age out.
struct OwnersRecord {
    std::map<std::string, std::map<std::string, int64_t>> textures;
    LUMO_RECORD_FIELDS(textures)
};

std::string ThisApp() {
    // The package name tells the apps apart in the shared record; the fallback keeps the owner key
    // from being empty.
    const std::string id = Android::Activity::getPackageName();
    return id.empty() ? "this.app" : id;
}

// Updates the owners record for this app's needed names and the names it let
// go; answers the shared pictures that no app needs any more.
std::vector<std::string> ReleaseSharedTextures(FileManager& files, const std::set<std::string>& needed,
                                               const std::set<std::string>& dropped) {
    using Names = RemoteTexturesGCManager;
    const std::string self = ThisApp();
    const int64_t now = Engine::Clock::NowUnixSeconds();
    OwnersRecord record;
    bool readable = true;
    std::string text;
    if (files.TryLoadSharedTextFile(Names::OWNERS_FILE, text)) {
        std::string error;
        if (!Engine::Json::TryParse(text, record, &error)) {
            // Nobody's claims can be read: keep every picture let go now and start a fresh record.
            Utils::SystemLogError("RemoteTexturesGC: unreadable owners record [" + std::string(Names::OWNERS_FILE) +
                                  "] Exception[" + error + "]");
            record = {};
            readable = false;
        }
    }
    // Renews this app's claim on everything it needs, not just on the key being set, so each call
    // restarts the expiry time for all of them.
    for (const std::string& name : needed) record.textures[name][self] = now;
    for (const std::string& name : dropped) {
        auto it = record.textures.find(name);
        if (it == record.textures.end()) {
            // A readable record that lacks the name needs a claim only if the file exists. After
            // an unreadable one the claim is added regardless, since another app's claim may have
            // been lost.
            if (!readable || files.SharedTextureExists(name)) record.textures[name][Names::UNKNOWN_OWNER] = now;
            continue;
        }
        it->second.erase(self);  // claimed by nobody now: released below
    }
    std::vector<std::string> released;
    // Goes through the whole record, so pictures this app never named can be released too, once
    // their last claims expire.
    for (auto it = record.textures.begin(); it != record.textures.end();) {
        std::map<std::string, int64_t>& owners = it->second;
        for (auto o = owners.begin(); o != owners.end();) {
            if (o->second > now) o->second = now;  // a clock set back must not keep a picture for ever
            // The limit is 30 * 24 * 3600 = 2,592,000 seconds: a claim exactly that old is
            // dropped, one a second younger stays.
            if (now - o->second >= Names::OWNERS_KEEP_SECONDS) o = owners.erase(o);
            else ++o;
        }
        if (owners.empty()) {
            if (!needed.count(it->first)) released.push_back(it->first);
            it = record.textures.erase(it);
        } else {
            ++it;
        }
    }
    const std::string updated = Engine::Json::Serialize(record);
    // Skips the write when the serialized record equals the text that was read.
    if (updated != text && !files.SaveSharedTextFile(Names::OWNERS_FILE, &updated))
        Utils::SystemLogError("RemoteTexturesGC: the owners record could not be saved");
    return released;
}

}  // namespace

// Replaces the whole set of one key, then deletes what no key needs any more. If key A goes from
// {x, y} to {y, z} while B holds {x}, needed is {x, y, z} and nothing is dropped; without B, x is
// dropped. For shared pictures a dropped name only loses this app's claim, and the owners record
// decides on deletion.
void RemoteTexturesGCManager::SetRequeredTextues(const std::string& key, const std::vector<std::string>& textureNames,
                                                 bool areSharedTextures) {
    GcState& g = G();
    // Without this, a call made before the manager exists would start from empty sets, and Save
    // would overwrite the stored ones.
    if (!g.loaded) LoadData();
    std::set<std::string> old;
    // Copied before the next line overwrites the set; the difference between old and needed gives
    // the dropped names.
    if (auto it = g.data.HashedData.find(key); it != g.data.HashedData.end()) old = it->second;
    g.data.HashedData[key] = std::set<std::string>(textureNames.begin(), textureNames.end());
    std::set<std::string> needed;
    for (const auto& [k, names] : g.data.HashedData) needed.insert(names.begin(), names.end());
    std::set<std::string> dropped;
    for (const std::string& name : old)
        if (!needed.count(name)) dropped.insert(name);
    FileManager* files = FileManager::instance;
    std::vector<std::string> unused;
    if (files && areSharedTextures) unused = ReleaseSharedTextures(*files, needed, dropped);
    else unused.assign(dropped.begin(), dropped.end());
    for (const std::string& name : unused) {
        if (files) {
            if (areSharedTextures) files->DeleteSharedTexture(name, false);
            else files->DeleteTexture(name, false);
        }
        if (RemoteTexturesManager::Instance) RemoteTexturesManager::Instance->RemoveTextureNameFromSuccededCollection(name);
    }
    const int deleted = static_cast<int>(unused.size());
    if (Utils::IsEditor && deleted > 0)
        Utils::SystemLog("RemoteTexturesGC: Deleted [" + std::to_string(deleted) + "] unused textures for key[" + key + "]");
    // Saved even when nothing was deleted, because the key's set may have grown or changed.
    Save();
}

}  // namespace RemoteTexturesGC

// Has to run before the loader's OnCreated: the loader skips a manager whose name is not
// registered, and the template path must be known when it is instantiated.
void RegisterRemoteTextures() {
    Engine::Templates::Register(RemoteTexturesManager::TEMPLATE_PATH,
                                [](Engine::GameObject& root) { root.AddComponent<RemoteTexturesManager>(); });
    Loader::RegisterManager("RemoteTexturesManager", [] { return RemoteTexturesManager::Instance != nullptr; });
}

LUMO_TEST_RESET(Core, RemoteTexturesGC::RemoteTexturesGCManager::ResetForTests);

}  // namespace LumoCore
