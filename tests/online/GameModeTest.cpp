// Game-mode flags and device reports against the local cloud.
#include <algorithm>

#include "CloudFixture.h"
#include "online/LumoCloudChangeTrackingManager.h"
#include "core/GameModeFlags.h"
#include "online/LumoGameModeManager.h"
#include "online/LumoGameModeResponse.h"

using namespace CloudTest;
using LumoCore::LumoCloud::LumoCloudChangeTrackingManager;
using LumoCore::LumoCloud::LumoGameModeManager;
using LumoCore::LumoCloud::ChangeTracking::DeviceInfo;
using Keys = LumoCore::LumoCloud::LumoGameModeManager::Keys;

namespace {

// Covers two things the app does per device: fetching its review and analytics flags, and
// reporting changes to the device. The flags start from values cached in Prefs, or from defaults
// on a fresh install, and a usable cloud answer replaces them in the manager, in Prefs and in what
// GameModeFlags returns. Reports compare a fingerprint of the device with the one in the keychain
// and are sent when they differ, about a second after start or resume. Both ask again on resume,
// so the tests wait for a running request before causing the next one.
class GameModeTest : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        Engine::Templates::Register("Test/GameMode", [](Engine::GameObject& root) { root.AddComponent<LumoGameModeManager>(); });
    }
    // The one frame after creation lets the component start, so its cached flags are loaded and
    // logged when this returns.
    LumoGameModeManager* StartGameMode() {
        Create("Test/GameMode");
        Engine::Application::Step(1);
        return LumoGameModeManager::Instance;
    }
    // True says just that no request is running: the answer may have failed, so callers check the
    // flags or the log as well.
    bool WaitForGameMode() {
        return PumpUntil([] { return LumoGameModeManager::Instance && !LumoGameModeManager::Instance->IsRequestInProgress(); });
    }
    // The report's answer has arrived (a resume meanwhile would be ignored).
    bool WaitForReport() {
        // The tracker belongs to the cloud manager, which must therefore exist before this is
        // called.
        auto* tracker = LumoCloudManager::Instance->ChangeTrackingManager();
        return PumpUntil([tracker] { return !tracker->IsInProgress(); });
    }
    int Count(const std::string& op) const {
        auto ops = Ops();
        return static_cast<int>(std::count(ops.begin(), ops.end(), op));
    }
};

TEST_F(GameModeTest, FreshInstallIsInReviewAndSendsNoAnalyticsUntilTheCloudAnswers) {
    // The cloud is given the opposite of both fresh-install values, so a change in the flags can
    // come from its answer alone.
    cloud.SetGameMode("", "", false, true);
    EXPECT_TRUE(LumoCore::GameModeFlags::IsGameInReview());  // before the manager exists
    EXPECT_FALSE(LumoCore::GameModeFlags::ShouldSendAnalyticsEvents());
    StartCloud(false);  // the keychain comes late: the cloud cannot be asked yet
    auto* mode = StartGameMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(Log().Contains("GameInfo: Local\nR: True\nA: False"));
    Engine::Application::StepFor(2.0);
    EXPECT_TRUE(mode->IsGameInReview());
    EXPECT_FALSE(mode->ShouldSendAnalyticsEvents());
    EXPECT_TRUE(LumoCore::GameModeFlags::IsGameInReview());
    EXPECT_FALSE(LumoCore::GameModeFlags::ShouldSendAnalyticsEvents());
    // The request counts as in progress while it waits for the keychain, although the cloud has
    // received nothing.
    EXPECT_TRUE(mode->IsRequestInProgress());
    EXPECT_EQ(Count("gameMode"), 0);

    // Creating the keychain lets the waiting request go out, with no resume needed.
    CreateKeychain();
    ASSERT_TRUE(WaitForGameMode());
    EXPECT_EQ(Count("gameMode"), 1);
    EXPECT_FALSE(mode->IsGameInReview());
    EXPECT_TRUE(mode->ShouldSendAnalyticsEvents());
    // Framework code reads the same answer.
    EXPECT_FALSE(LumoCore::GameModeFlags::IsGameInReview());
    EXPECT_TRUE(LumoCore::GameModeFlags::ShouldSendAnalyticsEvents());
    // The fallback -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Engine::Prefs::GetInt(Keys::IS_GAME_IN_REVIEW, -1), 0);
    EXPECT_EQ(Engine::Prefs::GetInt(Keys::SHOULD_SEND_ANALYTICS_EVENTS, -1), 1);
    EXPECT_TRUE(Log().Contains("LumoGameModeResponse: message[OK] result[Ok]"));
}

