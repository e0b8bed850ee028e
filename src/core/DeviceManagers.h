#pragma once
// Templates, loader entries and lifecycle hook-ups of the managers that talk
// to the device: the file store, the maker's other apps, the shared folder,
// the keychain and the iOS receiver. The app calls Register once.
namespace LumoCore {

class Loader;

constexpr const char* FILE_MANAGER_TEMPLATE = "LumoCore/Managers/FileManager";
constexpr const char* NATIVE_EVENTS_RECEIVER_TEMPLATE = "LumoCore/Managers/NativeEventsReceiver";
constexpr const char* ANDROID_ZOVE_ZIVIR_ON_DEVICE_GETTER_TEMPLATE = "LumoCore/Managers/AndroidZoveZivirOnDeviceGetter";
constexpr const char* ANDROID_FILE_MANAGER_TEMPLATE = "LumoCore/Managers/AndroidFileManager";
constexpr const char* ANDROID_KEYCAIN_MANAGER_TEMPLATE = "LumoCore/Managers/AndroidKeycainManager";

void RegisterDeviceManagers();
void SetDeviceManagerTemplates(Loader& loader);

}  // namespace LumoCore
