#pragma once
// A simulated device in a temporary root, with the device managers of the
// app created in a game scene the way the loader creates them.
#include "../support/DeviceFixtures.h"
#include "CoreFixture.h"
#include "android/LibraryWorker.h"
#include "android/Messenger.h"
#include "core/AndroidFileManager.h"
#include "core/FileManager.h"
#include "engine/render/Texture2D.h"
#include "core/AndroidKeycainManager.h"
#include "core/AndroidZoveZivirOnDeviceGetter.h"
#include "core/DeviceManagers.h"
#include "core/IOSLumoAPI.h"
#include "core/KeychainManager.h"
#include "core/NativeEventsReceiver.h"

class DeviceCoreTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ResetDeviceManagers();
        root = DeviceTest::TempRoot("core");
        ASSERT_TRUE(Android::Device::Open(root.string()));
        Engine::Prefs::DeleteAll();
        StartGameScene();
    }
    void StartGameScene() {
        LumoCore::RegisterDeviceManagers();
        Engine::SceneList::Register(0, "Game", [](Engine::Scene& scene) {
            scene.CreateGameObject("Host")->AddComponent<HostComponent>();
            scene.CreateGameObject("AppLifecycleListener")->AddComponent<LumoCore::AppLifecycleListener>();
        });
        Engine::SceneManager::LoadScene(0);
        Engine::Application::Step(1);
    }
    // Ends this app's run and starts `packageId` on the same device, with its own
    // settings store file: another of the maker's apps, or a later run of one.
    void RunAs(const std::string& packageId) {
        Reset();
        ResetDeviceManagers();
        Android::Device::Close();
        ASSERT_TRUE(Android::Device::Open(root.string(), packageId));
        ASSERT_TRUE(Engine::Prefs::Open(Android::Device::SettingsStorePath()));
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        StartGameScene();
    }
    void TearDown() override {
        CoreTest::TearDown();
        ResetDeviceManagers();
        Android::Device::Close();
        std::filesystem::remove_all(root);
    }
    static void ResetDeviceManagers() {
        Android::LibraryWorker::Drain();
        Android::Messenger::ResetForTests();
        LumoCore::FileManager::ResetForTests();
        LumoCore::AndroidFileManager::ResetForTests();
        LumoCore::KeychainManager::ResetForTests();
        LumoCore::AndroidKeycainManager::ResetForTests();
        LumoCore::AndroidZoveZivirOnDeviceGetter::ResetForTests();
        LumoCore::NativeEventsReceiver::ResetForTests();
        LumoCore::IOSLumoAPI::ResetForTests();
    }
    // Creates a manager from its template, named as the loader names it.
    static Engine::GameObject* Create(const char* templatePath, const char* objectName = nullptr) {
        Engine::GameObject* go = Engine::Instantiate(templatePath);
        if (go && objectName) go->name = objectName;
        return go;
    }
    // The scan, then the keychain; its import starts with the next frame.
    void CreateKeychain() {
        Create(LumoCore::ANDROID_ZOVE_ZIVIR_ON_DEVICE_GETTER_TEMPLATE);
        Create(LumoCore::ANDROID_KEYCAIN_MANAGER_TEMPLATE, LumoCore::AndroidKeycainManager::OBJECT_NAME);
    }
    // The file store and, on Android, the scan and the shared folder, as the loader orders them.
    void CreateFileStores() {
        Create(LumoCore::FILE_MANAGER_TEMPLATE);
        if (LumoCore::Utils::IsAndroid && !LumoCore::Utils::IsEditor) {
            Create(LumoCore::ANDROID_ZOVE_ZIVIR_ON_DEVICE_GETTER_TEMPLATE);
            Create(LumoCore::ANDROID_FILE_MANAGER_TEMPLATE, LumoCore::AndroidFileManager::OBJECT_NAME);
        }
        Engine::Application::Step(1);
    }
    // Frames in which the library's background work has finished before each one starts.
    static void StepWithLibrary(int frames) {
        for (int i = 0; i < frames; ++i) {
            Android::LibraryWorker::Drain();
            Engine::Application::Step(1);
        }
    }
    static std::shared_ptr<Engine::Texture2D> Picture(int w, int h, uint8_t alpha, Engine::Color32 color = {30, 120, 200, 255}) {
        auto t = std::make_shared<Engine::Texture2D>(w, h);
        std::vector<Engine::Color32> px(static_cast<size_t>(w) * h, color);
        px[0].a = alpha;
        t->SetPixels32(px);
        return t;
    }
    void Resume() {
        Engine::Application::NotifyPause(true);
        Engine::Application::Step(1);
        Engine::Application::NotifyPause(false);
        Engine::Application::Step(1);
    }
    std::string Self() const { return Android::Device::Profile().appPackageId; }
    std::filesystem::path root;
};
