#pragma once
// The current activity of this app on the simulated device, and the platform
// services the app reaches through it: the package manager and the content
// resolver. Java failures surface as JavaException.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "android/ContentResolver.h"
#include "android/Intent.h"
#include "engine/core/Event.h"

namespace Android {

class Intent;

struct ActivityInfo {
    std::string name;
};

struct PackageInfo {
    std::string packageName;
    // Absent unless asked for with GET_RECEIVERS, and for packages that declare none.
    std::optional<std::vector<ActivityInfo>> receivers;
};

class PackageManager {
public:
    static constexpr int GET_RECEIVERS = 0x2;
    // Installed packages in the device's order, read fresh from the device.
    std::vector<PackageInfo> getInstalledPackages(int flags) const;
    // The package as installed now; an unknown package throws NameNotFoundException.
    PackageInfo getPackageInfo(const std::string& packageName, int flags) const;
    // The intent that starts the package's launcher entry; none for a package
    // that is not installed or has no launcher entry.
    std::optional<Intent> getLaunchIntentForPackage(const std::string& packageName) const;
};

class Activity {
public:
    // This app's package id.
    static std::string getPackageName();
    static PackageManager getPackageManager();
    // This app's files folder (absolute).
    static std::string getFilesDir();
    static ContentResolver getContentResolver();

    // Links that open the app (ACTION_VIEW intents). The link that started the
    // app, "" when none; set by the launcher before the first scene.
    static std::string getLaunchUrl();
    static void setLaunchUrl(const std::string& url);
    // A link delivered to the running app (its new intent): every listener hears it at once.
    static void deliverViewIntent(const std::string& url);
    static inline Engine::Event<std::string> deepLinkActivated;
    static void ResetForTests();
    // Throws JavaException (ActivityNotFoundException) when no installed app takes it.
    static void startActivity(const Intent& intent);
};

}  // namespace Android
