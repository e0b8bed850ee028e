#pragma once
// The simulated Android device: a profile (device.json) and the folders of each
// installed package under the device root. Deleting the root is a fresh install.
// Later facilities (keychain, shared folder, gallery, intents) live beside it
// under the same root and extend the profile with their own fields.
#include <string>
#include <vector>

#include "engine/util/RecordFields.h"

namespace Android {

struct InstalledPackage {
    std::string packageId;
    std::vector<std::string> receivers;     // broadcast receivers the package declares
    bool signatureValid = true;             // the maker's signature check passes
    bool hasLaunchIntent = true;
    bool hasFileProvider = false;           // carries the maker's file provider
    // How the maker's library of this package behaves (scripted devices):
    bool signatureThrows = false;           // the signature check fails with an exception
    // Answer to another app's keychain import: "" copies the keychain for real
    // ("true" when it held data, else "false"); "true", "false" and "lend"
    // answer so without copying; "silent" never answers; "throw" fails the call.
    std::string keychainImport;
    int keychainAnswerFrames = 1;           // frames until that answer arrives
    // A store app's in-app review: error codes its request and launch steps answer (0: none).
    int reviewRequestError = 0;
    int reviewLaunchError = 0;
    LUMO_RECORD_FIELDS(packageId, receivers, signatureValid, hasLaunchIntent, hasFileProvider, signatureThrows, keychainImport,
                       keychainAnswerFrames, reviewRequestError, reviewLaunchError)
};

struct DeviceProfile {
    std::string model = "Lumo Simulated Tablet";
    std::string manufacturer = "Lumo";
    std::string osVersion = "13";
    int SDK_INT = 33;
    std::string locale = "en_US";           // language_COUNTRY, from LANG at first start
    int dpi = 320;
    std::string appPackageId;               // this app's own package
    std::vector<InstalledPackage> installedPackages;
    bool storagePermissionGranted = true;   // the user's answer when a picture goes to the gallery
    LUMO_RECORD_FIELDS(model, manufacturer, osVersion, SDK_INT, locale, dpi, appPackageId, installedPackages,
                       storagePermissionGranted)

    const InstalledPackage* FindPackage(const std::string& packageId) const;
};

class Device {
public:
    static constexpr const char* DEFAULT_PACKAGE_ID = "com.lumo.letters";
    static constexpr const char* PROFILE_FILE = "device.json";
    // Receiver class of the maker's library; every app of the maker declares it.
    static constexpr const char* MAKER_DATA_RECEIVER = "doz.oredozeru.lumoapi.DataReceiver";

    // Opens the device at `root` (created on first use). A fresh profile takes its
    // locale from LANG and lists this app as installed. A profile that cannot be
    // read is logged and left on disk; the device then runs on defaults.
    // `packageId` is the app this process runs (another copy of the app with its
    // own package is another app on the same device); empty: the profile's own.
    static bool Open(const std::string& root, const std::string& packageId = "");
    static void Close();
    static bool IsOpen();

    // $XDG_DATA_HOME/lumo-letters/device (or ~/.local/share/lumo-letters/device).
    static std::string DefaultRoot();
    static std::string Root();
    static const DeviceProfile& Profile();
    static DeviceProfile& MutableProfile();
    static bool SaveProfile();
    // Re-reads the installed packages from device.json (another app may have
    // been installed or removed meanwhile); the profile in memory stays when
    // the file cannot be read.
    static void ReloadInstalledPackages();

    static bool IsValidPackageId(const std::string& packageId);
    // data/<package>/ of any package, and its files/ folder.
    static std::string PackageDataPath(const std::string& packageId);
    static std::string PackageFilesPath(const std::string& packageId);
    // This app's private files folder (the persistent data path).
    static std::string PersistentDataPath();
    // This app's settings store file.
    static std::string SettingsStorePath();

    // "de_DE.UTF-8" -> "de_DE"; "C", "POSIX" or empty -> "en_US".
    static std::string LocaleFromLang(const std::string& lang);
};

}  // namespace Android
