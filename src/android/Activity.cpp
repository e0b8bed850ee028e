/*
 * Answers the app's questions about packages, folders and links from the simulated device. Package
 * queries first check that a device is open, then reload its installed list, so a change on the
 * device shows in the next call. The launch link is kept in one process-wide string, while a link
 * delivered later is only raised as an event and not stored.
 */
#include "android/Activity.h"

#include "android/Device.h"
#include "android/Intent.h"
#include "android/JavaException.h"
#include "engine/core/TestReset.h"
#include "engine/util/Log.h"

namespace Android {

std::vector<PackageInfo> PackageManager::getInstalledPackages(int flags) const {
    if (!Device::IsOpen()) throw JavaException("java.lang.IllegalStateException: no device");
    Device::ReloadInstalledPackages();
    std::vector<PackageInfo> out;
    for (const InstalledPackage& p : Device::Profile().installedPackages) {
        PackageInfo info;
        info.packageName = p.packageId;
        if ((flags & GET_RECEIVERS) && !p.receivers.empty()) {
            // The optional is filled only here, so callers must test receivers before reading it,
            // even when they passed GET_RECEIVERS.
            info.receivers.emplace();
            for (const std::string& r : p.receivers) info.receivers->push_back({r});
        }
        out.push_back(std::move(info));
    }
    return out;
}

// The open-device check and the reload both happen inside getInstalledPackages.
PackageInfo PackageManager::getPackageInfo(const std::string& packageName, int flags) const {
    for (PackageInfo& info : getInstalledPackages(flags))
        if (info.packageName == packageName) return info;
    throw JavaException("android.content.pm.PackageManager$NameNotFoundException: " + packageName);
}

std::optional<Intent> PackageManager::getLaunchIntentForPackage(const std::string& packageName) const {
    if (!Device::IsOpen()) throw JavaException("java.lang.IllegalStateException: no device");
    Device::ReloadInstalledPackages();
    // Looked up after the reload, so the answer comes from the fresh list.
    const InstalledPackage* p = Device::Profile().FindPackage(packageName);
    if (!p || !p->hasLaunchIntent) return std::nullopt;
    Intent intent(Intent::ACTION_MAIN, Uri::parse(""));
    intent.setPackage(packageName);
    return intent;
}

std::string Activity::getPackageName() { return Device::Profile().appPackageId; }

PackageManager Activity::getPackageManager() { return {}; }

std::string Activity::getFilesDir() {
    if (!Device::IsOpen()) throw JavaException("java.lang.IllegalStateException: no device");
    return Device::PersistentDataPath();
}

ContentResolver Activity::getContentResolver() { return ContentResolver(getPackageName()); }

namespace {
std::string& LaunchUrl() {
    static std::string url;
    return url;
}
}  // namespace

std::string Activity::getLaunchUrl() { return LaunchUrl(); }
void Activity::setLaunchUrl(const std::string& url) { LaunchUrl() = url; }

// Listeners run inside this call; the launch link stays as it was.
void Activity::deliverViewIntent(const std::string& url) {
    Engine::Log::Info("Intent ACTION_VIEW delivered to " + (Device::IsOpen() ? getPackageName() : std::string("the app")));
    deepLinkActivated.Raise(url);
}

void Activity::ResetForTests() {
    LaunchUrl().clear();
    deepLinkActivated.Clear();
}

LUMO_TEST_RESET(Android, Activity::ResetForTests);

}  // namespace Android
