/*
 * Tests the app's file store, and the Android bridge beneath it, on a simulated device in a
 * temporary folder. Private pictures are checked three ways: on disk, in the saved name list and
 * through the store's caches. Shared files go to a plain folder in the editor, or through the
 * bridge to the app that holds the shared folder. Tests set up preferences, editor mode or other
 * apps before CreateFileStores, because the managers read them when they start. Transfers through
 * another app finish only when StepWithLibrary drains the background work and runs a frame.
 */
#include <optional>

#include "DeviceCoreFixture.h"
#include "core/StandaloneTestingBuildManager.h"
#include "engine/audio/AudioClip.h"

using namespace LumoCore;
namespace fs = std::filesystem;
using DeviceTest::GiveMarker;
using DeviceTest::Install;
using DeviceTest::MakerApp;
using DeviceTest::SharedFolderOf;

namespace {

// SetUp leaves the stores uncreated, so a test can first seed preferences or switch to editor
// mode. Store() must not be used before the manager has been created.
class FileStoreTest : public DeviceCoreTest {
protected:
    FileManager* Store() { return FileManager::instance; }
    fs::path Private(const std::string& name) { return fs::path(Android::Device::PersistentDataPath()) / name; }
};

TEST_F(FileStoreTest, SavingTwiceKeepsOneNameAndDropsTheStaleTexture) {
    CreateFileStores();
    ASSERT_TRUE(Store()->IsReady());
    Store()->SaveTexture("drawing", Picture(4, 4, 255, {255, 0, 0, 255}).get(), false);
    FileManager::Texture first;
    ASSERT_TRUE(Store()->TryLoadTexture("drawing", first));
    EXPECT_EQ(first->name, "drawing");
    // Kept to show that the refused save below leaves the file on disk untouched, byte for byte.
    const auto bytes = *Engine::Files::ReadAll(Private("drawing.png").string());
    Store()->SaveTexture("drawing", Picture(4, 4, 255, {0, 255, 0, 255}).get(), false);
    EXPECT_TRUE(Log().Contains("Texture drawing already exists!"));
    EXPECT_EQ(*Engine::Files::ReadAll(Private("drawing.png").string()), bytes);

    Store()->SaveTexture("drawing", Picture(4, 4, 255, {0, 255, 0, 255}).get(), true);
    // Overwriting must not add the name a second time, neither in the list in memory nor in the
    // JSON kept in the preferences.
    EXPECT_EQ(Store()->GetFilesList(), std::vector<std::string>{"drawing"});
    EXPECT_EQ(Engine::Prefs::GetString(FileManager::PREFS_KEY), R"({"list":["drawing"]})");
    FileManager::Texture second;
    ASSERT_TRUE(Store()->TryLoadTexture("drawing", second));
    // The first picture was pure red with green 0, so 255 here can come only from the second one.
    EXPECT_EQ(second->GetPixel32(2, 2).g, 255);  // the new picture, not the cached old one
    ASSERT_NE(Store()->GetSprite("drawing"), nullptr);
    EXPECT_TRUE(Store()->DeleteTexture("drawing", true));
    // The first delete removed the picture, so the repeat returns false and logs the missing name.
    EXPECT_FALSE(Store()->DeleteTexture("drawing", true));
    EXPECT_TRUE(Log().Contains("Texture drawing doesn't exists!"));
    EXPECT_TRUE(Store()->GetFilesList().empty());
}

TEST_F(FileStoreTest, NameListFollowsTheFolderAfterTheNextResume) {
    CreateFileStores();
    Store()->SaveTexture("gone", Picture(2, 2, 255).get(), false);
    Store()->SaveTexture("kept", Picture(2, 2, 255).get(), false);
    ASSERT_TRUE(Store()->TextureExists("gone"));
    // Removed behind the store's back, so its list and its memo still name the file.
    fs::remove(Private("gone.png"));
    EXPECT_TRUE(Store()->TextureExists("gone"));  // the memo answers until the next resume
    // Coming back from a pause makes the store look at the folder again: the vanished name is
    // logged and leaves the list, while the other stays.
    Resume();
    EXPECT_FALSE(Store()->TextureExists("gone"));
    EXPECT_TRUE(Log().Contains("Name gone is in the list but not actually exists!"));
    EXPECT_EQ(Store()->GetFilesList(), std::vector<std::string>{"kept"});

    // Before a resume a load finds the file missing: logged, and the name leaves the list.
    ASSERT_TRUE(Store()->TextureExists("kept"));
    fs::remove(Private("kept.png"));
    FileManager::Texture t;
    EXPECT_FALSE(Store()->TryLoadTexture("kept", t));
    EXPECT_TRUE(Log().ContainsSubstring("TryLoadTexture: Failed! path["));
    EXPECT_TRUE(Store()->GetFilesList().empty());

    // A file the list does not know is adopted.
    Picture(2, 2, 255)->SavePNG(Private("found.png").string());
    // The picture was written without the store, so this query is what finds it on disk, logs it
    // and adds the name to the list.
    EXPECT_TRUE(Store()->TextureExists("found"));
    EXPECT_TRUE(Log().Contains("Name found is NOT in the list but actually exists!"));
    EXPECT_EQ(Store()->GetFilesList(), std::vector<std::string>{"found"});
}

TEST_F(FileStoreTest, SavedListThatCannotBeReadStartsEmpty) {
    // Covers text that is not JSON and JSON whose list has the wrong type; each must leave a
    // working store with no names.
    for (const char* saved : {"", "{not json", R"({"list":"x"})"}) {
        Engine::Prefs::SetString(FileManager::PREFS_KEY, saved);
        Create(FILE_MANAGER_TEMPLATE);
        Engine::Application::Step(1);
        EXPECT_TRUE(Store()->GetFilesList().empty()) << saved;
        // Destroyed at once, so the next pass creates a new manager that reads its own saved
        // value.
        Engine::DestroyImmediate(Store()->gameObject());
    }
    // Checked once after the loop, so it shows that at least one of the values was logged. Only
    // the fixed start is compared, as the exception text follows it.
    EXPECT_TRUE(Log().ContainsSubstring("LoadFilesList: Failed! PREFS_KEY[LumoCore_FilesList] Exception["));
}

TEST_F(FileStoreTest, TextNamesStayInTheirFolder) {
    CreateFileStores();
    const std::string text = "{\"events\":[]}";
    EXPECT_TRUE(Store()->SaveTextFile("analytics/queue/0001.json", &text));  // sub-folders are fine
    std::string read;
    ASSERT_TRUE(Store()->TryLoadTextFile("analytics/queue/0001.json", read));
    EXPECT_EQ(read, text);
    // The names climb out directly, climb out through a sub-folder, start at the root, or hold an
    // empty part, a backslash or a dot part. Saving, loading and deleting must each refuse them
    // all.
    for (const char* bad : {"../escape.txt", "a/../../escape.txt", "/etc/passwd", "a//b", "a\\b", "./x"}) {
        EXPECT_FALSE(Store()->SaveTextFile(bad, &text)) << bad;
        EXPECT_FALSE(Store()->TryLoadTextFile(bad, read)) << bad;
        EXPECT_FALSE(Store()->DeleteTextFile(bad, false)) << bad;
    }
    // This is where ../escape.txt would have landed: one level above the data folder.
    EXPECT_FALSE(fs::exists(fs::path(Android::Device::PersistentDataPath()).parent_path() / "escape.txt"));
    // Content is passed by pointer, and null is refused with a log line that names the file.
    EXPECT_FALSE(Store()->SaveTextFile("x.txt", nullptr));
    EXPECT_TRUE(Log().Contains("SaveTextFile: content is null! fileName[x.txt]"));
    EXPECT_TRUE(Store()->DeleteTextFile("analytics/queue/0001.json", true));
    EXPECT_FALSE(Store()->DeleteTextFile("analytics/queue/0001.json", true));
    EXPECT_TRUE(Log().Contains("DeleteTextFile: fileName analytics/queue/0001.json doesn't exists!"));
}

TEST_F(FileStoreTest, SceneChangeEmptiesTheCachesAndAudioIsRefusedOnAndroid) {
    CreateFileStores();
    Store()->SaveTexture("p", Picture(2, 2, 255).get(), false);
    FileManager::Texture a, b;
    ASSERT_TRUE(Store()->TryLoadTexture("p", a));
    ASSERT_TRUE(Store()->TryLoadTexture("p", b));
    // Equal pointers show that the second load returned the cached object and did not decode the
    // file again.
    EXPECT_EQ(a, b);
    Engine::SceneList::Register(1, "Other", [](Engine::Scene&) {});
    // The store outlives this change of scene, since it is used again below, but its cached
    // textures do not.
    Engine::SceneManager::LoadScene(1);
    Engine::Application::Step(1);
    ASSERT_TRUE(Store()->TryLoadTexture("p", b));
    EXPECT_NE(a, b);  // decoded again

    const std::vector<uint8_t> data{1, 2};
    EXPECT_FALSE(Store()->SaveSharedAudioClip("clip", &data));
    EXPECT_FALSE(Store()->DeleteSharedAudioClip("clip", true));
    // A null answer adds 1 and a clip adds 10, so a total of 1 means exactly one answer, and that
    // it was null. No frame runs in between, so the answer comes while the routine is being
    // started.
    int answers = 0;
    Engine::GameObject::Find("FileManager")->GetComponent<FileManager>()->StartRoutine(
        Store()->TryLoadSharedAudioClip("clip", [&](std::shared_ptr<Engine::AudioClip> c) { answers += c ? 10 : 1; }));
    EXPECT_EQ(answers, 1);
    for (const char* e : {"SaveSharedAudioClip: ANDROID NOT SUPPORTED!", "DeleteSharedAudioClip: ANDROID NOT SUPPORTED!",
                          "TryLoadSharedAudioClip: ANDROID NOT SUPPORTED!"})
        EXPECT_TRUE(Log().Contains(e)) << e;
}

TEST_F(FileStoreTest, TestBuildFileValidInvalidMissing) {
    using StandaloneTestingBuild::StandaloneTestingBuildManager;
    Utils::IsEditor = true;  // the shared folder is a plain one
    CreateFileStores();
    // The last three fields are the values expected afterwards. Each key holds "keep" before the
    // manager runs, so an expected "keep" means it was left alone. The first file replaces all
    // three, the second only the language; a file that is missing or does not parse sets the
    // environment to Dev and leaves language and country.
    struct Case {
        std::optional<std::string> file;
        const char* env;
        const char* language;
        const char* country;
    } cases[] = {
        {std::string(R"({"env":"Staging","languageCode":"de","countryCode":"AT"})"), "Staging", "de", "AT"},
        {std::string(R"({"env":"","languageCode":"fr"})"), "keep", "fr", "keep"},
        {std::string("{not json"), "Dev", "keep", "keep"},
        {std::string(""), "Dev", "keep", "keep"},
        {std::nullopt, "Dev", "keep", "keep"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file.value_or("<missing>"));
        Engine::Prefs::DeleteAll();
        Engine::Prefs::SetString(StandaloneTestingBuildManager::CLOUD_ENV_KEY, "keep");
        Engine::Prefs::SetString(StandaloneTestingBuildManager::LANGUAGE_CODE_KEY, "keep");
        Engine::Prefs::SetString(StandaloneTestingBuildManager::COUNTRY_CODE_KEY, "keep");
        // The optional tells a missing file from one with content. For a missing one, the file
        // left by the previous case has to be deleted, or it would be read again.
        if (c.file)
            ASSERT_TRUE(Store()->SaveSharedTextFile(StandaloneTestingBuildManager::CONFIG_FILE_NAME, &*c.file));
        else
            Store()->DeleteSharedTextFile(StandaloneTestingBuildManager::CONFIG_FILE_NAME, false);
        // The manager reads the file while it is being added, so the preferences can be checked
        // without running a frame.
        Engine::GameObject::Create("TestBuild")->AddComponent<StandaloneTestingBuildManager>();
        EXPECT_EQ(Engine::Prefs::GetString(StandaloneTestingBuildManager::CLOUD_ENV_KEY), c.env);
        EXPECT_EQ(Engine::Prefs::GetString(StandaloneTestingBuildManager::LANGUAGE_CODE_KEY), c.language);
        EXPECT_EQ(Engine::Prefs::GetString(StandaloneTestingBuildManager::COUNTRY_CODE_KEY), c.country);
    }
}

TEST_F(FileStoreTest, EditorSharesAPlainFolderBesideTheDataFolder) {
    Utils::IsEditor = true;
    CreateFileStores();
    // The shared folder is a sibling of the data folder: for a data folder x/files it is
    // x/SharedFiles.
    const fs::path shared = fs::path(Android::Device::PersistentDataPath()).parent_path() / "SharedFiles";
    EXPECT_EQ(Store()->GetSharedFolderPath(), shared.string());
    EXPECT_TRUE(fs::is_directory(shared));
    const std::string text = "two\nlines";
    ASSERT_TRUE(Store()->SaveSharedTextFile("t.txt", &text));
    std::string read;
    ASSERT_TRUE(Store()->TryLoadSharedTextFile("t.txt", read));
    EXPECT_EQ(read, text);
    // A space, # and %41 would change if the name were handled as a URL, where %41 stands for A.
    // The file must appear under the literal name and load by it.
    Store()->SaveSharedTexture("pic #1 %41", Picture(3, 3, 255).get(), false);
    EXPECT_TRUE(fs::exists(shared / "pic #1 %41.png"));
    FileManager::Texture got;
    int calls = 0;
    Store()->TryLoadSharedTextureAsync("pic #1 %41", [&](FileManager::Texture t) {
        ++calls;
        got = t;
    });
    // The editor reads the plain folder directly, so the callback has already run, once, without a
    // frame.
    EXPECT_EQ(calls, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->name, "SharedTexture_Async_pic #1 %41");
    const std::vector<uint8_t> mp3{0xFF, 0xFB};
    // In editor mode clips are accepted, unlike on Android, and two bytes are enough because
    // saving does not need a playable clip.
    EXPECT_TRUE(Store()->SaveSharedAudioClip("clip", &mp3));
    EXPECT_TRUE(Store()->DeleteSharedAudioClip("clip", true));
    // Shared names follow the same rule as private ones and may not leave their folder.
    EXPECT_FALSE(Store()->SaveSharedTextFile("../out.txt", &text));
}

// ---------------------------------------------------------------- background transfers through another holder

class TransferTest : public FileStoreTest {
protected:
    // The other app must be installed and marked before the stores are created, because the scan
    // made at that point chooses the holder. The assertion stops the test if it was not chosen,
    // since the transfers below would then take another path.
    void SetUp() override {
        FileStoreTest::SetUp();
        Install(MakerApp("com.lumo.other"));
        GiveMarker("com.lumo.other");
        CreateFileStores();
        ASSERT_EQ(AndroidFileManager::Instance->SavingFilesAppsPackage(), "com.lumo.other");
        Picture(8, 8, 0)->SavePNG((SharedFolderOf("com.lumo.other") / "shared.png").string());
    }
    AndroidFileManager* Bridge() { return AndroidFileManager::Instance; }
    Engine::Component* Host() { return Engine::GameObject::Find("Host")->GetComponent<HostComponent>(); }
};

TEST_F(TransferTest, LoadsOfOnePictureShareOneTransferAndAnswerInOrder) {
    std::vector<std::string> calls;
    Store()->TryLoadSharedTextureAsync("shared", [&](FileManager::Texture t) { calls.push_back(t ? "first " + t->name : "first null"); });
    Store()->TryLoadSharedTextureAsync("shared", [&](FileManager::Texture t) { calls.push_back(t ? "second " + t->name : "second null"); });
    // Two requests for one picture are a single pending load; both callbacks are answered from it,
    // in the order they were made.
    EXPECT_EQ(Bridge()->PendingLoads(), 1u);
    StepWithLibrary(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"first SharedTexture_Async_shared", "second SharedTexture_Async_shared"}));
    EXPECT_EQ(Bridge()->PendingLoads(), 0u);

    // The bridge itself: a joining request waits for the pending one and is answered once with it.
    calls.clear();
    auto a = Host()->StartRoutine(Bridge()->GetTexture2DAsync("shared", [&](FileManager::Texture t) { calls.push_back(t ? "a" : "a null"); }));
    auto b = Host()->StartRoutine(Bridge()->GetTexture2DAsync("shared", [&](FileManager::Texture t) { calls.push_back(t ? "b" : "b null"); }));
    // Nothing has been drained yet, so the joining routine is still waiting for the transfer the
    // first one started.
    EXPECT_TRUE(b.IsRunning());
    StepWithLibrary(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
}