TEST_F(GameModeTest, CachedFlagsHoldFromTheStartAndEveryResumeAsksAgain) {
    // Written before the manager is created, because it reads the cache as it starts. Both values
    // are the reverse of the fresh-install ones, so the log line below proves the cache was used.
    Engine::Prefs::SetInt(Keys::IS_GAME_IN_REVIEW, 0);
    Engine::Prefs::SetInt(Keys::SHOULD_SEND_ANALYTICS_EVENTS, 1);
    StartCloud();
    auto* mode = StartGameMode();
    EXPECT_TRUE(Log().Contains("GameInfo: Local\nR: False\nA: True"));
    EXPECT_FALSE(mode->IsGameInReview());
    EXPECT_TRUE(mode->ShouldSendAnalyticsEvents());
    ASSERT_TRUE(WaitForInit());
    ASSERT_TRUE(WaitForGameMode());

    // The server puts this device (only) back in review and stops its analytics.
    cloud.SetGameMode(std::to_string(0), User::GetDeviceToken(), true, false);
    cloud.SetGameMode("", "", false, true);
    cloud.AddFault({LocalCloudService::FaultKind::Delay, "gameMode", 300});  // keeps the first request running
    Resume();
    ASSERT_TRUE(mode->IsRequestInProgress());
    Resume();  // a second resume while the first request runs sends nothing more
    ASSERT_TRUE(WaitForGameMode());
    // One request at the start and one for the first resume; the second resume came while that was
    // running and is not made up for later.
    EXPECT_EQ(Count("gameMode"), 2);
    EXPECT_TRUE(mode->IsGameInReview());
    EXPECT_FALSE(mode->ShouldSendAnalyticsEvents());
    EXPECT_EQ(Engine::Prefs::GetInt(Keys::IS_GAME_IN_REVIEW, -1), 1);
    EXPECT_EQ(Engine::Prefs::GetInt(Keys::SHOULD_SEND_ANALYTICS_EVENTS, -1), 0);
}

// Answers the flags cannot be taken from: the known flags stay, and the next resume asks again.
TEST_F(GameModeTest, UnusableAnswersLeaveTheFlagsAsTheyWere) {
    struct Case {
        const char* name;
        std::function<void(LocalCloudService::LocalCloud&)> script;
        bool review, analytics;  // expected after the answer, from the cached false / true
        const char* log;
    };
    const Case cases[] = {
        {"server error", [](auto& c) { c.AddFault({LocalCloudService::FaultKind::Status500, "gameMode"}); }, false, true,
         "LumoGameModeResponse: message[INTERNAL_ERROR] result[Error]"},
        {"no answer", [](auto& c) { c.AddFault({LocalCloudService::FaultKind::CloseConnection, "gameMode"}); }, false, true,
         "responseText is null or empry!"},
        {"token not signed by the cloud", [](auto& c) { c.AddFault({LocalCloudService::FaultKind::WrongKeyToken, "gameMode"}); },
         false, true, "Invalid token specified: Signature verification failed!"},
    };
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    auto* mode = StartGameMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WaitForGameMode());
        Engine::Prefs::SetInt(Keys::IS_GAME_IN_REVIEW, 0);
        Engine::Prefs::SetInt(Keys::SHOULD_SEND_ANALYTICS_EVENTS, 1);
        cloud.SetGameMode("", "", false, true);
        Resume();
        ASSERT_TRUE(WaitForGameMode());
        ASSERT_FALSE(mode->IsGameInReview());
        ASSERT_TRUE(mode->ShouldSendAnalyticsEvents());
        // The server would now say the opposite of both, were its answer usable.
        cloud.SetGameMode("", "", true, false);
        c.script(cloud);
        Log().Clear();
        Resume();
        ASSERT_TRUE(WaitForGameMode());
        EXPECT_EQ(mode->IsGameInReview(), c.review);
        EXPECT_EQ(mode->ShouldSendAnalyticsEvents(), c.analytics);
        EXPECT_EQ(Engine::Prefs::GetInt(Keys::IS_GAME_IN_REVIEW), c.review ? 1 : 0);
        EXPECT_EQ(Engine::Prefs::GetInt(Keys::SHOULD_SEND_ANALYTICS_EVENTS), c.analytics ? 1 : 0);
        EXPECT_TRUE(Log().Contains(c.log)) << c.log;
        cloud.ClearFaults();
        cloud.SetJwtFields("gameMode", Json::object());
    }
}

