#pragma once
// Pictures named by address in cloud answers are downloaded once into the
// shared file store and found there again. The manager names them ("RT_" +
// MD5 of the address), queues their downloads (at most ten at a time, a view
// may move its picture to the front) and lets views wait for them. The
// collector keeps, per feature, the names it still needs and deletes files
// no feature of this app, and no other app of the maker, needs any more.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Core.h"

namespace LumoCore {

class RemoteTexturesManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(RemoteTexturesManager)
    static inline RemoteTexturesManager* Instance = nullptr;
    static inline bool AllowDownloads = true;
    static constexpr int MAX_PARALLEL_DOWNLOADS = 10;
    static constexpr const char* TEMPLATE_PATH = "LumoCore/Managers/RemoteTexturesManager";

    enum class ResultType { Success = 0, Failure = 1, AlreadyInProgress = 2 };

    struct TextureDownloadRequest {
        std::string textureName;
        std::string url;
        std::function<void(ResultType)> onFinishAction;
        bool isSharedTexture = true;
        bool isDone = false;
        bool isSuccess = false;
    };

    std::string GetTextureNameForUrl(const std::string& url);
    std::string DownloadTextureIfNeeded(const std::string& url, std::function<void(ResultType)> onFinish,
                                        bool isSharedTexture = true);
    std::string RequestTexture(const std::string& url, std::function<void(const std::string&)> assign,
                               std::function<void()> onFailure);
    void PutOnTopOfTheDownloadRequestsQueueIfInQueue(const std::string& textureName);
    bool TryGetTextureDownloadRequestnProgress(const std::string& textureName,
                                               std::shared_ptr<TextureDownloadRequest>& request) const;
    void RemoveTextureNameFromSuccededCollection(const std::string& textureName);
    void StopAndDiscardAllDownloads();

    // For tests and the benchmark.
    int RunningDownloads() const { return _currentParallelDownloadsCount; }
    size_t QueuedDownloads() const { return _textureDownloadRequestsQueue.size(); }
    std::vector<std::string> QueuedNames() const {
        std::vector<std::string> names;
        for (const auto& r : _textureDownloadRequestsQueue) names.push_back(r->textureName);
        return names;
    }
    bool Succeeded(const std::string& textureName) const { return _textureNamesSucceeded.count(textureName) > 0; }

    void OnCreated() override;
    void OnDestroyed() override;

private:
    Engine::Routine DownloadRequestsInQueue();
    Engine::Routine WaitForTexture(std::string textureName, std::function<void(const std::string&)> assign,
                                   std::function<void()> onFailure);
    void Finish(const std::shared_ptr<TextureDownloadRequest>& request, bool success);

    std::vector<std::shared_ptr<TextureDownloadRequest>> _textureDownloadRequestsQueue;
    std::unordered_map<std::string, std::shared_ptr<TextureDownloadRequest>> _textureDownloadsInProgress;
    std::set<std::string> _textureNamesSucceeded;
    bool _isDownloadRequestsInQueueInProgress = false;
    std::unordered_map<std::string, std::string> _cachedTextureNames;
    int _currentParallelDownloadsCount = 0;
    // Discarding bumps it: completions of an older generation are ignored.
    uint64_t _generation = 0;
};

namespace RemoteTexturesGC {

struct RemoteTexturesGCData {
    std::map<std::string, std::set<std::string>> HashedData;
};

class RemoteTexturesGCManager {
public:
    struct Keys {
        static constexpr const char* DATA = "LumoCore_RemoteTexturesGC_Data";
    };
    // In the shared folder: which of the maker's apps needs which picture, and since when.
    static constexpr const char* OWNERS_FILE = "RemoteTexturesOwners.json";
    static constexpr const char* UNKNOWN_OWNER = "unknown";
    static constexpr int64_t OWNERS_KEEP_SECONDS = 30LL * 24 * 3600;
    static void LoadData();
    static void SetRequeredTextues(const std::string& key, const std::vector<std::string>& textureNames,
                                   bool areSharedTextures);
    static const RemoteTexturesGCData& Data();
    static void ResetForTests();

private:
    static void Save();
};

}  // namespace RemoteTexturesGC

void RegisterRemoteTextures();

}  // namespace LumoCore