TEST_F(TransferTest, FailedLoadsAnswerNullOnceAndStartAfreshLater) {
    Engine::Files::WriteAtomic((SharedFolderOf("com.lumo.other") / "broken.png").string(), "not a picture");
    int calls = 0;
    // Starts as a real picture, so a null afterwards proves that the callback ran and delivered
    // null.
    FileManager::Texture got = Picture(1, 1, 255);
    Store()->TryLoadSharedTextureAsync("broken", [&](FileManager::Texture t) {
        ++calls;
        got = t;
    });
    StepWithLibrary(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);  // bytes that are no picture are a failure
    EXPECT_TRUE(Log().ContainsSubstring("OnAsyncTextureLoaded: Failed! textureName[broken.png]"));
    EXPECT_TRUE(Log().Contains("GetTexture2DAsync: texture name[broken.png] authority[com.lumo.other.publicfileprovider]"));
    // A valid picture now replaces the broken one. The second load must read it, which shows that
    // a failure is not remembered.
    Picture(2, 2, 0)->SavePNG((SharedFolderOf("com.lumo.other") / "broken.png").string());
    Store()->TryLoadSharedTextureAsync("broken", [&](FileManager::Texture t) {
        ++calls;
        got = t;
    });
    StepWithLibrary(3);
    EXPECT_EQ(calls, 2);
    EXPECT_NE(got, nullptr);
}

