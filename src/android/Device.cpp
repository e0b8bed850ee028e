#include "engine/util/JsonRecord.h"
#include "android/Device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/util/Files.h"
#include "engine/util/Log.h"

namespace Android {

namespace fs = std::filesystem;

namespace {
struct State {
    bool open = false;
    std::string root;
    DeviceProfile profile;
    std::string storedAppPackageId;  // the profile's own, kept on save when this run is another app
    // The version of device.json that the profile in memory came from (or went to):
    // the package list is read again only when the file is another.
    Engine::Files::Stamp profileStamp;
    bool stampKnown = false;
    bool refusalLogged = false;  // an unreadable profile is told once a run
};

void RememberProfileStamp(State& s, const std::string& path) {
    s.stampKnown = Engine::Files::StampOf(path, s.profileStamp) == Engine::Files::StampResult::Found;
}
State& S() {
    static State s;
    return s;
}
}  // namespace

// The answer points into installedPackages, so adding to or replacing that list can leave it
// dangling. Copy the entry if it must outlive such a change.
const InstalledPackage* DeviceProfile::FindPackage(const std::string& packageId) const {
    for (auto& p : installedPackages)
        if (p.packageId == packageId) return &p;
    return nullptr;
}

std::string Device::LocaleFromLang(const std::string& lang) {
    // The charset goes first so that "C.UTF-8" is also recognised as "C" and gives "en_US".
    std::string l = lang.substr(0, lang.find_first_of(".@"));
    if (l.empty() || l == "C" || l == "POSIX") return "en_US";
    return l;
}

bool Device::IsValidPackageId(const std::string& id) {
    // The id becomes a folder name under data/, so it must be one path component without empty
    // dotted parts: "a..b", ".a" and "a/b" fail, "com.lumo.letters" passes.
    if (id.empty() || id.size() > 255 || id.front() == '.' || id.back() == '.') return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_')) return false;
    return id.find("..") == std::string::npos;
}

std::string Device::DefaultRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // A variable that is set but empty counts as unset, here and for HOME below.
    if (xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = fs::temp_directory_path();
    return (base / "lumo-letters" / "device").string();
}

namespace {
// What this app's manifest declares: the maker's receiver and file provider.
void DeclareManifest(InstalledPackage& self) {
    // Added only when absent, so declaring twice leaves one entry.
    if (std::find(self.receivers.begin(), self.receivers.end(), Device::MAKER_DATA_RECEIVER) == self.receivers.end())
        self.receivers.push_back(Device::MAKER_DATA_RECEIVER);
    self.hasFileProvider = true;
}
}  // namespace

bool Device::Open(const std::string& root, const std::string& requestedPackageId) {
    State& s = S();
    s = State{};
    const std::string packageId = requestedPackageId.empty() ? DEFAULT_PACKAGE_ID : requestedPackageId;
    if (!IsValidPackageId(packageId)) {
        Engine::Log::Error("Device: invalid package id[" + packageId + "]");
        return false;
    }
    std::string error;
    if (!Engine::Files::EnsureDirectory(root, &error)) {
        Engine::Log::Error("Device: cannot create root[" + root + "] " + error);
        return false;
    }
    s.root = fs::absolute(root).lexically_normal().string();
    std::string profilePath = (fs::path(s.root) / PROFILE_FILE).string();
    // Temporaries of profile saves that a kill stopped before their rename.
    Engine::Files::RemoveStaleTemporaries(s.root);
    bool fresh = !Engine::Files::Exists(profilePath);
    bool save = fresh;
    bool unreadable = false;
    if (!fresh) {
        RememberProfileStamp(s, profilePath);  // before the read: a file replaced meanwhile is read again
        auto text = Engine::Files::ReadRegularFile(profilePath, Engine::Files::MAX_PROFILE_BYTES, &error);
        if (!text || !Engine::Json::TryParse(*text, s.profile, &error)) {
            Engine::Log::Error("Device: unreadable profile[" + profilePath + "] " + error + "; running on defaults");
            s.profile = DeviceProfile{};
            unreadable = true;
            s.refusalLogged = true;
        }
    } else {
        const char* lang = std::getenv("LANG");
        s.profile.locale = LocaleFromLang(lang ? lang : "");
    }
    if (s.profile.appPackageId.empty() || !IsValidPackageId(s.profile.appPackageId)) {
        s.profile.appPackageId = packageId;
        save = true;
    }
    s.storedAppPackageId = s.profile.appPackageId;
    if (!requestedPackageId.empty()) s.profile.appPackageId = requestedPackageId;
    if (!s.profile.FindPackage(s.profile.appPackageId)) {
        InstalledPackage self;
        self.packageId = s.profile.appPackageId;
        DeclareManifest(self);
        if (s.profile.appPackageId == s.storedAppPackageId)
            s.profile.installedPackages.insert(s.profile.installedPackages.begin(), self);
        else
            s.profile.installedPackages.push_back(self);  // installed after the apps already there
        save = true;
    }
    for (auto& p : s.profile.installedPackages)
        if (p.packageId == s.profile.appPackageId) {
            if (p.hasFileProvider && std::find(p.receivers.begin(), p.receivers.end(), MAKER_DATA_RECEIVER) != p.receivers.end())
                break;
            DeclareManifest(p);
            save = true;
        }
    s.open = true;
    Engine::Files::EnsureDirectory(PersistentDataPath());
    Engine::Files::RemoveStaleTemporaries(PersistentDataPath());  // the app's own files, killed mid-write
    if (save && !unreadable) SaveProfile();
    return true;
}

void Device::Close() { S() = State{}; }
bool Device::IsOpen() { return S().open; }
std::string Device::Root() { return S().root; }
const DeviceProfile& Device::Profile() { return S().profile; }
DeviceProfile& Device::MutableProfile() { return S().profile; }

bool Device::SaveProfile() {
    State& s = S();
    if (!s.open) return false;
    std::string error;
    DeviceProfile stored = s.profile;
    stored.appPackageId = s.storedAppPackageId.empty() ? s.profile.appPackageId : s.storedAppPackageId;
    const std::string path = (fs::path(s.root) / PROFILE_FILE).string();
    if (!Engine::Files::WriteAtomic(path, Engine::Json::Serialize(stored, 2) + "\n", &error)) {
        Engine::Log::Error("Device: cannot save profile " + error);
        return false;
    }
    RememberProfileStamp(s, path);
    return true;
}

void Device::ReloadInstalledPackages() {
    State& s = S();
    if (!s.open) return;
    const std::string path = (fs::path(s.root) / PROFILE_FILE).string();
    Engine::Files::Stamp stamp;
    const bool stamped = Engine::Files::StampOf(path, stamp) == Engine::Files::StampResult::Found;
    if (stamped && s.stampKnown && stamp == s.profileStamp) return;  // the version already known
    std::string error;
    DeviceProfile fresh;
    auto text = Engine::Files::ReadRegularFile(path, Engine::Files::MAX_PROFILE_BYTES, &error);
    if (!text || !Engine::Json::TryParse(*text, fresh, &error)) {
        if (!s.refusalLogged)
            Engine::Log::Error("Device: unreadable profile[" + path + "] " + error + "; keeping the installed packages known");
        s.refusalLogged = true;
        // This version is refused for good; a new one is read again.
        s.profileStamp = stamp;
        s.stampKnown = stamped;
        return;
    }
    s.profileStamp = stamp;
    s.stampKnown = stamped;
    // This app is installed while it runs, whatever the file says.
    InstalledPackage self;
    if (auto* own = s.profile.FindPackage(s.profile.appPackageId)) self = *own;
    s.profile.installedPackages = std::move(fresh.installedPackages);
    if (!s.profile.FindPackage(s.profile.appPackageId)) s.profile.installedPackages.push_back(self);
}

std::string Device::PackageDataPath(const std::string& packageId) {
    if (!IsValidPackageId(packageId)) return "";
    return (fs::path(S().root) / "data" / packageId).string();
}

std::string Device::PackageFilesPath(const std::string& packageId) {
    std::string base = PackageDataPath(packageId);
    // An invalid id must stay "" here: joining "files" to an empty path would give the relative
    // folder "files".
    return base.empty() ? "" : (fs::path(base) / "files").string();
}

std::string Device::PersistentDataPath() { return PackageFilesPath(S().profile.appPackageId); }

std::string Device::SettingsStorePath() {
    std::string base = PackageDataPath(S().profile.appPackageId);
    return base.empty() ? "" : (fs::path(base) / "shared_prefs" / "settings.sqlite").string();
}

}  // namespace Android
