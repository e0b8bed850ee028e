// Cloud client speed: signing and verifying a request token against a bare
// OpenSSL HMAC of the same bytes, and signed operations to the local cloud on
// 127.0.0.1 (one at a time, and 100 in flight at once).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <unistd.h>

#include <filesystem>

#include "LocalCloud.h"
#include "android/Device.h"
#include "core/AndroidKeycainManager.h"
#include "core/DeviceManagers.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/util/Crypto.h"
#include "engine/util/Log.h"
#include "online/CloudEnvironments.h"
#include "online/JWTService.h"
#include "online/LumoCloudManager.h"
#include "online/OnlineSetup.h"
#include "online/User.h"

namespace fs = std::filesystem;
using LumoCore::LumoCloud::JWTService;
using LumoCore::LumoCloud::LumoCloudManager;

namespace {
// The key is 64 letters and 64 digits, 128 characters in all, the same length as the hex
// passphrase CloudRig makes from 64 bytes. It is longer than SHA-256's 64-byte block, so HMAC
// hashes the key down first, in both the token benchmark and the bare one.
const std::string kPassphrase = std::string(64, 'a') + std::string(64, '7');
// The claims of a typical request.
const std::string kClaims =
    R"({"device_token":"d114d23cdf68f8c60157a8a2505f4e9f9667f0d14644981c","game_id":7,"bundle_id":"com.lumo.letters",)"
    R"("build_number":12,"cms_version":2,"lumocore_version":58,"platform":2,"language_code":"en","country_code":"US"})";
}  // namespace

// One item is a token made and then decoded with the same key, so compare it with the bare HMAC
// knowing that it holds two passes plus the encoding and parsing.
static void BM_TokenSignAndVerify(benchmark::State& state) {
    for (auto _ : state) {
        auto token = JWTService::TryGenerateToken(kClaims, kPassphrase);
        auto payload = JWTService::Decode(*token, kPassphrase, true);
        benchmark::DoNotOptimize(payload);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TokenSignAndVerify)->Unit(benchmark::kMicrosecond);

// The floor: one HMAC-SHA256 of the signing input, as signing alone needs.
static void BM_BareOpenSslHmac(benchmark::State& state) {
    // Built before the loop, so that joining and encoding header and claims stay out of the
    // floor's time.
    std::string input = JWTService::HeaderPart() + "." + JWTService::Base64Encode(kClaims);
    // Room for the largest OpenSSL digest; SHA-256 fills 32 bytes and sets len to 32.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    for (auto _ : state) {
        HMAC(EVP_sha256(), kPassphrase.data(), static_cast<int>(kPassphrase.size()),
             reinterpret_cast<const unsigned char*>(input.data()), input.size(), out, &len);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareOpenSslHmac)->Unit(benchmark::kMicrosecond);

namespace {
// A registered device talking to a local cloud in this process.
struct CloudRig {
    fs::path root = fs::temp_directory_path() / ("lumo_bench_cloud_" + std::to_string(::getpid()));
    LocalCloudService::LocalCloud cloud;

    // The order matters: the cloud runs before its address is read, and the environment,
    // passphrase and override are set before the manager that uses them is instantiated.
    CloudRig() {
        Engine::Log::SetLevel(Engine::LogLevel::Off);
        fs::remove_all(root);
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        Android::Device::Open(root.string());
        Engine::Prefs::Open((root / "settings.sqlite").string());
        // A new key for each run, 64 bytes as 128 hex digits. Server and client get the same
        // string, or signatures would not match.
        std::string pass = Engine::Crypto::ToHex(Engine::Crypto::RandomBytes(64));
        LocalCloudService::Options options;
        options.publicPassphrase = pass;
        cloud.Start(options);
        LumoCore::LumoCloud::CloudEnvironments::Set(LumoCore::EnvType::LocalHost, {cloud.BaseUrl(), ""});
        LumoCore::LumoCloud::CloudEnvironments::SetPublicJwtPassphrase(pass);
        LumoCloudManager::EnvOverride = LumoCore::EnvType::LocalHost;
        LumoCore::RegisterDeviceManagers();
        LumoCore::LumoCloud::RegisterCloudManager();
        Engine::SceneList::Register(0, "Bench", [](Engine::Scene& scene) { scene.CreateGameObject("Root"); });
        Engine::SceneManager::LoadScene(0);
        Engine::Application::Step(1);
        Engine::Instantiate(LumoCore::ANDROID_ZOVE_ZIVIR_ON_DEVICE_GETTER_TEMPLATE);
        Engine::Instantiate(LumoCore::ANDROID_KEYCAIN_MANAGER_TEMPLATE)->name = LumoCore::AndroidKeycainManager::OBJECT_NAME;
        Engine::Instantiate(LumoCloudManager::TEMPLATE_PATH);
        Engine::Application::Step(1);
        // Gaining an identity takes network answers and frames, so the rig is ready only once this
        // ends.
        Pump([] { return LumoCore::LumoCloud::User::CanUseCloud(); });
    }
    // Client requests end before the server stops, and the folder goes last because the settings
    // database lies in it.
    ~CloudRig() {
        Engine::Http::Shutdown();
        cloud.Stop();
        Engine::Prefs::Close();
        Android::Device::Close();
        fs::remove_all(root);
    }
    // Checks the condition before each round, so one already met costs no frame. It gives up after
    // 100000 rounds without telling the caller, who must test the result again.
    static void Pump(const std::function<bool()>& done) {
        for (int i = 0; i < 100000 && !done(); ++i) {
            Engine::Http::WaitForActivity(std::chrono::milliseconds(5));
            Engine::Application::Step(1);
        }
    }
    // Built on the first call, before the timed loops, then shared by both benchmarks.
    static CloudRig& Get() {
        static CloudRig* rig = new CloudRig();
        return *rig;
    }
};
}  // namespace

static void BM_SignedOperationRoundTrip(benchmark::State& state) {
    CloudRig& rig = CloudRig::Get();
    int answered = 0;
    for (auto _ : state) {
        // With 7 answers so far the target is 8, which keeps one request in flight at a time. An
        // empty answer does not count towards it.
        int target = answered + 1;
        LumoCloudManager::Instance->SendOperation("gameMode", Engine::Json::Value::object(),
                                                  [&](const std::string& text) { answered += !text.empty(); }, false);
        CloudRig::Pump([&] { return answered >= target; });
    }
    state.SetItemsProcessed(state.iterations());
    if (!LumoCore::LumoCloud::User::CanUseCloud()) state.SkipWithError("no identity");
    benchmark::DoNotOptimize(rig);
}
// Wall time, because the thread mostly waits for the network and CPU time would miss that.
BENCHMARK(BM_SignedOperationRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_HundredOperationsInFlight(benchmark::State& state) {
    CloudRig::Get();
    for (auto _ : state) {
        int answered = 0;
        // All 100 are sent before the first pump, so their waits overlap.
        for (int i = 0; i < 100; ++i)
            LumoCloudManager::Instance->SendOperation("gameMode", Engine::Json::Value::object(),
                                                      [&](const std::string& text) { answered += !text.empty(); }, false);
        CloudRig::Pump([&] { return answered == 100; });
        // Reached with fewer than 100 when an answer was empty or the pump ran out of rounds.
        if (answered != 100) state.SkipWithError("answers missing");
    }
    // Counts operations, not batches: 10 iterations give 1000 items.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_HundredOperationsInFlight)->Unit(benchmark::kMillisecond)->UseRealTime();
