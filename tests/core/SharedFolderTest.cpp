/*
 * Checks which app of a group keeps the shared folder and how the others reach it. The choice is
 * made when the file stores are created and again on a resume: first a saved holder that can still
 * be used, then another app whose folder has the marker exists.txt, then this app itself. While
 * another app is the holder, reads and writes pass through its provider and land in its folder.
 * Tests therefore install apps and place markers before they create the stores.
 */
#include "DeviceCoreFixture.h"
#include "core/StandaloneTestingBuildManager.h"

using namespace LumoCore;
namespace fs = std::filesystem;
using DeviceTest::GiveMarker;
using DeviceTest::Install;
using DeviceTest::MakerApp;
using DeviceTest::SharedFolderOf;

namespace {

class SharedFolderTest : public DeviceCoreTest {
protected:
    AndroidFileManager* Shared() { return AndroidFileManager::Instance; }
    int changes = 0;
    // Called before the stores exist, this shows that the first choice raises no event; called
    // later, it counts just the changes. The handler keeps a pointer to the fixture, so the event
    // must not be raised after the fixture is gone.
    void CountChanges() {
        AndroidFileManager::OnChangedSavingFilesAppsPackageAction.Add([this] { ++changes; });
    }
};

TEST_F(SharedFolderTest, FirstAppOfTheMakerHoldsTheFolderItself) {
    Install(MakerApp("com.lumo.other"));  // installed, but holds no marker
    CountChanges();
    CreateFileStores();
    EXPECT_EQ(Shared()->SavingFilesAppsPackage(), Self());
    EXPECT_TRUE(fs::exists(SharedFolderOf(Self()) / "exists.txt"));
    EXPECT_EQ(Engine::Prefs::GetString(AndroidFileManager::SAVE_PACAKAGE), Self());
    EXPECT_EQ(changes, 0);
}

TEST_F(SharedFolderTest, LaterAppUsesTheHolderThroughItsProvider) {
    Install(MakerApp("com.lumo.other"));
    GiveMarker("com.lumo.other");
    CountChanges();
    CreateFileStores();
    EXPECT_EQ(Shared()->SavingFilesAppsPackage(), "com.lumo.other");
    EXPECT_FALSE(fs::exists(SharedFolderOf(Self()) / "exists.txt"));
    EXPECT_EQ(changes, 0);

    // The line breaks and the three-byte character would expose a transfer that works line by line
    // or alters the bytes.
    const std::string twoLines = "first line\nsecond line \xE2\x9C\x93\n";
    EXPECT_TRUE(FileManager::instance->SaveSharedTextFile("notes.txt", &twoLines));
    EXPECT_EQ(*Engine::Files::ReadAll((SharedFolderOf("com.lumo.other") / "notes.txt").string()), twoLines);
    std::string read;
    ASSERT_TRUE(FileManager::instance->TryLoadSharedTextFile("notes.txt", read));
    EXPECT_EQ(read, twoLines);  // whole, line breaks and UTF-8 kept
    EXPECT_FALSE(FileManager::instance->TryLoadSharedTextFile("missing.txt", read));

    EXPECT_TRUE(FileManager::instance->DeleteSharedTextFile("notes.txt", true));
    EXPECT_FALSE(FileManager::instance->DeleteSharedTextFile("notes.txt", true));  // zero rows
    EXPECT_FALSE(fs::exists(SharedFolderOf("com.lumo.other") / "notes.txt"));
}

TEST_F(SharedFolderTest, PicturesThroughTheProviderArePngWithAlphaJpegWithout) {
    Install(MakerApp("com.lumo.other"));
    GiveMarker("com.lumo.other");
    CreateFileStores();
    auto* store = FileManager::instance;
    // get() hands over a bare pointer; the temporary picture lives until the end of this
    // statement, which is long enough for the call.
    store->SaveSharedTexture("clear", Picture(16, 8, 0).get(), false);
    store->SaveSharedTexture("opaque", Picture(16, 8, 255).get(), false);
    ASSERT_TRUE(fs::exists(SharedFolderOf("com.lumo.other") / "clear.png"));
    auto clearBytes = Shared()->GetTexture2D("clear");
    ASSERT_NE(clearBytes, nullptr);
    EXPECT_EQ(clearBytes->GetPixel32(0, 0).a, 0);
    EXPECT_EQ(clearBytes->width(), 16);
    // The provider read re-encodes: check what it hands over.
    auto opaque = Shared()->GetTexture2D("opaque");
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->GetPixel32(0, 0).a, 255);
    EXPECT_NEAR(opaque->GetPixel32(3, 3).b, 200, 8);  // lossy, close