// A verified token that lacks a flag: the error is logged and that flag counts
// as false, so a missing analytics flag turns uploads off.
TEST_F(GameModeTest, FlagsMissingFromAVerifiedTokenCountAsFalse) {
    const std::string noKey = "Failed to get value from response! fromKey[";
    const std::string type = "] responseType[LumoGameModeResponse]";
    struct Case {
        const char* name;
        Json jwt;  // changes to the token's fields; null drops one
        bool review, analytics;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"no analytics flag", Json{{"should_send_analytics_events", nullptr}}, true, false,
         {noKey + "should_send_analytics_events" + type}},
        {"no review flag", Json{{"is_game_in_review", nullptr}}, false, true, {noKey + "is_game_in_review" + type}},
        {"neither flag", Json{{"is_game_in_review", nullptr}, {"should_send_analytics_events", nullptr}}, false, false,
         {noKey + "is_game_in_review" + type, noKey + "should_send_analytics_events" + type}},
        {"analytics flag null", Json{{"should_send_analytics_events", Json()}}, true, false,
         {noKey + "should_send_analytics_events" + type}},
        {"analytics flag empty", Json{{"should_send_analytics_events", ""}}, true, false,
         {"valueObject is not string fromKey[should_send_analytics_events" + type}},
        {"both flags there", Json::object(), true, true, {}},
    };
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    auto* mode = StartGameMode();
    cloud.SetGameMode("", "", true, true);  // what the token says where it has the flag
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WaitForGameMode());
        cloud.SetJwtFields("gameMode", Json::object());
        Resume();
        ASSERT_TRUE(WaitForGameMode());
        ASSERT_TRUE(mode->IsGameInReview());
        ASSERT_TRUE(mode->ShouldSendAnalyticsEvents());
        cloud.SetJwtFields("gameMode", c.jwt);
        Log().Clear();
        Resume();
        ASSERT_TRUE(WaitForGameMode());
        EXPECT_EQ(mode->IsGameInReview(), c.review);
        EXPECT_EQ(mode->ShouldSendAnalyticsEvents(), c.analytics);
        EXPECT_EQ(LumoCore::GameModeFlags::ShouldSendAnalyticsEvents(), c.analytics);
        EXPECT_EQ(Engine::Prefs::GetInt(Keys::IS_GAME_IN_REVIEW), c.review ? 1 : 0);
        EXPECT_EQ(Engine::Prefs::GetInt(Keys::SHOULD_SEND_ANALYTICS_EVENTS), c.analytics ? 1 : 0);
        std::vector<std::string> errors;
        for (const std::string& line : Log().Texts(Engine::LogLevel::Error))
            if (line.find("LumoGameModeResponse]") != std::string::npos) errors.push_back(line);
        EXPECT_EQ(errors, c.errors);
    }
    cloud.SetJwtFields("gameMode", Json::object());
}

// An answer without a token has nothing verified to take the flags from.
TEST(GameModeResponseTest, AnswerWithoutATokenCarriesNoFlags) {
    Engine::ScopedLogCapture log;
    LumoCore::LumoCloud::LumoGameModeResponse response(R"({"result":"1","status":"200","message":"OK"})");
    EXPECT_TRUE(response.IsResultOk());
    EXPECT_FALSE(response.hasVerifiedToken);
}

