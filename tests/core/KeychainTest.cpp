#include <clocale>

#include "DeviceCoreFixture.h"
#include "support/InstalledAnswers.h"

using namespace LumoCore;
using DeviceTest::Install;
using DeviceTest::KeychainValue;
using DeviceTest::MakerApp;

namespace {

class KeychainTest : public DeviceCoreTest {
protected:
    AndroidKeycainManager* Keychain() { return AndroidKeycainManager::Instance; }
    // The limit keeps an import that never ends from hanging the run; tests where the exact frame
    // matters step by hand.
    void StepUntilReady(int maxFrames = 20) {
        for (int i = 0; i < maxFrames && !Keychain()->IsReady(); ++i) Engine::Application::Step(1);
    }
};

TEST_F(KeychainTest, FreshInstallWithoutOtherAppsIsReadyInItsStartStep) {
    CreateKeychain();
    ASSERT_NE(Keychain(), nullptr);
    EXPECT_FALSE(Keychain()->IsReady());
    // Creation only sets Instance; the search for other apps waits for this first step. With none
    // to ask it ends at once and marks this install as holding data.
    Engine::Application::Step(1);
    EXPECT_TRUE(Keychain()->IsReady());
    EXPECT_EQ(Engine::Prefs::GetInt(AndroidKeycainManager::HAVE_DATA, 0), 1);
}

TEST_F(KeychainTest, ImportWalksTheAppsInOrderUntilOneDelivers) {
    auto first = MakerApp("doz.oredozeru.first");
    first.keychainImport = "false";
    auto second = MakerApp("doz.oredozeru.second");
    second.keychainAnswerFrames = 3;  // answers late: a real copy of its keychain
    Install(first);
    Install(second);
    DeviceTest::SetKeychainValue("doz.oredozeru.second", "DeviceToken", "tok-2");
    CreateKeychain();
    Engine::Application::Step(1);  // start step: asks the first app
    EXPECT_FALSE(Keychain()->IsReady());
    // This read puts the miss into the cache. The same read at the end of the test finds the token
    // only because the finished import drops what was cached.
    EXPECT_EQ(KeychainManager::GetString("DeviceToken"), std::nullopt);  // cached until the import ends
    Engine::Application::Step(1);  // "false": asks the second
    EXPECT_FALSE(Keychain()->IsReady());
    // The second app was asked in frame 2 and takes 3 frames, so frames 3 and 4 still wait and
    // frame 5 ends the import.
    Engine::Application::Step(2);
    EXPECT_FALSE(Keychain()->IsReady());
    Engine::Application::Step(1);
    EXPECT_TRUE(Keychain()->IsReady());
    EXPECT_EQ(Engine::Prefs::GetInt(AndroidKeycainManager::HAVE_DATA, 0), 1);
    EXPECT_EQ(KeychainValue(Self(), "DeviceToken"), "tok-2");
    EXPECT_EQ(KeychainManager::GetString("DeviceToken"), "tok-2");
}

TEST_F(KeychainTest, LendingAppIsReadUntilItsImportArrives) {
    auto lender = MakerApp("com.lumo.other");
    lender.keychainImport = "lend";
    Install(lender);
    Install(MakerApp("doz.oredozeru.never_asked"));
    DeviceTest::SetKeychainValue("com.lumo.other", "Passphrase", "lent");
    CreateKeychain();
    Engine::Application::Step(1);
    EXPECT_EQ(KeychainManager::GetString("Passphrase"), std::nullopt);  // this install's own, cached
    Engine::Application::Step(1);
    EXPECT_TRUE(Keychain()->IsReady());
    // Lending makes the manager ready while HAVE_DATA stays 0: reads go to the lender and nothing
    // is copied into this install's store. The miss cached a frame earlier is dropped too, or
    // Passphrase would still read as absent.
    EXPECT_EQ(Keychain()->temporaryGetPackage, "com.lumo.other");
    EXPECT_EQ(Engine::Prefs::GetInt(AndroidKeycainManager::HAVE_DATA, 0), 0);
    EXPECT_EQ(KeychainManager::GetString("Passphrase"), "lent");
    EXPECT_EQ(KeychainValue(Self(), "Passphrase"), "<none>");

    // The lender's data arrives: this install holds data, and reads its own keychain.
    DeviceTest::SetKeychainValue(Self(), "Passphrase", "own");
    // This answer ends the lending. It clears the lender's name and drops the cache, so the next
    // read changes from lent to own.
    Engine::SendMessage(AndroidKeycainManager::OBJECT_NAME, "OnGetAllData", "True");
    Engine::Application::Step(1);
    EXPECT_EQ(Keychain()->temporaryGetPackage, "");
    EXPECT_EQ(Engine::Prefs::GetInt(AndroidKeycainManager::HAVE_DATA, 0), 1);
    EXPECT_EQ(KeychainManager::GetString("Passphrase"), "own");
}

TEST_F(KeychainTest, AnswersNobodyWaitsForAreIgnored) {
    auto asked = MakerApp("doz.oredozeru.asked");
    // A silent app keeps the import waiting, so each message below comes from the test itself.
    asked.keychainImport = "silent";
    Install(asked);
    CreateKeychain();
    Engine::Application::Step(1);
    // Another app claims to lend: not the one asked.
    Engine::SendMessage(AndroidKeycainManager::OBJECT_NAME, "CanGetDataFromExternalApp", "doz.oredozeru.intruder");
    Engine::Application::Step(1);
    EXPECT_EQ(Keychain()->temporaryGetPackage, "");
    EXPECT_FALSE(Keychain()->IsReady());
    EXPECT_TRUE(Log().ContainsSubstring("CanGetDataFromExternalApp: not waiting for packageName[doz.oredozeru.intruder]"));
    // This refusal counts as the asked app's answer. No other app is left, so the search ends and
    // the manager becomes ready without imported data.
    Engine::SendMessage(AndroidKeycainManager::OBJECT_NAME, "OnGetAllData", "false");
    Engine::Application::Step(2);
    EXPECT_TRUE(Keychain()->IsReady());

    // Once the import has ended, a stray answer changes nothing.
    Engine::Prefs::SetInt(AndroidKeycainManager::HAVE_DATA, 7);
    // HAVE_DATA now holds 7, neither 0 nor 1, so a write caused by the stray answer would show.
    Engine::SendMessage(AndroidKeycainManager::OBJECT_NAME, "OnGetAllData", "true");
    Engine::Application::Step(1);
    EXPECT_EQ(Engine::Prefs::GetInt(AndroidKeycainManager::HAVE_DATA, 0), 7);
    EXPECT_TRUE(Log().ContainsSubstring("OnGetAllData: no import is waiting"));
}

TEST_F(KeychainTest, FailingImportCallSkipsThatApp) {
    auto broken = MakerApp("doz.oredozeru.broken");
    broken.keychainImport = "throw";
    Install(broken);
    auto next = MakerApp("doz.oredozeru.next");
    next.keychainImport = "true";
    Install(next);
    CreateKeychain();
    // A call that throws has to count as a refusal, or the manager would wait for an answer that
    // never comes. Two frames cover the failed call and the next app's answer.
    Engine::Application::Step(2);
    EXPECT_TRUE(Keychain()->IsReady());
    EXPECT_TRUE(Log().ContainsSubstring("tryToGetDataFromExternalApp: Failed! packageName[doz.oredozeru.broken]"));
}

TEST_F(KeychainTest, UnreadableStoreIsWipedAndImportedAgain) {
    Engine::Prefs::SetInt(AndroidKeycainManager::HAVE_DATA, 1);
    std::filesystem::create_directories(std::filesystem::path(Android::lumoapi::KeychainApi::StorePath(Self())).parent_path());
    Engine::Files::WriteAtomic(Android::lumoapi::KeychainApi::StorePath(Self()), "{torn");
    Install(MakerApp("com.lumo.other"));
    DeviceTest::SetKeychainValue("com.lumo.other", "DeviceToken", "again");
    CreateKeychain();
    StepUntilReady();
    EXPECT_TRUE(Keychain()->IsReady());
    EXPECT_EQ(KeychainValue(Self(), "DeviceToken"), "again");
    // What the torn store held is gone: the log says so.
    const std::string warning = "AndroidKeycainManager: the keychain's stored data cannot be read; it is cleared and imported again";
    EXPECT_EQ(Log().Texts(Engine::LogLevel::Warning), std::vector<std::string>{warning});
}

TEST_F(KeychainTest, WritesReachTheOtherAppsAndSameValueWritesNothing) {
    Install(MakerApp("com.lumo.other"));
    CreateKeychain();
    StepUntilReady();
    ASSERT_TRUE(KeychainManager::SetString("AccessToken", "a1"));
    EXPECT_EQ(KeychainValue(Self(), "AccessToken"), "a1");
    EXPECT_EQ(KeychainValue("com.lumo.other", "AccessToken"), "a1");

    const auto store = std::filesystem::path(Android::lumoapi::KeychainApi::StorePath(Self()));
    EXPECT_EQ(DeviceTest::Mode(store), 0600u);
    EXPECT_EQ(DeviceTest::Mode(store.parent_path()), 0700u);
    // Replacing a file with a new one changes its inode, so an equal inode shows that the store
    // was left alone. The repeated call goes to the manager itself, not through KeychainManager.
    const auto inode = DeviceTest::Inode(store);
    EXPECT_TRUE(Keychain()->SetString("AccessToken", "a1"));
    EXPECT_EQ(DeviceTest::Inode(store), inode);  // not rewritten

    // A deletion spreads to the other apps as a write does, and it must clear the cached value as
    // well, or the last read would still give a1.
    ASSERT_TRUE(KeychainManager::DeleteKey("AccessToken"));
    EXPECT_EQ(KeychainValue("com.lumo.other", "AccessToken"), "<none>");
    EXPECT_EQ(KeychainManager::GetString("AccessToken"), std::nullopt);
}

TEST_F(KeychainTest, RefusedKeysWriteNothing) {
    CreateKeychain();
    StepUntilReady();
    for (const char* key : {"type!secret", "aes!secret"}) {
        // Cleared on each pass, so after the loop the log holds only the messages for aes!secret;
        // the type! message is therefore provoked once more below.
        Log().Clear();
        EXPECT_FALSE(KeychainManager::SetString(key, "x")) << key;
        EXPECT_EQ(KeychainValue(Self(), key), "<none>");
        // A refused value must not stay in the cache either, where a later read would find it
        // although no store has it.
        EXPECT_EQ(KeychainManager::CacheSizeForTests(), 0u);
    }
    EXPECT_TRUE(Log().Contains("can't save key starts with aes!"));
    Log().Clear();
    KeychainManager::SetString("type!x", "y");
    EXPECT_TRUE(Log().Contains("can't save key starts with type!"));
}

TEST_F(KeychainTest, KeysCarryTheEnvironmentOutsideProd) {
    CreateKeychain();
    StepUntilReady();
    TestAnswers::CloudEnvironment environment(EnvType::Dev);
    CloudEnvironmentSource::Install(&environment);
    ASSERT_TRUE(KeychainManager::SetString("DeviceToken", "dev"));
    EXPECT_EQ(KeychainValue(Self(), "Dev_DeviceToken"), "dev");
    environment.env = EnvType::Prod;
    ASSERT_TRUE(KeychainManager::SetString("DeviceToken", "prod"));
    EXPECT_EQ(KeychainValue(Self(), "DeviceToken"), "prod");
}

TEST_F(KeychainTest, MissingValueStaysCachedUntilResume) {
    CreateKeychain();
    StepUntilReady();
    EXPECT_EQ(KeychainManager::GetString("Shared"), std::nullopt);
    // The store changes without KeychainManager knowing. A cached miss counts as an answer just as
    // a value does, so the second read finds nothing until the resume empties the cache.
    DeviceTest::SetKeychainValue(Self(), "Shared", "from-another-app");
    EXPECT_EQ(KeychainManager::GetString("Shared"), std::nullopt);
    KeychainManager::OnGameResume();
    EXPECT_EQ(KeychainManager::GetString("Shared"), "from-another-app");
}

TEST_F(KeychainTest, NumbersUseOneFormatOnEveryLanguage) {
    CreateKeychain();
    StepUntilReady();
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the text behind the returned pointer, so the name is
    // copied before the locale changes.
    std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where present, a decimal comma
    ASSERT_TRUE(KeychainManager::SetFloat("Ratio", 1.5f));
    ASSERT_TRUE(KeychainManager::SetInt("Count", -42));
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(KeychainValue(Self(), "Ratio"), "1.5");
    // Empties the cache, so the numbers are parsed from the stored text and not merely remembered.
    KeychainManager::OnGameResume();
    EXPECT_FLOAT_EQ(KeychainManager::GetFloat("Ratio"), 1.5f);
    EXPECT_EQ(KeychainManager::GetInt("Count"), -42);
    ASSERT_TRUE(KeychainManager::SetString("Bad", "abc"));
    EXPECT_EQ(KeychainManager::GetInt("Bad"), 0);
    EXPECT_TRUE(Log().Contains("value in key[Bad] is not an int!"));
    EXPECT_EQ(KeychainManager::GetFloat("Missing"), 0.0f);
}

TEST_F(KeychainTest, EditorFileIsPrivateAndNeverWipedByAParseFailure) {
    Utils::IsEditor = true;
    // No manager is created: in the editor KeychainManager works on a JSON file of its own, in a
    // folder beside this app's data folder rather than inside it.
    ASSERT_TRUE(KeychainManager::SetString("K", "v"));
    const std::filesystem::path file = KeychainManager::EditorDataFilePath();
    EXPECT_EQ(file.parent_path().filename(), "SharedKeychain");
    EXPECT_EQ(file.parent_path().parent_path(), std::filesystem::path(Android::Device::PersistentDataPath()).parent_path());
    EXPECT_EQ(DeviceTest::Mode(file), 0600u);
    EXPECT_EQ(DeviceTest::Mode(file.parent_path()), 0700u);
    EXPECT_EQ(*Engine::Files::ReadAll(file.string()), R"({"K":"v"})");
    KeychainManager::OnGameResume();
    EXPECT_EQ(KeychainManager::GetString("K"), "v");
    EXPECT_EQ(KeychainManager::GetString("Missing"), "");

    Engine::Files::WriteAtomic(file.string(), "{\"K\":\"v\",");  // torn by another project
    // A file that can't be parsed blocks the write, because saving the new key alone would throw
    // away K, which the torn text still contains.
    EXPECT_FALSE(KeychainManager::SetString("Other", "x"));
    EXPECT_EQ(*Engine::Files::ReadAll(file.string()), "{\"K\":\"v\",");
    EXPECT_TRUE(Log().ContainsSubstring("EditorLoadData: Failed! path["));
    KeychainManager::EditorDeleteAllData();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(KeychainTest, IOSFacadeOnAndroidAnswersDefaults) {
    EXPECT_EQ(IOSLumoAPI::GetKeychainString("k"), "");
    EXPECT_TRUE(Log().Contains("Current platform is not IOS!"));
    Log().Clear();
    IOSLumoAPI::SuppressPlatformError = true;
    EXPECT_FALSE(IOSLumoAPI::SetKeychainString("k", "secret"));
    EXPECT_TRUE(Log().Texts().empty());
    // The app-group folder keeps its root.
    EXPECT_EQ(IOSLumoAPI::CleanAppGroupPath("file:///private/var/mobile/Containers/Shared/AppGroup/ABC/"),
              "/var/mobile/Containers/Shared/AppGroup/ABC");
    EXPECT_EQ(IOSLumoAPI::CleanAppGroupPath(""), "");
}

TEST_F(KeychainTest, NetworkStatusParsesOnlyItsNames) {
    Create(NATIVE_EVENTS_RECEIVER_TEMPLATE, NativeEventsReceiver::OBJECT_NAME);
    std::vector<NativeEventsReceiver::NetworkStatus> seen;
    NativeEventsReceiver::OnReachabilityChangedAction.Add([&](NativeEventsReceiver::NetworkStatus s) { seen.push_back(s); });
    // Letter case doesn't matter, but a bare number is refused. Both unusable texts still raise
    // the event, with None.
    for (const char* m : {"reachableviawifi", "7", "Elsewhere"}) Engine::SendMessage("NativeEventsReceiver", "OnReachabilityChanged", m);
    Engine::Application::Step(1);
    using NS = NativeEventsReceiver::NetworkStatus;
    EXPECT_EQ(seen, (std::vector<NS>{NS::ReachableViaWiFi, NS::None, NS::None}));
    EXPECT_TRUE(Log().Contains("Failed to parse NetworkStatus from message[7]"));
    EXPECT_TRUE(Log().Contains("NativeEventsReceiver.OnReachabilityChanged message[reachableviawifi] networkStatus[ReachableViaWiFi]"));
}

}  // namespace
