/*
 * Drives the keychain library against a device in a temporary folder and checks its answers, its
 * store file and its exceptions. Import answers travel as messages to a named object in a running
 * scene, so frames have to be stepped before they can be seen. Stored values are checked through
 * the API and also by writing, breaking or deleting the file behind its back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/DeviceFixtures.h"
#include "android/JavaException.h"
#include "android/KeychainApi.h"
#include "android/Messenger.h"
#include "engine/core/Core.h"
#include "engine/util/Log.h"

namespace fs = std::filesystem;
using Android::lumoapi::KeychainApi;

namespace {

// Collects the library's answers, as the app's keychain object would.
class Receiver : public Engine::Component {
public:
    std::vector<std::string> got;
    void OnCreated() override {
        // The prefix records which handler was called, so one list can show both the kind of
        // answer and its argument, as in "Lend doz.oredozeru.app".
        RegisterMessageHandler("OnGetAllData", [this](const std::string& s) { got.push_back("OnGetAllData " + s); });
        RegisterMessageHandler("CanGetDataFromExternalApp", [this](const std::string& s) { got.push_back("Lend " + s); });
    }
    ENGINE_CLONEABLE(Receiver)
};

class KeychainApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetForTests();
        Android::Messenger::ResetForTests();
        root = DeviceTest::TempRoot("keychainapi");
        ASSERT_TRUE(Android::Device::Open(root.string()));
        // The receiver must carry the name the library sends to. The scene is registered before it
        // is loaded, and one frame is stepped before the object is looked up.
        Engine::SceneList::Register(0, "Game", [](Engine::Scene& s) { s.CreateGameObject(KeychainApi::RECEIVER_OBJECT)->AddComponent<Receiver>(); });
        Engine::SceneManager::LoadScene(0);
        Engine::Application::Step(1);
        receiver = Engine::GameObject::Find(KeychainApi::RECEIVER_OBJECT)->GetComponent<Receiver>();
        api = KeychainApi::getInstance();
    }
    void TearDown() override {
        // The application is reset while the device is still open, and the folder goes last, once
        // nothing has it open.
        Engine::Application::ResetForTests();
        Engine::SceneList::Clear();
        Android::Device::Close();
        fs::remove_all(root);
    }
    fs::path root;
    // Belongs to its scene object; the fixture merely borrows it, and each SetUp looks it up anew.
    Receiver* receiver = nullptr;
    std::shared_ptr<KeychainApi> api;
};

TEST_F(KeychainApiTest, ImportAnswersArriveAsTheDeviceScriptsThem) {
    struct Case {
        const char* mode;
        int frames;
        const char* expected;  // "" = no answer
    } cases[] = {{"", 1, "OnGetAllData false"}, {"true", 1, "OnGetAllData true"}, {"false", 2, "OnGetAllData false"},
                 {"lend", 3, "Lend doz.oredozeru.app"}, {"silent", 1, ""}};
    // Every round installs the same package id with another script, so the answers of the round
    // before are cleared first.
    for (const Case& c : cases) {
        auto app = DeviceTest::MakerApp("doz.oredozeru.app");
        app.keychainImport = c.mode;
        app.keychainAnswerFrames = c.frames;
        DeviceTest::Install(app);
        receiver->got.clear();
        api->tryToGetDataFromExternalApp("doz.oredozeru.app");
        // Pins the exact frame: with frames = 3, two steps must bring nothing and the third brings
        // the answer. With frames = 1 this is Step(0), which shows that the call itself does not
        // answer.
        Engine::Application::Step(c.frames - 1);
        EXPECT_TRUE(receiver->got.empty()) << c.mode << ": answered early";
        Engine::Application::Step(1);
        // An empty expected text becomes an empty list, so the silent app has to leave no message
        // at all.
        EXPECT_EQ(receiver->got, c.expected[0] ? std::vector<std::string>{c.expected} : std::vector<std::string>{}) << c.mode;
    }
    auto broken = DeviceTest::MakerApp("doz.oredozeru.app");
    broken.keychainImport = "throw";
    DeviceTest::Install(broken);
    // The exception comes out of the call itself, with no frame stepped. A package that is not
    // installed ends the same way as one scripted to throw.
    EXPECT_THROW(api->tryToGetDataFromExternalApp("doz.oredozeru.app"), Android::JavaException);
    EXPECT_THROW(api->tryToGetDataFromExternalApp("doz.oredozeru.missing"), Android::JavaException);
}

TEST_F(KeychainApiTest, RealImportCopiesTheOtherKeychain) {
    DeviceTest::Install(DeviceTest::MakerApp("com.lumo.other"));
    DeviceTest::SetKeychainValue("com.lumo.other", "DeviceToken", "t");
    api->tryToGetDataFromExternalApp("com.lumo.other");
    Engine::Application::Step(1);
    EXPECT_EQ(receiver->got, std::vector<std::string>{"OnGetAllData true"});
    // The import has copied the token into the app's own keychain; the next line reads the other
    // app's store directly.
    EXPECT_EQ(api->getValue("DeviceToken"), "t");
    EXPECT_EQ(api->getValueFromExternalApp("DeviceToken", "com.lumo.other"), "t");
    // A missing key gives nullopt, which a caller can tell from a stored empty string.
    EXPECT_EQ(api->getValueFromExternalApp("Nothing", "com.lumo.other"), std::nullopt);
}

TEST_F(KeychainApiTest, UnreadableStoreIsKeptUntilClearedOnPurpose) {
    ASSERT_TRUE(api->setValue("A", "1", {}));
    const std::string path = KeychainApi::StorePath(Android::Device::Profile().appPackageId);
    // JSON cut off after the colon cannot be parsed, as if the file had been damaged.
    Engine::Files::WriteAtomic(path, "{\"A\":");
    Engine::ScopedLogCapture log;
    EXPECT_FALSE(api->canGetFirstValue());
    // Writing B would mean replacing a file whose other values could not be read, so the write is
    // refused and the bytes stay as they were.
    EXPECT_FALSE(api->setValue("B", "2", {}));
    EXPECT_EQ(*Engine::Files::ReadAll(path), "{\"A\":");
    EXPECT_EQ(api->getValue("A"), std::nullopt);
    // Clearing does not depend on reading the old content. It leaves an empty object, after which
    // the store counts as readable again.
    api->clearAll();
    EXPECT_TRUE(api->canGetFirstValue());
    EXPECT_EQ(*Engine::Files::ReadAll(path), "{}");
    EXPECT_EQ(DeviceTest::Mode(path), 0600u);
}

// Reading takes no lock and writes nothing, so a keychain that takes no write
// (here its lock file is a folder: no writer gets the lock, root or not) still reads.
TEST_F(KeychainApiTest, WriteProofStoreStillReads) {
    const std::string self = Android::Device::Profile().appPackageId;
    ASSERT_TRUE(api->setValue("DeviceToken", "t1", {}));
    const fs::path folder = fs::path(KeychainApi::StorePath(self)).parent_path();
    // With the lock file gone, a read that took the lock would have to create it again, and the
    // check below would see it.
    fs::remove(folder / ".lock");
    // Drops what earlier reads remembered, so the next getValue has to go to the file.
    KeychainApi::ForgetReads();
    EXPECT_EQ(api->getValue("DeviceToken"), "t1");
    EXPECT_TRUE(api->canGetFirstValue());
    EXPECT_FALSE(fs::exists(folder / ".lock"));  // reading made nothing

    fs::create_directory(folder / ".lock");
    Engine::ScopedLogCapture log;
    EXPECT_FALSE(api->setValue("DeviceToken", "t2", {}));
    EXPECT_TRUE(log->ContainsSubstring("cannot be locked; not written"));
    // The refused "t2" must not show up in reads either: file and remembered values both still say
    // "t1".
    EXPECT_EQ(api->getValue("DeviceToken"), "t1");
    EXPECT_TRUE(api->canGetFirstValue());

    // A regular file where the folder should be: nothing stored, nothing to write.
    fs::remove_all(folder);
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(folder.string()) << "not a folder";
    // Equality with an empty map needs a result that is present: no store reads as empty, not as
    // unreadable.
    EXPECT_EQ(KeychainApi::ReadStore(self), KeychainApi::Values{});
    EXPECT_EQ(api->getValue("DeviceToken"), std::nullopt);
    EXPECT_FALSE(api->setValue("DeviceToken", "t3", {}));
}

// Reads are served from the version of the file last read; another app's write
// (a new file, even of the same size) is seen at the next read.
TEST_F(KeychainApiTest, AnotherAppsWriteIsSeenAtTheNextRead) {
    const std::string self = Android::Device::Profile().appPackageId;
    ASSERT_TRUE(api->setValue("AccessToken", "aaaa", {}));
    EXPECT_EQ(api->getValue("AccessToken"), "aaaa");
    const std::string path = KeychainApi::StorePath(self);
    for (const char* value : {"bbbb", "cccc", "dddd"}) {
        // Each round changes the value in two ways: first through the library's own update, then
        // by replacing the file directly, which the library is not told about. The "!" keeps the
        // two apart, "bbbb" and then "bbbb!".
        ASSERT_TRUE(KeychainApi::UpdateStore(self, [&](KeychainApi::Values& v) { v["AccessToken"] = value; }));
        EXPECT_EQ(api->getValue("AccessToken"), value);
        ASSERT_TRUE(Engine::Files::WriteAtomic(path, std::string(R"({"AccessToken":")") + value + "!\"}", nullptr, 0600));
        EXPECT_EQ(api->getValue("AccessToken"), std::string(value) + "!");
    }
    // A deleted file is a change too: the last value, "dddd!", must not be served from memory.
    fs::remove(path);
    EXPECT_EQ(api->getValue("AccessToken"), std::nullopt);
}

}  // namespace
