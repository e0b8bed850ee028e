#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/util/JsonRecord.h"
#include "android/Device.h"
#include "engine/util/Files.h"
#include "engine/util/Log.h"

namespace fs = std::filesystem;
using Android::Device;

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs and neighbouring tests apart. The folder is
        // removed but not created, so the first test also shows that Open copes with a root that
        // does not exist yet.
        root = fs::temp_directory_path() / ("lumo_device_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    void TearDown() override {
        // Runs after a failed ASSERT too, and also when the test has already closed the device
        // itself.
        Device::Close();
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(DeviceTest, FirstStartWritesProfileWithLocaleFromLang) {
    // LANG must be set before the Open that reads it. The charset suffix is cut, so de_AT.UTF-8
    // gives de_AT.
    setenv("LANG", "de_AT.UTF-8", 1);
    ASSERT_TRUE(Device::Open(root.string()));
    EXPECT_EQ(Device::Profile().locale, "de_AT");
    EXPECT_EQ(Device::Profile().appPackageId, "com.lumo.letters");
    ASSERT_NE(Device::Profile().FindPackage("com.lumo.letters"), nullptr);
    EXPECT_TRUE(fs::is_directory(root / "data" / "com.lumo.letters" / "files"));
    EXPECT_EQ(Device::PersistentDataPath(), (root / "data" / "com.lumo.letters" / "files").string());
    EXPECT_TRUE(fs::exists(root / "device.json"));

    // A later start keeps the stored locale even when LANG changed.
    Device::MutableProfile().dpi = 480;
    ASSERT_TRUE(Device::SaveProfile());
    Device::Close();
    setenv("LANG", "fr_FR.UTF-8", 1);
    ASSERT_TRUE(Device::Open(root.string()));
    EXPECT_EQ(Device::Profile().locale, "de_AT");
    EXPECT_EQ(Device::Profile().dpi, 480);
    // Still one entry: opening again must not add the app's own package a second time.
    EXPECT_EQ(Device::Profile().installedPackages.size(), 1u);
}

TEST_F(DeviceTest, UnreadableProfileIsKeptAndDefaultsServe) {
    fs::create_directories(root);
    Engine::Files::WriteAtomic((root / "device.json").string(), "{not json");
    // The capture has to exist before Open, since the message is logged during that call.
    Engine::ScopedLogCapture capture;
    ASSERT_TRUE(Device::Open(root.string()));
    EXPECT_TRUE(capture->ContainsSubstring("Device: unreadable profile"));
    EXPECT_EQ(Device::Profile().SDK_INT, 33);
    // Unchanged bytes show that Open did not write the defaults over the damaged file.
    EXPECT_EQ(*Engine::Files::ReadAll((root / "device.json").string()), "{not json");
}

// The package list is read again only when device.json is another file; a
// refused one is told once a run, however often the packages are asked for.
TEST_F(DeviceTest, InstalledPackagesAreReadAgainOnlyWhenTheProfileChanged) {
    ASSERT_TRUE(Device::Open(root.string()));
    const fs::path profile = root / "device.json";
    Engine::ScopedLogCapture capture;
    // Another process installs an app: its profile is written anew.
    Android::DeviceProfile other = Device::Profile();
    other.installedPackages.push_back({});
    other.installedPackages.back().packageId = "doz.oredozeru.other";
    ASSERT_TRUE(Engine::Files::WriteAtomic(profile.string(), Engine::Json::Serialize(other, 2)));
    Device::ReloadInstalledPackages();
    EXPECT_NE(Device::Profile().FindPackage("doz.oredozeru.other"), nullptr);

    // Refused versions, each read and told once however often the list is asked for.
    ASSERT_TRUE(Engine::Files::WriteAtomic(profile.string(), "{torn"));
    for (int i = 0; i < 20; ++i) Device::ReloadInstalledPackages();
    ASSERT_TRUE(Engine::Files::WriteAtomic(profile.string(), "{torn again"));
    for (int i = 0; i < 20; ++i) Device::ReloadInstalledPackages();
    size_t told = 0;
    for (const std::string& line : capture->Texts(Engine::LogLevel::Error)) told += line.rfind("Device: unreadable profile", 0) == 0;
    EXPECT_EQ(told, 1u);
    EXPECT_NE(Device::Profile().FindPackage("doz.oredozeru.other"), nullptr);  // the list known stays

    // A readable profile again, the other app gone.
    other.installedPackages.pop_back();
    ASSERT_TRUE(Engine::Files::WriteAtomic(profile.string(), Engine::Json::Serialize(other, 2)));
    Device::ReloadInstalledPackages();
    EXPECT_EQ(Device::Profile().FindPackage("doz.oredozeru.other"), nullptr);
    EXPECT_NE(Device::Profile().FindPackage("com.lumo.letters"), nullptr);
}

// A profile that is a FIFO would hang the start, one that links to /dev/zero
// would eat the memory: both are refused and the defaults serve.
TEST_F(DeviceTest, ProfileThatIsNoRegularFileIsRefusedAtOnce) {
    for (int kind = 0; kind < 2; ++kind) {
        fs::remove_all(root);
        fs::create_directories(root);
        const fs::path profile = root / "device.json";
        if (kind == 0)
            ASSERT_EQ(::mkfifo(profile.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", profile);
        // Declared inside the loop, so the second round cannot pass on the message of the first.
        Engine::ScopedLogCapture capture;
        ASSERT_TRUE(Device::Open(root.string()));
        EXPECT_TRUE(capture->ContainsSubstring("not a regular file")) << kind;
        EXPECT_EQ(Device::Profile().SDK_INT, 33);
        Device::Close();
    }
}

// Temporaries that a killed profile save left behind are cleared at the next start.
TEST_F(DeviceTest, StaleProfileTemporariesAreRemovedAtOpen) {
    fs::create_directories(root);
    const fs::path stale = root / ".device.json.tmp999999999_0";
    // The leftovers lie in two places, beside device.json and in the app's files folder, so the
    // sweep must reach both.
    const fs::path staleFile = root / "data" / "com.lumo.letters" / "files" / ".save.json.tmp999999999_1";
    Engine::Files::WriteAtomic(stale.string(), "{");
    Engine::Files::WriteAtomic(staleFile.string(), "{");
    ASSERT_TRUE(Device::Open(root.string()));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(staleFile));
}

TEST_F(DeviceTest, PackageIdsThatWouldEscapeTheRootAreRefused) {
    for (const char* bad : {"", "..", "a/b", "../x", "a..b", ".a", "a b"}) EXPECT_FALSE(Device::IsValidPackageId(bad)) << bad;
    EXPECT_TRUE(Device::IsValidPackageId("com.example.app_2"));
    ASSERT_TRUE(Device::Open(root.string()));
    // A bad id gives an empty path here, while Open reports it by returning false.
    EXPECT_EQ(Device::PackageFilesPath("../../etc"), "");
    EXPECT_FALSE(Device::Open(root.string(), "../evil"));
}

// Text from a dot or an @ onwards is dropped; "C" and an empty value name no region and fall back
// to en_US.
TEST(DeviceLocale, FromLang) {
    EXPECT_EQ(Device::LocaleFromLang("en_GB.UTF-8"), "en_GB");
    EXPECT_EQ(Device::LocaleFromLang("sr_RS@latin"), "sr_RS");
    EXPECT_EQ(Device::LocaleFromLang("C"), "en_US");
    EXPECT_EQ(Device::LocaleFromLang(""), "en_US");
}
