#include "core/Downloads.h"

#include <memory>

#include "core/FileManager.h"
#include "core/Utils.h"
#include "engine/audio/AudioClip.h"
#include "engine/http/Http.h"
#include "engine/render/Texture2D.h"

namespace LumoCore::Downloads {

namespace {

struct Pending {
    bool done = false;
    Engine::Http::Result result;
};

// Sends a GET and answers the shared state the routine waits on.
std::shared_ptr<Pending> Get(const std::string& uri) {
    auto pending = std::make_shared<Pending>();
    Engine::Http::Request request;
    request.url = uri;
    Engine::Http::Send(std::move(request), [pending](Engine::Http::Result r) {
        pending->result = std::move(r);
        pending->done = true;
    });
    return pending;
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
    auto pending = Get(uri);
    // The routine's local keeps the state alive; the condition only looks at it.
    const Pending* waited = pending.get();
    co_await Engine::Wait::Until([waited] { return waited->done; });
    const Engine::Http::Result& r = pending->result;
    if (!r.Ok()) {
        Utils::SystemLogError("DownloadTexture: error[" + ErrorText(r) + "] uri[" + uri + "]");
        co_return;
    }
    std::vector<uint8_t> bytes(r.body.begin(), r.body.end());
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
    auto pending = Get(uri);
    // The routine's local keeps the state alive; the condition only looks at it.
    const Pending* waited = pending.get();
    co_await Engine::Wait::Until([waited] { return waited->done; });
    const Engine::Http::Result& r = pending->result;
    std::shared_ptr<Engine::AudioClip> clip;
    std::string error = r.Ok() ? "" : ErrorText(r);
    if (error.empty()) {
        clip = Engine::AudioClip::LoadFromMemory(r.body, uri);
        // Bytes that do not decode are a failure, not a silent clip.
        if (!clip) error = "the answer is not a sound clip";
    }
    if (!error.empty()) {
        Utils::SystemLogError("DownloadAudioClip: error[" + error + "] uri[" + uri + "]");
        if (onFailure) onFailure();
        co_return;
    }
    if (assignClip) assignClip(std::move(clip), std::vector<uint8_t>(r.body.begin(), r.body.end()));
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
