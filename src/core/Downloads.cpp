#include "core/Downloads.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "android/Device.h"
#include "core/FileManager.h"
#include "core/Utils.h"
#include "engine/audio/AudioClip.h"
#include "engine/http/Http.h"
#include "engine/render/Texture2D.h"
#include "engine/util/Files.h"

namespace LumoCore::Downloads {

namespace {

// The largest answers taken, by kind. Both go to a file while they stream, so
// a hostile answer costs disk up to its limit, never memory.
constexpr int64_t MAX_PICTURE_BYTES = 16 << 20;
constexpr int64_t MAX_AUDIO_CLIP_BYTES = 8 << 20;

// The app's cache folder on the device, emptied of what an earlier run left.
std::string DownloadFolder() {
    namespace fs = std::filesystem;
    fs::path folder;
    if (Android::Device::IsOpen()) {
        const std::string base = Android::Device::PackageDataPath(Android::Device::Profile().appPackageId);
        if (!base.empty()) folder = fs::path(base) / "cache" / "downloads";
    }
    if (folder.empty()) folder = fs::temp_directory_path() / ("lumo-downloads-" + std::to_string(::getpid()));
    static std::set<std::string> emptied;
    std::error_code ec;
    if (emptied.insert(folder.string()).second) fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    return folder.string();
}

struct Pending {
    bool done = false;
    Engine::Http::Result result;
    std::string file;  // where the answer's body is, until the download ends
    ~Pending() {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
};

// Sends a GET whose body goes to a file of the cache folder, and answers the
// shared state the routine waits on.
std::shared_ptr<Pending> Get(const std::string& uri, int64_t maxBytes) {
    static uint64_t counter = 0;
    auto pending = std::make_shared<Pending>();
    pending->file = DownloadFolder() + "/" + std::to_string(++counter) + ".download";
    Engine::Http::Request request;
    request.url = uri;
    request.followRedirects = true;
    request.maxBodyBytes = maxBytes;
    request.downloadFile = pending->file;
    Engine::Http::Send(std::move(request), [pending](Engine::Http::Result r) {
        pending->result = std::move(r);
        pending->done = true;
    });
    return pending;
}

// The downloaded body; an error text when it cannot be read.
std::optional<std::vector<uint8_t>> Body(const Pending& pending, int64_t maxBytes, std::string& error) {
    auto text = Engine::Files::ReadRegularFile(pending.file, static_cast<size_t>(maxBytes), &error);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

std::string ErrorText(const Engine::Http::Result& r) {
    if (!r.error.empty()) return r.error;
    return "HTTP " + std::to_string(r.status);
}

}  // namespace

Engine::Routine DownloadTexture(std::string uri, AssignTexture assign, AssignData assignData) {
    if (!assign && !assignData) {
        Utils::SystemLogError("assign and assignData are null! use at least one of them.");
        co_return;
    }
    auto pending = Get(uri, MAX_PICTURE_BYTES);
    // The routine's local keeps the state alive; the condition only looks at it.
    const Pending* waited = pending.get();
    co_await Engine::Wait::Until([waited] { return waited->done; });
    const Engine::Http::Result& r = pending->result;
    std::string error = r.Ok() ? "" : ErrorText(r);
    std::optional<std::vector<uint8_t>> body;
    if (error.empty()) body = Body(*pending, MAX_PICTURE_BYTES, error);
    if (!body) {
        Utils::SystemLogError("DownloadTexture: error[" + error + "] uri[" + uri + "]");
        co_return;
    }
    std::vector<uint8_t> bytes = std::move(*body);
    // The picture decoder checks the declared size before it decodes.
    auto texture = Engine::Texture2D::LoadImage(bytes);
    if (!texture) {
        Utils::SystemLogError("DownloadTexture: the answer is not a picture uri[" + uri + "]");
        co_return;
    }
    if (assign) assign(std::move(texture));
    if (assignData) assignData(std::move(bytes));
}

Engine::Routine DownloadAudioClip(std::string uri,
                                  std::function<void(std::shared_ptr<Engine::AudioClip>, std::vector<uint8_t>)> assignClip,
                                  std::function<void()> onFailure) {
    auto pending = Get(uri, MAX_AUDIO_CLIP_BYTES);
    // The routine's local keeps the state alive; the condition only looks at it.
    const Pending* waited = pending.get();
    co_await Engine::Wait::Until([waited] { return waited->done; });
    const Engine::Http::Result& r = pending->result;
    std::shared_ptr<Engine::AudioClip> clip;
    std::string error = r.Ok() ? "" : ErrorText(r);
    std::optional<std::vector<uint8_t>> bytes;
    if (error.empty()) bytes = Body(*pending, MAX_AUDIO_CLIP_BYTES, error);
    if (bytes) {
        clip = Engine::AudioClip::LoadFromMemory(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), uri);
        // Bytes that do not decode are a failure, not a silent clip.
        if (!clip) error = "the answer is not a sound clip";
    }
    if (!error.empty()) {
        Utils::SystemLogError("DownloadAudioClip: error[" + error + "] uri[" + uri + "]");
        if (onFailure) onFailure();
        co_return;
    }
    if (assignClip) assignClip(std::move(clip), std::move(*bytes));
}

Engine::Routine DownloadOrLoadTexture(std::string name, std::string url, std::function<void(std::string)> assign,
                                      std::function<void()> onFailed, bool isSharedTexture) {
    FileManager* files = FileManager::instance;
    if (!files) {
        Utils::SystemLogError("DownloadOrLoadTexture: no FileManager for name[" + name + "]");
        if (onFailed) onFailed();
        co_return;
    }
    if (isSharedTexture ? files->SharedTextureExists(name) : files->TextureExists(name)) {
        if (assign) assign(name);
        co_return;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    auto got = std::make_shared<bool>(false);
    // Nested routines are named locals, never temporaries of the co_await
    // expression (GCC 12 releases such temporaries twice).
    AssignData keep = [bytes, got](std::vector<uint8_t> b) {
        *bytes = std::move(b);
        *got = true;
    };
    Engine::Routine download = DownloadTexture(url, nullptr, std::move(keep));
    co_await std::move(download);
    if (!*got) {
        if (onFailed) onFailed();
        co_return;
    }
    files = FileManager::instance;
    if (!files) {
        if (onFailed) onFailed();
        co_return;
    }
    if (isSharedTexture) {
        std::shared_ptr<const std::vector<uint8_t>> saved = bytes;
        Engine::Routine save = files->SaveSharedTextureAsync(name, saved);
        co_await std::move(save);
    } else {
        files->SaveTexture(name, bytes.get(), false);
    }
    // A picture the store could not keep is a failure: nobody could load it.
    files = FileManager::instance;
    const bool kept = files && (isSharedTexture ? files->SharedTextureExists(name) : files->TextureExists(name));
    if (!kept) {
        Utils::SystemLogError("DownloadOrLoadTexture: the picture could not be saved name[" + name + "]");
        if (onFailed) onFailed();
        co_return;
    }
    if (assign) assign(name);
}

}  // namespace LumoCore::Downloads
