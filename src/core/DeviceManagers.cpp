#include "core/DeviceManagers.h"
#include "core/RemoteTexturesManager.h"

#include "core/AndroidFileManager.h"
#include "core/AndroidKeycainManager.h"
#include "core/AndroidZoveZivirOnDeviceGetter.h"
#include "core/AppLifecycleListener.h"
#include "core/FileManager.h"
#include "core/KeychainManager.h"
#include "core/Loader.h"
#include "core/NativeEventsReceiver.h"
#include "core/Utils.h"
#include "engine/core/Instantiate.h"

namespace LumoCore {

void RegisterDeviceManagers() {
    Engine::Templates::Register(FILE_MANAGER_TEMPLATE, [](Engine::GameObject& root) { root.AddComponent<FileManager>(); });
    Engine::Templates::Register(ANDROID_FILE_MANAGER_TEMPLATE, [](Engine::GameObject& root) { root.AddComponent<AndroidFileManager>(); });
    Engine::Templates::Register(NATIVE_EVENTS_RECEIVER_TEMPLATE,
                                [](Engine::GameObject& root) { root.AddComponent<NativeEventsReceiver>(); });
    Engine::Templates::Register(ANDROID_ZOVE_ZIVIR_ON_DEVICE_GETTER_TEMPLATE,
                                [](Engine::GameObject& root) { root.AddComponent<AndroidZoveZivirOnDeviceGetter>(); });
    Engine::Templates::Register(ANDROID_KEYCAIN_MANAGER_TEMPLATE,
                                [](Engine::GameObject& root) { root.AddComponent<AndroidKeycainManager>(); });

    Loader::RegisterManager("FileManager", [] { return FileManager::instance != nullptr; });
    Loader::RegisterManager("AndroidFileManager", [] { return AndroidFileManager::Instance != nullptr; });
    Loader::RegisterManager("NativeEventsReceiver", [] { return NativeEventsReceiver::Instance != nullptr; });
    Loader::RegisterManager("AndroidZoveZivirOnDeviceGetter", [] { return AndroidZoveZivirOnDeviceGetter::Instance != nullptr; });
    Loader::RegisterManager("AndroidKeycainManager", [] { return AndroidKeycainManager::Instance != nullptr; });
    RegisterRemoteTextures();

    static ResumeFunction keychain([] { KeychainManager::OnGameResume(); });
    static ResumeFunction fileStore([] {
        if (FileManager::instance) FileManager::instance->OnGameResume();
    });
    static ResumeFunction appsScan([] {
        if (AndroidZoveZivirOnDeviceGetter::Instance) AndroidZoveZivirOnDeviceGetter::Instance->OnGameResume();
    });
    static ResumeFunction sharedFolder([] {
        if (AndroidFileManager::Instance) AndroidFileManager::Instance->OnGameResume();
    });
    static LifecycleRegistration registrations[4];
    registrations[0] = AppLifecycleListener::Register(LifecycleRank::Keychain, keychain);
    registrations[1] = AppLifecycleListener::Register(LifecycleRank::FileStore, fileStore);
    registrations[2] = AppLifecycleListener::Register(LifecycleRank::AppsOnDeviceScan, appsScan);
    registrations[3] = AppLifecycleListener::Register(LifecycleRank::AndroidSharedFolder, sharedFolder);
}

// The paths must equal those given to Templates::Register, so both functions take them from the
// same constants.
void SetDeviceManagerTemplates(Loader& loader) {
    loader.fileManager = FILE_MANAGER_TEMPLATE;
    loader.androidFileManager = ANDROID_FILE_MANAGER_TEMPLATE;
    loader.nativeEventsReceiver = NATIVE_EVENTS_RECEIVER_TEMPLATE;
    loader.androidZoveZivirOnDeviceGetter = ANDROID_ZOVE_ZIVIR_ON_DEVICE_GETTER_TEMPLATE;
    loader.androidKeycainManager = ANDROID_KEYCAIN_MANAGER_TEMPLATE;
    loader.remoteTexturesManager = RemoteTexturesManager::TEMPLATE_PATH;
}

}  // namespace LumoCore
