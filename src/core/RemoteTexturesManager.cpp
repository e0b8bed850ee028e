#include "core/RemoteTexturesManager.h"

#include <algorithm>

#include "core/Downloads.h"
#include "core/FileManager.h"
#include "core/Loader.h"
#include "core/PersistentInstance.h"
#include "core/Utils.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/JsonRecord.h"

namespace LumoCore {

void RemoteTexturesManager::OnCreated() {
    if (!KeepFirstInstance(Instance, this)) return;
    RemoteTexturesGC::RemoteTexturesGCManager::LoadData();
}

void RemoteTexturesManager::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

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
        if (generation != _generation) co_return;  // discarded meanwhile
        if (_textureDownloadRequestsQueue.empty()) break;
        std::shared_ptr<TextureDownloadRequest> request = _textureDownloadRequestsQueue.front();
        _textureDownloadRequestsQueue.erase(_textureDownloadRequestsQueue.begin());
        ++_currentParallelDownloadsCount;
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

void RemoteTexturesManager::Finish(const std::shared_ptr<TextureDownloadRequest>& request, bool success) {
    --_currentParallelDownloadsCount;
    if (success) _textureNamesSucceeded.insert(request->textureName);
    request->isDone = true;
    request->isSuccess = success;
    auto it = _textureDownloadsInProgress.find(request->textureName);
    if (it != _textureDownloadsInProgress.end() && it->second == request) _textureDownloadsInProgress.erase(it);
    if (request->onFinishAction) request->onFinishAction(success ? ResultType::Success : ResultType::Failure);
}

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
        const TextureDownloadRequest* waited = request.get();
        co_await Engine::Wait::Until([waited] { return waited->isDone; });
    }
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
    for (const GcItem& item : record._items)
        g.data.HashedData[item.key].insert(item.textureNames.begin(), item.textureNames.end());
}

void RemoteTexturesGCManager::Save() {
    GcRecord record;
    for (const auto& [key, names] : G().data.HashedData)
        record._items.push_back({key, std::vector<std::string>(names.begin(), names.end())});
    Engine::Prefs::SetString(Keys::DATA, Engine::Json::Serialize(record));
}

void RemoteTexturesGCManager::SetRequeredTextues(const std::string& key, const std::vector<std::string>& textureNames,
                                                 bool areSharedTextures) {
    GcState& g = G();
    if (!g.loaded) LoadData();
    std::set<std::string> old;
    if (auto it = g.data.HashedData.find(key); it != g.data.HashedData.end()) old = it->second;
    g.data.HashedData[key] = std::set<std::string>(textureNames.begin(), textureNames.end());
    int deleted = 0;
    for (const std::string& name : old) {
        bool needed = false;
        for (const auto& [k, names] : g.data.HashedData)
            if (names.count(name)) needed = true;
        if (needed) continue;
        if (FileManager* files = FileManager::instance) {
            if (areSharedTextures) files->DeleteSharedTexture(name, false);
            else files->DeleteTexture(name, false);
        }
        if (RemoteTexturesManager::Instance) RemoteTexturesManager::Instance->RemoveTextureNameFromSuccededCollection(name);
        ++deleted;
    }
    if (Utils::IsEditor && deleted > 0)
        Utils::SystemLog("RemoteTexturesGC: Deleted [" + std::to_string(deleted) + "] unused textures for key[" + key + "]");
    Save();
}

}  // namespace RemoteTexturesGC

void RegisterRemoteTextures() {
    Engine::Templates::Register(RemoteTexturesManager::TEMPLATE_PATH,
                                [](Engine::GameObject& root) { root.AddComponent<RemoteTexturesManager>(); });
    Loader::RegisterManager("RemoteTexturesManager", [] { return RemoteTexturesManager::Instance != nullptr; });
}

}  // namespace LumoCore