TEST_F(TransferTest, InitFailureAndUnexpectedMessages) {
    int calls = 0;
    FileManager::Texture got = Picture(1, 1, 255);
    // The slash makes the transfer fail as it starts. The failure is logged at once, and the
    // callback still gets its single null by the next frame, with nothing left pending.
    Host()->StartRoutine(Bridge()->GetTexture2DAsync("bad/name", [&](FileManager::Texture t) {
        ++calls;
        got = t;
    }));
    EXPECT_TRUE(Log().ContainsSubstring("Failed to load async! Exception: "));
    Engine::Application::Step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(Bridge()->PendingLoads(), 0u);
    // These answers match no request; they must be logged and otherwise ignored.
    Engine::SendMessage("AndroidFileManager", "OnAsyncTextureLoaded", "never.png");
    Engine::SendMessage("AndroidFileManager", "OnAsyncFileSaved", "never.png");
    Engine::Application::Step(1);
    EXPECT_TRUE(Log().Contains("OnAsyncTextureLoaded: Got textureName[never.png] but not waiting for it!"));
    EXPECT_TRUE(Log().Contains("OnAsyncFileSaved: Got fileName[never.png] but not waiting for it!"));
}

TEST_F(TransferTest, SecondSaveOfAPendingFileWaitsForTheFirstsOutcome) {
    auto firstBytes = Picture(4, 4, 0, {255, 0, 0, 255})->EncodeToPNG();
    auto secondBytes = Picture(4, 4, 0, {0, 0, 255, 255})->EncodeToPNG();
    std::vector<std::string> outcomes;
    Host()->StartRoutine(Bridge()->SaveTextureBytesAsync("saved", firstBytes, [&](bool ok) { outcomes.push_back(ok ? "first ok" : "first failed"); }));
    // Starts while the first save of the same name is pending, so it joins that save and its own
    // bytes are not written.
    auto second = Host()->StartRoutine(
        Bridge()->SaveTextureBytesAsync("saved", secondBytes, [&](bool ok) { outcomes.push_back(ok ? "second ok" : "second failed"); }));
    EXPECT_TRUE(second.IsRunning());
    EXPECT_EQ(Bridge()->PendingSaves(), 1u);
    StepWithLibrary(3);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"first ok", "second ok"}));
    auto onDisk = *Engine::Files::ReadAll((SharedFolderOf("com.lumo.other") / "saved.png").string());
    // The red picture of the first call is on disk although both calls reported success, so ok
    // tells the second caller how the first save ended.
    EXPECT_EQ(std::vector<uint8_t>(onDisk.begin(), onDisk.end()), firstBytes);

    // Through the store: the existence memo learns of the new picture.
    EXPECT_FALSE(Store()->SharedTextureExists("later"));
    Host()->StartRoutine(Store()->SaveSharedTextureAsync("later", std::make_shared<std::vector<uint8_t>>(firstBytes)));
    StepWithLibrary(3);
    EXPECT_TRUE(Store()->SharedTextureExists("later"));
}