    FileManager::Texture texture;
    ASSERT_TRUE(store->TryLoadSharedTexture("clear", texture));
    EXPECT_EQ(texture->name, "SharedTexture_clear");
    EXPECT_TRUE(store->DeleteSharedTexture("clear", true));
    EXPECT_FALSE(fs::exists(SharedFolderOf("com.lumo.other") / "clear.png"));
    EXPECT_FALSE(store->SharedTextureExists("clear"));
}

TEST_F(SharedFolderTest, UninstalledHolderIsReplacedOnResumeWithOneEvent) {
    Install(MakerApp("com.lumo.other"));
    GiveMarker("com.lumo.other");
    Install(MakerApp("doz.oredozeru.third"));
    CreateFileStores();
    ASSERT_EQ(Shared()->SavingFilesAppsPackage(), "com.lumo.other");
    CountChanges();
    DeviceTest::Uninstall("com.lumo.other");
    const std::string text = "x";
    EXPECT_FALSE(FileManager::instance->SaveSharedTextFile("late.txt", &text));  // the real outcome, before the resume
    Resume();
    EXPECT_EQ(Shared()->SavingFilesAppsPackage(), Self());  // the third app holds no marker
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Engine::Prefs::GetString(AndroidFileManager::SAVE_PACAKAGE), Self());
    // A resume that finds the same holder is no change, so the count stays at 1.
    Resume();
    EXPECT_EQ(changes, 1);

    // Another holder with a marker is preferred over this app.
    Engine::Prefs::SetString(AndroidFileManager::SAVE_PACAKAGE, "com.lumo.gone");
    // The saved name now belongs to no installed app, so the resume searches again. This app was
    // the holder until now, yet the other app with a marker wins.
    GiveMarker("doz.oredozeru.third");
    Resume();
    EXPECT_EQ(Shared()->SavingFilesAppsPackage(), "doz.oredozeru.third");
    EXPECT_EQ(changes, 2);
}

TEST_F(SharedFolderTest, SavedHolderThatIsThisAppPutsBackItsLostMarker) {
    // The saved choice outranks another app's marker. Without it the search would pick the other
    // app, as in the provider tests above.
    Engine::Prefs::SetString(AndroidFileManager::SAVE_PACAKAGE, Self());
    Install(MakerApp("com.lumo.other"));
    GiveMarker("com.lumo.other");
    CreateFileStores();
    EXPECT_EQ(Shared()->SavingFilesAppsPackage(), Self());
    EXPECT_TRUE(fs::exists(SharedFolderOf(Self()) / "exists.txt"));
}

TEST_F(SharedFolderTest, NamesNeverLeaveTheSharedFolder) {
    CreateFileStores();
    // As the holder this app works on its own files, so the checks below test its own refusal of
    // names and not a provider's.
    ASSERT_TRUE(Shared()->IsHolder());
    // With this folder in place, a write to ../../outside could not fail merely because the folder
    // is absent.
    fs::create_directories(root / "outside");
    const std::string text = "secret";
    for (const char* bad : {"../escape.txt", "../../outside/x.txt", "/tmp/x.txt", "a/b.txt", "a\\b", ""}) {
        EXPECT_FALSE(Shared()->SaveFileText(bad, text)) << bad;
        EXPECT_FALSE(Shared()->GetText(bad)) << bad;
        EXPECT_FALSE(Shared()->DeleteFile(bad, false)) << bad;
    }
    EXPECT_FALSE(Shared()->SaveTextureBytes("../up", {1, 2, 3}));
    EXPECT_FALSE(fs::exists(fs::path(Android::Device::PersistentDataPath()) / "escape.txt"));
    EXPECT_TRUE(Log().ContainsSubstring("SaveFileText: Failed! path["));
}

}  // namespace

namespace {

class TestBuildConfigTest : public DeviceCoreTest {};

TEST_F(TestBuildConfigTest, ConfigurationIsFoundInTheHoldersFolder) {
    Install(MakerApp("com.lumo.other"));
    GiveMarker("com.lumo.other");
    // The file lies in the other app's folder, so finding it proves that the lookup goes through
    // the holder. The stores have to exist before the component is added, because it reads the
    // file at once.
    Engine::Files::WriteAtomic((SharedFolderOf("com.lumo.other") / "StandaloneTestingBuildConfig.json").string(),
                               R"({"env":"Staging","languageCode":"de","countryCode":""})");
    CreateFileStores();
    Engine::GameObject::Create("TestBuild")->AddComponent<StandaloneTestingBuild::StandaloneTestingBuildManager>();
    using M = StandaloneTestingBuild::StandaloneTestingBuildManager;
    EXPECT_EQ(Engine::Prefs::GetString(M::CLOUD_ENV_KEY), "Staging");
    EXPECT_EQ(Engine::Prefs::GetString(M::LANGUAGE_CODE_KEY), "de");
    // An empty field writes no key at all, rather than an empty value.
    EXPECT_FALSE(Engine::Prefs::HasKey(M::COUNTRY_CODE_KEY));
}

}  // namespace
