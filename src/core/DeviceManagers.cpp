#include "core/DeviceManagers.h"

#include "core/AndroidKeycainManager.h"
#include "core/AndroidZoveZivirOnDeviceGetter.h"
#include "core/AppLifecycleListener.h"
#include "core/KeychainManager.h"
#include "core/Loader.h"
#include "core/NativeEventsReceiver.h"
#include "engine/core/Instantiate.h"

namespace LumoCore {

void RegisterDeviceManagers() {
    Engine::Templates::Register(NATIVE_EVENTS_RECEIVER_TEMPLATE,
                                [](Engine::GameObject& root) { root.AddComponent<NativeEventsReceiver>(); });
    Engine::Templates::Register(ANDROID_ZOVE_ZIVIR_ON_DEVICE_GETTER_TEMPLATE,
                                [](Engine::GameObject& root) { root.AddComponent<AndroidZoveZivirOnDeviceGetter>(); });
    Engine::Templates::Register(ANDROID_KEYCAIN_MANAGER_TEMPLATE,
                                [](Engine::GameObject& root) { root.AddComponent<AndroidKeycainManager>(); });

    Loader::RegisterManager("NativeEventsReceiver", [] { return NativeEventsReceiver::Instance != nullptr; });
    Loader::RegisterManager("AndroidZoveZivirOnDeviceGetter", [] { return AndroidZoveZivirOnDeviceGetter::Instance != nullptr; });
    Loader::RegisterManager("AndroidKeycainManager", [] { return AndroidKeycainManager::Instance != nullptr; });

    auto& hooks = AppLifecycleListener::hooks;
    hooks.keychainManagerOnGameResume = [] { KeychainManager::OnGameResume(); };
    hooks.androidZoveZivirOnDeviceGetterOnGameResume = [] {
        if (AndroidZoveZivirOnDeviceGetter::Instance) AndroidZoveZivirOnDeviceGetter::Instance->OnGameResume();
    };
}

void SetDeviceManagerTemplates(Loader& loader) {
    loader.nativeEventsReceiver = NATIVE_EVENTS_RECEIVER_TEMPLATE;
    loader.androidZoveZivirOnDeviceGetter = ANDROID_ZOVE_ZIVIR_ON_DEVICE_GETTER_TEMPLATE;
    loader.androidKeycainManager = ANDROID_KEYCAIN_MANAGER_TEMPLATE;
}

}  // namespace LumoCore