// ---------------------------------------------------------------- device reports

TEST_F(GameModeTest, DeviceInfoFingerprintIsTheMd5OfItsJsonInFieldOrder) {
    // The values are matched by position: system, language, country, timezone, deviceName. The
    // JSON below has the same order, and moving a field would change the hash for an unchanged
    // device.
    DeviceInfo info{"Android OS 13 / API-33", "he", "IL", "+02:00", "Pixel"};
    const std::string json =
        R"({"system":"Android OS 13 / API-33","language":"he","country":"IL","timezone":"+02:00","deviceName":"Pixel"})";
    EXPECT_EQ(info.CreateHash(), Engine::Crypto::ToHex(Engine::Crypto::Md5(json), true));
    // An MD5 is 16 bytes, written as two hex digits each.
    EXPECT_EQ(info.CreateHash().size(), 32u);
    // The name alone must alter the fingerprint, or renaming a device would go unreported.
    info.deviceName = "Pixel 2";
    EXPECT_NE(info.CreateHash(), Engine::Crypto::ToHex(Engine::Crypto::Md5(json), true));
}

TEST_F(GameModeTest, FirstStartReportsTheDeviceOnceASecondAfterItCanUseTheCloud) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    // Initialisation by itself sends no report; it follows after the delay.
    EXPECT_EQ(Count("deviceModified"), 0);
    ASSERT_TRUE(PumpUntil([&] { return Count("deviceModified") == 1; }, 90));
    auto* tracker = LumoCloudManager::Instance->ChangeTrackingManager();
    // The count rises when the request reaches the cloud, but the fingerprint is stored after the
    // answer, so the test waits for that too.
    ASSERT_TRUE(PumpUntil([&] { return !tracker->IsInProgress(); }));
    auto sent = Json::parse(cloud.Requests().back().payload)["deviceInfo"];
    std::vector<std::string> keys;
    for (auto& [k, v] : sent.items()) keys.push_back(k);
    // The request's field order differs from the fingerprint's: deviceName is second here and last
    // there.
    EXPECT_EQ(keys, (std::vector<std::string>{"system", "deviceName", "language", "country", "timezone"}));
    DeviceInfo now = DeviceInfo::Current();
    EXPECT_EQ(sent["system"], now.system);
    EXPECT_EQ(sent["deviceName"], Android::Device::Profile().model);
    EXPECT_EQ(sent["timezone"], LumoCore::Utils::GetLocalTimeZoneDSTOffset());
    EXPECT_EQ(Keychain(LumoCloudChangeTrackingManager::KEYCHAIN_KEY), now.CreateHash());
    // The cloud keeps what it was told.
    auto info = Json::parse(cloud.Query("SELECT info FROM devices")[0][0]);
    EXPECT_EQ(info["deviceName"], now.deviceName);
    EXPECT_EQ(info["timezone"], now.timezone);
}

