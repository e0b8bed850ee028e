// Two copies of the app, each its own package and its own process, on one
// simulated device: what one keeps in the shared folder and the keychain,
// the other finds, through the elected holder, on disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "android/KeychainApi.h"
#include "android/LibraryWorker.h"
#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "core/AndroidFileManager.h"
#include "core/AndroidKeycainManager.h"
#include "core/FileManager.h"
#include "core/KeychainManager.h"
#include "engine/core/Core.h"
#include "engine/render/Texture2D.h"
#include "engine/util/Files.h"
#include "engine/util/JsonRecord.h"
#include "support/AppFixture.h"
#include "support/AppSteps.h"

namespace fs = std::filesystem;
using namespace LumoCore;

namespace {

constexpr const char* FIRST = "com.lumo.letters";
constexpr const char* SECOND = "com.lumo.other";

std::shared_ptr<Engine::Texture2D> Drawing() {
    auto t = std::make_shared<Engine::Texture2D>(48, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) t->SetPixel32(x, y, {uint8_t(x * 5), uint8_t(y * 7), 90, uint8_t(x < 4 ? 0 : 255)});
    return t;
}

bool WaitFor(const std::function<bool()>& done, int frames = 120) {
    for (int i = 0; i < frames && !done(); ++i) {
        Android::LibraryWorker::Drain();
        Engine::Application::Step(1);
    }
    return done();
}

// One run of the app as `package`, in a child process: start-up to the home
// screen, `body` (0 when its checks passed, else the failed check's number),
// then the normal shut-down. Answers the child's exit code.
int RunApp(const fs::path& device, const std::string& package, const std::function<int()>& body) {
    return AppSteps::ExitCodeInChild([&] {
        LumoApp::AppOptions options = AppTest::HeadlessOptions(device.string(), 320, 180);
        options.packageId = package;
        options.logLevel = "off";
        if (!LumoApp::StartUp(options)) return 90;
        Engine::Application::Step(20);
        if (!WaitFor(
                [] { return AndroidKeycainManager::Instance && AndroidKeycainManager::Instance->IsReady(); }))
            return 91;
        if (!FileManager::instance || !AndroidFileManager::Instance) return 92;
        int code = body();
        LumoApp::ShutDown();
        Android::LibraryWorker::Stop();
        return code;
    });
}

// The value stored under the key that ends with `key` (keys may carry an environment prefix).
std::string StoredValue(const fs::path& device, const std::string& package, const std::string& key) {
    auto text = Engine::Files::ReadAll((device / "data" / package / Android::lumoapi::KeychainApi::FOLDER /
                                        Android::lumoapi::KeychainApi::FILE).string());
    if (!text) return "<no store>";
    auto values = Engine::Json::ParseText(*text);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const std::string& k = it.key();
        if (k.size() >= key.size() && k.compare(k.size() - key.size(), key.size(), key) == 0) return it.value().get<std::string>();
    }
    return "<none>";
}

class SharedAppsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        device = fs::temp_directory_path() / ("lumo_shared_apps_e2e_" + std::to_string(::getpid()));
        fs::remove_all(device);
    }
    void TearDown() override { fs::remove_all(device); }
    fs::path SharedFiles(const std::string& package) const { return device / "data" / package / "files" / "SharedFiles"; }
    fs::path device;
};

TEST_F(SharedAppsE2E, TwoAppsShareAPictureAndAKeychainValueThroughTheHolder) {
    // The first app on the device: it holds the shared folder and starts the keychain.
    ASSERT_EQ(RunApp(device, FIRST, [] {
                  if (AndroidFileManager::Instance->SavingFilesAppsPackage() != FIRST) return 1;
                  if (!KeychainManager::SetString("DeviceToken", "device-token-1")) return 2;
                  FileManager::instance->SaveSharedTexture("family_drawing", Drawing().get(), false);
                  return FileManager::instance->SharedTextureExists("family_drawing") ? 0 : 3;
              }),
              0);
    ASSERT_TRUE(fs::exists(SharedFiles(FIRST) / "exists.txt"));
    ASSERT_TRUE(fs::exists(SharedFiles(FIRST) / "family_drawing.png"));

    // The second app: elects the first as holder, imports its keychain, reads the picture through the provider.
    ASSERT_EQ(RunApp(device, SECOND, [] {
                  if (AndroidFileManager::Instance->SavingFilesAppsPackage() != FIRST) return 1;
                  if (KeychainManager::GetString("DeviceToken") != "device-token-1") return 2;
                  FileManager::Texture got;
                  int answers = 0;
                  FileManager::instance->TryLoadSharedTextureAsync("family_drawing", [&](FileManager::Texture t) {
                      ++answers;
                      got = t;
                  });
                  if (!WaitFor([&] { return answers > 0; })) return 3;
                  if (answers != 1 || !got) return 4;
                  const auto want = Drawing();
                  if (got->width() != 48 || got->height() != 32) return 5;
                  for (int y = 0; y < 32; ++y)
                      for (int x = 0; x < 48; ++x) {
                          auto a = got->GetPixel32(x, y), b = want->GetPixel32(x, y);
                          if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) return 6;
                      }
                  if (!KeychainManager::SetString("AccessToken", "access-from-other")) return 7;
                  const std::string note = "hello from the other app\n";
                  if (!FileManager::instance->SaveSharedTextFile("note.txt", &note)) return 8;
                  return 0;
              }),
              0);
    EXPECT_FALSE(fs::exists(SharedFiles(SECOND) / "exists.txt"));
    EXPECT_EQ(*Engine::Files::ReadAll((SharedFiles(FIRST) / "note.txt").string()), "hello from the other app\n");
    EXPECT_EQ(StoredValue(device, SECOND, "DeviceToken"), "device-token-1");
    EXPECT_EQ(StoredValue(device, FIRST, "AccessToken"), "access-from-other");

    // The first app again: the other app's write is its own value now.
    EXPECT_EQ(RunApp(device, FIRST, [] {
                  if (KeychainManager::GetString("AccessToken") != "access-from-other") return 1;
                  std::string note;
                  if (!FileManager::instance->TryLoadSharedTextFile("note.txt", note) || note != "hello from the other app\n") return 2;
                  return 0;
              }),
              0);
}

}  // namespace
