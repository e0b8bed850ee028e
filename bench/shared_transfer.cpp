// A shared picture (1024x1024 PNG) saved to and loaded back from another
// app's shared folder through the background bridges: milliseconds per round
// trip, and the part of it spent encoding and decoding PNG.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "android/Device.h"
#include "android/LibraryWorker.h"
#include "android/Messenger.h"
#include "core/AndroidFileManager.h"
#include "core/AndroidZoveZivirOnDeviceGetter.h"
#include "core/DeviceManagers.h"
#include "core/FileManager.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/util/Files.h"
#include "engine/util/Log.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// Has no behaviour of its own; it is the component on which the benchmark starts the bridge's
// routines.
class Host : public Engine::Component {
public:
    ENGINE_CLONEABLE(Host)
};

// The colour casts keep the low 8 bits, so the patterns repeat: at y = 0, x = 256 gives red 0
// again. The 16 leftmost columns are half transparent, so alpha varies and has to survive the PNG
// coding too.
std::shared_ptr<Engine::Texture2D> Picture() {
    auto t = std::make_shared<Engine::Texture2D>(1024, 1024);
    auto* px = t->MutablePixels();
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            px[y * 1024 + x] = {uint8_t(x ^ y), uint8_t((x * 3) & 255), uint8_t((y * 5) & 255), uint8_t(x < 16 ? 128 : 255)};
    return t;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

static void BM_SharedPictureRoundTrip(benchmark::State& state) {
    Engine::Log::SetLevel(Engine::LogLevel::Off);
    // The process id keeps runs that overlap in separate folders, and the removal clears leftovers
    // of an earlier process that had the same id.
    const fs::path root = fs::temp_directory_path() / ("lumo_bench_shared_" + std::to_string(::getpid()));
    fs::remove_all(root);
    Android::Device::Open(root.string());
    Engine::Prefs::DeleteAll();
    // A reference into the mutable profile: the push_back below changes the profile itself, and
    // SaveProfile then stores it with the new package.
    auto& packages = Android::Device::MutableProfile().installedPackages;
    Android::InstalledPackage holder;
    holder.packageId = "com.lumo.other";
    holder.receivers = {Android::Device::MAKER_DATA_RECEIVER};
    holder.hasFileProvider = true;
    packages.push_back(holder);
    Android::Device::SaveProfile();
    const fs::path holderShared = fs::path(Android::Device::PackageFilesPath("com.lumo.other")) / "SharedFiles";
    fs::create_directories(holderShared);
    Engine::Files::WriteAtomic((holderShared / "exists.txt").string(), "");

    LumoCore::RegisterDeviceManagers();
    Engine::SceneList::Register(0, "Bench", [](Engine::Scene& s) {
        s.CreateGameObject("Host")->AddComponent<Host>();
        Engine::Instantiate(LumoCore::FILE_MANAGER_TEMPLATE);
        Engine::Instantiate(LumoCore::ANDROID_ZOVE_ZIVIR_ON_DEVICE_GETTER_TEMPLATE);
        Engine::Instantiate(LumoCore::ANDROID_FILE_MANAGER_TEMPLATE)->name = LumoCore::AndroidFileManager::OBJECT_NAME;
    });
    Engine::SceneManager::LoadScene(0);
    // Runs the frame that builds the scene. The bridge instance and the Host object are looked up
    // only after it, because both are used below without a null check.
    Engine::Application::Step(1);
    auto* bridge = LumoCore::AndroidFileManager::Instance;
    auto* host = Engine::GameObject::Find("Host")->GetComponent<Host>();
    const auto picture = Picture();

    double codingMs = 0, totalMs = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto encodeStart = Clock::now();
        std::vector<uint8_t> png = picture->EncodeToPNG();
        codingMs += Ms(Clock::now() - encodeStart);
        bool saved = false;
        // The callback holds references to locals of this iteration, so the loop below has to see
        // the answer before they go out of scope. The bytes are moved in, which is why each round
        // encodes a fresh PNG.
        host->StartRoutine(bridge->SaveTextureBytesAsync("round_trip", std::move(png), [&](bool ok) { saved = ok; }));
        std::shared_ptr<Engine::Texture2D> loaded;
        bool answered = false;
        while (!saved) {
            // Routines advance with the frames, so each turn drains the background worker and then
            // steps once to let the routine go on.
            Android::LibraryWorker::Drain();
            Engine::Application::Step(1);
            ++frames;
        }
        host->StartRoutine(bridge->GetTexture2DAsync("round_trip", [&](std::shared_ptr<Engine::Texture2D> t) {
            loaded = t;
            // Kept apart from the texture so that an answer without a picture also ends the wait;
            // the check after the loop then reports it.
            answered = true;
        }));
        while (!answered) {
            Android::LibraryWorker::Drain();
            const auto frameStart = Clock::now();
            Engine::Application::Step(1);  // the answer's frame decodes the picture
            // Only the frame that delivers the answer counts as decoding. Its whole time is added,
            // other work of that frame included, so the share is slightly overstated.
            if (answered) codingMs += Ms(Clock::now() - frameStart);
            ++frames;
        }
        if (!loaded || loaded->width() != 1024) state.SkipWithError("round trip failed");
        totalMs += Ms(Clock::now() - start);
    }
    state.counters["ms_per_round_trip"] = totalMs / static_cast<double>(state.iterations());
    // Both sums cover the same rounds, so the iteration count cancels out: 30 ms of coding in 40
    // ms total gives 75.
    state.counters["png_coding_share_%"] = 100.0 * codingMs / totalMs;
    state.counters["frames_per_round_trip"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    // The worker stops before the engine is reset and the device closed, and the folder goes last,
    // once nothing here uses it any more.
    Android::LibraryWorker::Stop();
    Engine::Application::ResetForTests();
    Android::Device::Close();
    fs::remove_all(root);
}
// Wall time is used because part of a round trip runs off the main thread, where the main thread's
// CPU time would not show it.
BENCHMARK(BM_SharedPictureRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