TEST_F(GameModeTest, UnchangedDeviceSendsNothingEvenAfterAReinstall) {
    // The keychain value survives the wipe below because a second app holds a copy, so that app
    // must be installed before the cloud starts.
    auto other = DeviceTest::MakerApp("doz.oredozeru.other");
    DeviceTest::Install(other);
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    ASSERT_TRUE(PumpUntil([&] { return Count("deviceModified") == 1; }, 90));
    ASSERT_TRUE(WaitForReport());
    std::string fingerprint = Keychain(LumoCloudChangeTrackingManager::KEYCHAIN_KEY);
    // Confirms the other app has its copy, stored under a "LocalHost_" prefix, before this app's
    // data is removed.
    ASSERT_EQ(DeviceTest::KeychainValue(other.packageId, std::string("LocalHost_") + LumoCloudChangeTrackingManager::KEYCHAIN_KEY),
              fingerprint);

    Resume();
    // Two seconds is longer than the one-second delay, so a report caused by this resume would
    // have gone out by now.
    Engine::Application::StepFor(2.0);
    // A reinstall: this app's own data is gone, the other app still holds the keychain.
    Engine::Destroy(LumoCloudManager::Instance->gameObject());
    Engine::Destroy(LumoCore::AndroidKeycainManager::Instance->gameObject());
    // The frame lets both destroyed objects go before the state and files they use are cleared.
    Engine::Application::Step(1);
    // Static state outlives the objects, so it must be reset along with the files and Prefs for
    // the restart to resemble a new process.
    User::ResetForTests();
    std::filesystem::remove_all(Android::Device::PackageDataPath(Self()));
    Engine::Prefs::DeleteAll();
    ResetDeviceManagers();
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    Engine::Application::StepFor(2.0);
    // The counts cover the whole test: one report and one registration, so neither the resume nor
    // the reinstalled app repeated them.
    EXPECT_EQ(Count("deviceModified"), 1);
    EXPECT_EQ(Count("registerDevice"), 1);
    EXPECT_EQ(Keychain(LumoCloudChangeTrackingManager::KEYCHAIN_KEY), fingerprint);
}

TEST_F(GameModeTest, ResumesWithinASecondGiveOneCheckAndANameChangeAloneIsReported) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    ASSERT_TRUE(PumpUntil([&] { return Count("deviceModified") == 1; }, 90));
    ASSERT_TRUE(WaitForReport());

    // Changed after the first report has finished, since a resume during it would be ignored.
    Android::Device::MutableProfile().model = "Lumo Renamed Tablet";
    Resume();
    Engine::Application::StepFor(0.5);
    // The second resume starts the one-second wait afresh instead of adding a second check.
    Resume();
    Engine::Application::StepFor(0.8);  // 1.3 s after the first resume, 0.8 s after the second
    // Had the first resume's wait been kept, its check would have run at 1.0 s and the new name
    // would already be on its way.
    EXPECT_FALSE(LumoCloudManager::Instance->ChangeTrackingManager()->IsInProgress());
    EXPECT_EQ(Count("deviceModified"), 1);
    ASSERT_TRUE(PumpUntil([&] { return Count("deviceModified") == 2; }, 30));
    ASSERT_TRUE(WaitForReport());
    // Leaves time for a second check, so the count of 2 shows that both resumes led to one report.
    Engine::Application::StepFor(2.0);
    EXPECT_EQ(Count("deviceModified"), 2);
    EXPECT_EQ(Json::parse(cloud.Requests().back().payload)["deviceInfo"]["deviceName"], "Lumo Renamed Tablet");
    EXPECT_EQ(Keychain(LumoCloudChangeTrackingManager::KEYCHAIN_KEY), DeviceInfo::Current().CreateHash());
}

TEST_F(GameModeTest, FailedReportStoresNoFingerprintAndTheNextResumeReportsAgain) {
    // Set before the cloud starts, because the first report follows initialisation without further
    // action by the test.
    cloud.AddFault({LocalCloudService::FaultKind::Status500, "deviceModified"});
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    ASSERT_TRUE(PumpUntil([&] { return Count("deviceModified") == 1; }, 90));
    ASSERT_TRUE(WaitForReport());
    // Storing the fingerprint after a failed report would make the next check see an unchanged
    // device, and the cloud would not learn of it.
    EXPECT_EQ(Keychain(LumoCloudChangeTrackingManager::KEYCHAIN_KEY), "<none>");
    EXPECT_TRUE(Log().Contains("Response: message[INTERNAL_ERROR] result[Error]"));
    // The device has not changed since the failure; the missing fingerprint alone makes this
    // resume report again.
    Resume();
    ASSERT_TRUE(PumpUntil([&] { return Count("deviceModified") == 2; }, 90));
    ASSERT_TRUE(WaitForReport());
    // The second report succeeded, so the fingerprint is now stored and matches the device.
    EXPECT_EQ(Keychain(LumoCloudChangeTrackingManager::KEYCHAIN_KEY), DeviceInfo::Current().CreateHash());
}

}  // namespace