TEST_F(TransferTest, DiscardingEmptiesBothQueuesAndLateAnswersAreLogged) {
    int calls = 0;
    Store()->TryLoadSharedTextureAsync("shared", [&](FileManager::Texture) { ++calls; });
    Host()->StartRoutine(Bridge()->SaveTextureBytesAsync("pending", {1, 2, 3}));
    EXPECT_EQ(Bridge()->PendingLoads(), 1u);
    EXPECT_EQ(Bridge()->PendingSaves(), 1u);
    // Drops the waiting requests but does not stop the library. Its answers still arrive during
    // the frames below, find nobody waiting and are logged, and the callback is not run.
    Store()->StopAndDiscardAllAsyncOperations();
    EXPECT_EQ(Bridge()->PendingLoads(), 0u);
    EXPECT_EQ(Bridge()->PendingSaves(), 0u);
    StepWithLibrary(3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Log().Contains("OnAsyncTextureLoaded: Got textureName[shared.png] but not waiting for it!"));
    EXPECT_TRUE(Log().Contains("OnAsyncFileSaved: Got fileName[pending.png] but not waiting for it!"));
    // A new request starts its own transfer.
    Store()->TryLoadSharedTextureAsync("shared", [&](FileManager::Texture t) { calls += t ? 1 : 100; });
    StepWithLibrary(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TransferTest, HolderReadsItsOwnFileDirectly) {
    // Naming this app as the holder takes effect at the resume. From then on the bridge uses the
    // folder itself, so the requests below finish while their routines start and need no
    // StepWithLibrary.
    Engine::Prefs::SetString(AndroidFileManager::SAVE_PACAKAGE, Self());
    Resume();
    ASSERT_TRUE(Bridge()->IsHolder());
    FileManager::Texture got = Picture(1, 1, 255);
    Host()->StartRoutine(Bridge()->GetTexture2DAsync("missing", [&](FileManager::Texture t) { got = t; }));
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(Log().ContainsSubstring("GetTexture2DAsync: error["));
    EXPECT_TRUE(Log().ContainsSubstring("uri[file://"));
    Host()->StartRoutine(Bridge()->SaveTextureBytesAsync("mine", Picture(2, 2, 0)->EncodeToPNG()));
    EXPECT_TRUE(fs::exists(SharedFolderOf(Self()) / "mine.png"));
    Host()->StartRoutine(Bridge()->GetTexture2DAsync("mine", [&](FileManager::Texture t) { got = t; }));
    ASSERT_NE(got, nullptr);
    // The saved picture is 2 pixels wide and the starting one was 1, so the width shows which of
    // them arrived.
    EXPECT_EQ(got->width(), 2);
}

}  // namespace
