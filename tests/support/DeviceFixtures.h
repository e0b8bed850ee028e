#pragma once
// Simulated devices for tests: a temporary device root, the maker's other
// apps scripted into its profile, and helpers that reach their folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "android/Device.h"
#include "android/KeychainApi.h"
#include "android/PublicFileProvider.h"
#include "engine/util/Files.h"

namespace DeviceTest {

namespace fs = std::filesystem;

inline fs::path TempRoot(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    fs::path root = fs::temp_directory_path() / ("lumo_" + tag + "_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(root);
    return root;
}

// Another app of the maker (or not), as the device lists it.
inline Android::InstalledPackage MakerApp(const std::string& id) {
    Android::InstalledPackage p;
    p.packageId = id;
    p.receivers = {Android::Device::MAKER_DATA_RECEIVER};
    p.hasFileProvider = true;
    return p;
}

// Installs `package` on the open device (device.json is rewritten).
inline void Install(const Android::InstalledPackage& package) {
    auto& list = Android::Device::MutableProfile().installedPackages;
    for (auto& p : list)
        if (p.packageId == package.packageId) {
            p = package;
            Android::Device::SaveProfile();
            return;
        }
    list.push_back(package);
    Android::Device::SaveProfile();
}

inline void Uninstall(const std::string& packageId) {
    auto& list = Android::Device::MutableProfile().installedPackages;
    std::erase_if(list, [&](const Android::InstalledPackage& p) { return p.packageId == packageId; });
    Android::Device::SaveProfile();
}

inline fs::path SharedFolderOf(const std::string& packageId) {
    return fs::path(Android::Device::PackageFilesPath(packageId)) / Android::lumoapi::PublicFileProvider::SHARED_FOLDER;
}

// Gives an app its marker: it holds the shared folder for the others.
inline void GiveMarker(const std::string& packageId) {
    fs::create_directories(SharedFolderOf(packageId));
    Engine::Files::WriteAtomic((SharedFolderOf(packageId) / "exists.txt").string(), "");
}

inline void SetKeychainValue(const std::string& packageId, const std::string& key, const std::string& value) {
    ASSERT_TRUE(Android::lumoapi::KeychainApi::UpdateStore(packageId, [&](auto& v) { v[key] = value; }));
}

inline std::string KeychainValue(const std::string& packageId, const std::string& key) {
    auto values = Android::lumoapi::KeychainApi::ReadStore(packageId);
    if (!values) return "<unreadable>";
    auto it = values->find(key);
    return it == values->end() ? "<none>" : it->second;
}

inline ino_t Inode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

inline unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

}  // namespace DeviceTest
