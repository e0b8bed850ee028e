/*
 * Drives KeychainApi on a simulated device with other apps installed. An import answers by a
 * message to a component in the scene, so the tests make the call, step the application by frames
 * and then read the receiver's list. SetUp depends on its order: application and messenger are
 * reset, the device is opened, the scene with the receiving object is loaded, and one frame is
 * stepped before that object is looked up. The last test goes past the API and damages the store
 * file directly.
 */
#include <gtest/gtest.h>

#include <filesystem>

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
    // Answers in order of arrival, each prefixed by its handler, so one comparison checks kind,
    // text and number.
    std::vector<std::string> got;
    void OnCreated() override {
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
        Engine::SceneList::Register(0, "Game", [](Engine::Scene& s) { s.CreateGameObject(KeychainApi::RECEIVER_OBJECT)->AddComponent<Receiver>(); });
        Engine::SceneManager::LoadScene(0);
        Engine::Application::Step(1);
        receiver = Engine::GameObject::Find(KeychainApi::RECEIVER_OBJECT)->GetComponent<Receiver>();
        api = KeychainApi::getInstance();
    }
    void TearDown() override {
        Engine::Application::ResetForTests();
        // Takes back the registration of scene 0, which the next SetUp makes again.
        Engine::SceneList::Clear();
        Android::Device::Close();
        fs::remove_all(root);
    }
    fs::path root;
    // Borrowed from the scene's object, so it must not be used once the application has been
    // reset.
    Receiver* receiver = nullptr;
    std::shared_ptr<KeychainApi> api;
};

TEST_F(KeychainApiTest, ImportAnswersArriveAsTheDeviceScriptsThem) {
    struct Case {
        const char* mode;
        // Frames from the call until the answer is due.
        int frames;
        const char* expected;  // "" = no answer
    } cases[] = {{"", 1, "OnGetAllData false"}, {"true", 1, "OnGetAllData true"}, {"false", 2, "OnGetAllData false"},
                 {"lend", 3, "Lend doz.oredozeru.app"}, {"silent", 1, ""}};
    for (const Case& c : cases) {
        auto app = DeviceTest::MakerApp("doz.oredozeru.app");
        app.keychainImport = c.mode;
        app.keychainAnswerFrames = c.frames;
        DeviceTest::Install(app);
        receiver->got.clear();
        api->tryToGetDataFromExternalApp("doz.oredozeru.app");
        // With 3 frames, two steps must bring nothing and the third the answer. With 1 frame this
        // steps 0 frames, which shows that the answer does not arrive inside the call itself.
        Engine::Application::Step(c.frames - 1);
        EXPECT_TRUE(receiver->got.empty()) << c.mode << ": answered early";
        Engine::Application::Step(1);
        // An empty expected text becomes an empty list: silent mode must deliver no message at
        // all, not an empty one.
        EXPECT_EQ(receiver->got, c.expected[0] ? std::vector<std::string>{c.expected} : std::vector<std::string>{}) << c.mode;
    }
    auto broken = DeviceTest::MakerApp("doz.oredozeru.app");
    broken.keychainImport = "throw";
    DeviceTest::Install(broken);
    // Both failures are thrown by the call itself, with no frame stepped: one by the app scripted
    // to throw, one for an id that is not installed.
    EXPECT_THROW(api->tryToGetDataFromExternalApp("doz.oredozeru.app"), Android::JavaException);
    EXPECT_THROW(api->tryToGetDataFromExternalApp("doz.oredozeru.missing"), Android::JavaException);
}

TEST_F(KeychainApiTest, RealImportCopiesTheOtherKeychain) {
    DeviceTest::Install(DeviceTest::MakerApp("com.lumo.other"));
    DeviceTest::SetKeychainValue("com.lumo.other", "DeviceToken", "t");
    api->tryToGetDataFromExternalApp("com.lumo.other");
    Engine::Application::Step(1);
    EXPECT_EQ(receiver->got, std::vector<std::string>{"OnGetAllData true"});
    // The value is now in this app's own store, and the other app still has its copy.
    EXPECT_EQ(api->getValue("DeviceToken"), "t");
    EXPECT_EQ(api->getValueFromExternalApp("DeviceToken", "com.lumo.other"), "t");
    // An absent key gives nullopt, not an empty string.
    EXPECT_EQ(api->getValueFromExternalApp("Nothing", "com.lumo.other"), std::nullopt);
}

TEST_F(KeychainApiTest, UnreadableStoreIsKeptUntilClearedOnPurpose) {
    ASSERT_TRUE(api->setValue("A", "1", {}));
    const std::string path = KeychainApi::StorePath(Android::Device::Profile().appPackageId);
    // The first setValue made a valid store; this replaces it with JSON that breaks off in the
    // middle.
    Engine::Files::WriteAtomic(path, "{\"A\":");
    Engine::ScopedLogCapture log;
    EXPECT_FALSE(api->canGetFirstValue());
    // Writing is refused as well as reading, because saving B alone would destroy whatever the
    // damaged file still holds.
    EXPECT_FALSE(api->setValue("B", "2", {}));
    EXPECT_EQ(*Engine::Files::ReadAll(path), "{\"A\":");
    EXPECT_EQ(api->getValue("A"), std::nullopt);
    // An explicit clear may replace the damaged file. It leaves an empty object, readable by the
    // owner only.
    api->clearAll();
    EXPECT_TRUE(api->canGetFirstValue());
    EXPECT_EQ(*Engine::Files::ReadAll(path), "{}");
    EXPECT_EQ(DeviceTest::Mode(path), 0600u);
}

}  // namespace
