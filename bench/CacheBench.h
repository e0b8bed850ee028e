#pragma once
// What the benchmarks of the remote image cache share: the process's memory
// figures, a picture of icon size, and the rig (a simulated device with the
// file stores and the cache in a scene of their own).
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "android/Device.h"
#include "android/LibraryWorker.h"
#include "core/AndroidFileManager.h"
#include "core/DeviceManagers.h"
#include "core/FileManager.h"
#include "core/RemoteTexturesManager.h"
#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"

namespace CacheBench {

// VmRSS or VmHWM of this process, in MB.
inline double StatusMb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

// Starts the peak resident memory afresh from the current one.
inline bool ResetPeakMemory() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    return static_cast<bool>(out.flush());
}

// A picture of its own for each index: gradients with a little noise, so the
// PNGs are about the size of real icons rather than trivially small.
inline std::vector<uint8_t> PicturePng(int index, int side = 256) {
    Engine::Texture2D t(side, side);
    auto* px = t.MutablePixels();
    uint32_t seed = 2166136261u ^ static_cast<uint32_t>(index);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint8_t noise = static_cast<uint8_t>(seed >> 28);
            px[y * side + x] = {uint8_t(x + index * 7 + noise), uint8_t(y + noise), uint8_t((x ^ y) + index), 255};
        }
    return t.EncodeToPNG();
}

class Host : public Engine::Component {
public:
    ENGINE_CLONEABLE(Host)
};

// The device under `root` (made afresh, removed at the end) and the cache running in scene 0.
struct Rig {
    explicit Rig(std::filesystem::path deviceRoot) : root(std::move(deviceRoot)) {
        Engine::Log::SetLevel(Engine::LogLevel::Off);
        std::filesystem::remove_all(root);
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        Android::Device::Open((root / "device").string());
        Engine::Prefs::DeleteAll();
        LumoCore::RegisterDeviceManagers();
        LumoCore::RegisterRemoteTextures();
        Engine::SceneList::Register(0, "Bench", [](Engine::Scene& s) {
            s.CreateGameObject("Host")->AddComponent<Host>();
            Engine::Instantiate(LumoCore::FILE_MANAGER_TEMPLATE);
            Engine::Instantiate(LumoCore::ANDROID_ZOVE_ZIVIR_ON_DEVICE_GETTER_TEMPLATE);
            Engine::Instantiate(LumoCore::ANDROID_FILE_MANAGER_TEMPLATE)->name = LumoCore::AndroidFileManager::OBJECT_NAME;
            Engine::Instantiate(LumoCore::RemoteTexturesManager::TEMPLATE_PATH);
        });
        Engine::SceneManager::LoadScene(0);
        Engine::Application::Step(1);
        cache = LumoCore::RemoteTexturesManager::Instance;
        files = LumoCore::FileManager::instance;
        if (!files) cache = nullptr;
    }
    ~Rig() {
        Engine::Http::Shutdown();
        Android::LibraryWorker::Stop();
        Engine::Application::ResetForTests();
        Android::Device::Close();
        std::filesystem::remove_all(root);
    }
    // One frame, after waiting a little for the network when something is in flight.
    void Step() {
        if (Engine::Http::InFlight() > 0) Engine::Http::WaitForActivity(std::chrono::milliseconds(20));
        Android::LibraryWorker::Drain();
        Engine::Application::Step(1);
    }

    std::filesystem::path root;
    LumoCore::RemoteTexturesManager* cache = nullptr;
    LumoCore::FileManager* files = nullptr;
};

}  // namespace CacheBench
