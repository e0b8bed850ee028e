// Saved-game sync against the local cloud.
#include <algorithm>

#include "CloudFixture.h"
#include "core/SettingsManager.h"
#include "online/GetGameDataResponse.h"
#include "online/LumoCloudGameDataManager.h"

using namespace CloudTest;
using LumoCore::LumoCloud::GetGameDataResponse;
using LumoCore::LumoCloud::LumoCloudGameDataManager;
using Manager = LumoCore::LumoCloud::LumoCloudGameDataManager;

namespace {

// Exercises the upload and download of the saved game against a local cloud. InitGame hands the
// manager two callbacks: one supplies the save as JSON, the other receives what the cloud returns.
// Unfinished work is remembered in Prefs flags, which a resume picks up again and a success
// removes. Tests that sync call InitGame, then StartSync, and judge the outcome by the callbacks'
// results, the flags, the restored list and the number of requests the cloud received. The last
// tests bypass the manager and check the request and response code directly.
class GameDataTest : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        auto* settings = Engine::GameObject::Create("Settings")->AddComponent<LumoCore::SettingsManager>();
        LumoCore::GameExtraSettings extra;
        extra.useCloudGameData = true;
        // The 7 must come back as game_data_version in both the download and the upload request.
        extra.gameDataVersion = 7;
        settings->SetSettings(LumoCore::GameSettings{}, extra);
    }
    // The game's side: its save data as JSON, and what the cloud gave back.
    void InitGame() {
        // The first callback reads save when it is called, so a test may change the text after
        // this. The second adds one entry per delivery, so an empty restored list means the game
        // was given nothing.
        Manager::Init([this] { return save; }, [this](const std::string& json) { restored.push_back(json); });
    }
    // The settings from SetUp must be in place first, since without useCloudGameData the returned
    // manager is null. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    Manager* StartSync() {
        StartCloud();
        EXPECT_TRUE(WaitForInit());
        return LumoCloudManager::Instance->GameDataManager();
    }
    // Idle looks the same whether work has finished or was not started, so the tests follow this
    // wait with a request count.
    bool WaitIdle(Manager* m) { return PumpUntil([m] { return !m->IsCloudActionInProgress(); }); }
    // Counts requests that reached the cloud, including those it answered with an error.
    int Count(const std::string& op) const {
        auto ops = Ops();
        return static_cast<int>(std::count(ops.begin(), ops.end(), op));
    }

    // The letters outside ASCII make the round trip prove that UTF-8 survives the Base64 coding.
    std::string save = R"({"letters":["A","B"],"name":"Zoë ✓"})";
    std::vector<std::string> restored;
};

TEST_F(GameDataTest, IdleAndRefusingUntilTheGameInitialisesIt) {
    Manager* m = StartSync();
    ASSERT_NE(m, nullptr);
    std::vector<bool> results;
    m->SendGameData([&](bool ok) { results.push_back(ok); });
    m->GetGameData([&](bool ok) { results.push_back(ok); });
    // No frame has run since the calls, so both refusals must arrive inside the calls themselves.
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_TRUE(Log().Contains("LumoCloudGameDataManager Is Not Initialized!"));
    Resume();
    Engine::Application::StepFor(2.0);
    EXPECT_EQ(Count("get_game_data") + Count("set_game_data"), 0);
    // A refused upload leaves no pending flag, unlike one that was tried and failed.
    EXPECT_FALSE(Engine::Prefs::HasKey(Manager::SHOULD_SEND_GAME_DATA_KEY));
}

TEST_F(GameDataTest, WithoutTheSwitchThereIsNoSync) {
    // Replaces the settings from SetUp with defaults, and must do so before the cloud starts.
    LumoCore::SettingsManager::instance->SetSettings({}, {});
    StartCloud();
    EXPECT_EQ(LumoCloudManager::Instance->GameDataManager(), nullptr);
}

TEST_F(GameDataTest, FirstResumeFindsNoDataThenTheSaveGoesUpAndComesBackIntact) {
    InitGame();
    Manager* m = StartSync();
    // Sets by hand the flag that a failed download after a login leaves behind, so the resume has
    // a download to do.
    Engine::Prefs::SetInt(Manager::SHOULD_GET_GAME_DATA_KEY, 1);
    Resume();
    ASSERT_TRUE(WaitIdle(m));
    ASSERT_EQ(Count("get_game_data"), 1);
    EXPECT_EQ(Json::parse(cloud.Requests().back().payload)["game_data_version"], 7);
    // "NO_DATA": a success that gives the game nothing.
    EXPECT_TRUE(restored.empty());
    // Finding no data still counts as a finished check: it is recorded as made and the pending
    // download is cleared.
    EXPECT_EQ(Engine::Prefs::GetInt(Manager::DID_CHECK_FOR_GAME_DATA_KEY), 1);
    EXPECT_FALSE(Engine::Prefs::HasKey(Manager::SHOULD_GET_GAME_DATA_KEY));

    std::vector<bool> sent;
    m->SendGameData([&](bool ok) { sent.push_back(ok); });
    ASSERT_TRUE(PumpUntil([&] { return !sent.empty(); }));
    EXPECT_EQ(sent, std::vector<bool>{true});
    EXPECT_FALSE(Engine::Prefs::HasKey(Manager::SHOULD_SEND_GAME_DATA_KEY));
    auto request = Json::parse(cloud.Requests().back().payload);
    EXPECT_EQ(request["game_data"], Engine::Crypto::Base64Encode(save));  // standard Base64 of the UTF-8 text
    EXPECT_EQ(request["game_data_version"], 7);

    std::vector<bool> got;
    m->GetGameData([&](bool ok) { got.push_back(ok); });
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<bool>{true});
    // NO_DATA added nothing to the list, so its single entry is from this download and must equal
    // the save byte for byte.
    EXPECT_EQ(restored, std::vector<std::string>{save});
}

TEST_F(GameDataTest, FailedWorkStaysPendingUntilAResumeSucceeds) {
    InitGame();
    Manager* m = StartSync();
    Engine::Prefs::SetInt(Manager::DID_CHECK_FOR_GAME_DATA_KEY, 1);
    // The fault hits one upload: the retry further down succeeds without the fault being cleared.
    cloud.AddFault({LocalCloudService::FaultKind::Status500, "set_game_data"});
    std::vector<bool> sent;
    m->SendGameData([&](bool ok) { sent.push_back(ok); });
    ASSERT_TRUE(PumpUntil([&] { return !sent.empty(); }));
    EXPECT_EQ(sent, std::vector<bool>{false});
    EXPECT_TRUE(Engine::Prefs::HasKey(Manager::SHOULD_SEND_GAME_DATA_KEY));
    EXPECT_EQ(cloud.CountRows("game_data"), 0);

    // A login asks for the account's data; the pending upload goes first on the next resume.
    cloud.AddFault({LocalCloudService::FaultKind::Status500, "get_game_data"});
    // The login starts a download without waiting for a resume. It meets the fault, so its flag
    // stays set for later.
    User::ForceSyncEvent(User::SyncType::Login);
    ASSERT_TRUE(WaitIdle(m));
    EXPECT_EQ(Count("get_game_data"), 1);
    EXPECT_TRUE(Engine::Prefs::HasKey(Manager::SHOULD_GET_GAME_DATA_KEY));
    Resume();
    ASSERT_TRUE(WaitIdle(m));
    // The two uploads are the one answered with status 500 and this retry, which leaves the single
    // row.
    EXPECT_EQ(Count("set_game_data"), 2);
    EXPECT_FALSE(Engine::Prefs::HasKey(Manager::SHOULD_SEND_GAME_DATA_KEY));
    EXPECT_EQ(cloud.CountRows("game_data"), 1);
    Resume();
    ASSERT_TRUE(WaitIdle(m));
    EXPECT_EQ(Count("get_game_data"), 2);
    EXPECT_FALSE(Engine::Prefs::HasKey(Manager::SHOULD_GET_GAME_DATA_KEY));
    EXPECT_EQ(restored, std::vector<std::string>{save});
    Resume();
    Engine::Application::StepFor(1.0);
    // Four is two uploads and two downloads, the first of each having failed. With both flags
    // gone, the last resume adds nothing.
    EXPECT_EQ(Count("get_game_data") + Count("set_game_data"), 4);  // nothing left to do
}

TEST_F(GameDataTest, SendWaitsForARunningDownloadUpToTenSeconds) {
    InitGame();
    Manager* m = StartSync();
    // A download the cloud is slow to answer: the upload waits for it.
    cloud.AddFault({LocalCloudService::FaultKind::Delay, "get_game_data", 300});
    // The download runs without a callback; the test needs it just to keep the manager busy.
    m->GetGameData(nullptr);
    std::vector<bool> sent;
    m->SendGameData([&](bool ok) { sent.push_back(ok); });
    // The upload is queued, neither refused nor finished: its callback has not run yet.
    EXPECT_TRUE(sent.empty());
    ASSERT_TRUE(PumpUntil([&] { return !sent.empty(); }));
    EXPECT_EQ(sent, std::vector<bool>{true});
    EXPECT_EQ(Ops().back(), "set_game_data");

    // One that does not come within 10 s of frames: the upload gives up and stays pending.
    cloud.AddFault({LocalCloudService::FaultKind::Delay, "get_game_data", 5000});
    m->GetGameData(nullptr);
    // The earlier true must go, or the checks below would read the old result.
    sent.clear();
    m->SendGameData([&](bool ok) { sent.push_back(ok); });
    // The limit is counted in frame time: at 9.9 s the upload still waits, and 0.3 s more makes
    // 10.2 s, past the ten.
    Engine::Application::StepFor(9.9);
    EXPECT_TRUE(sent.empty());
    Engine::Application::StepFor(0.3);
    EXPECT_EQ(sent, std::vector<bool>{false});
    EXPECT_TRUE(Log().Contains("IsCloudActionInProgress() is true for more 10 seconds!"));
    EXPECT_TRUE(Engine::Prefs::HasKey(Manager::SHOULD_SEND_GAME_DATA_KEY));
    // A second download meanwhile is refused.
    std::vector<bool> got;
    // Unlike an upload, a download does not queue: it gets its false within the call.
    m->GetGameData([&](bool ok) { got.push_back(ok); });
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_TRUE(Log().Contains("GetGameData: IsCloudActionInProgress() is true!"));
}

TEST_F(GameDataTest, EmptyOrNonTextSaveIsRefusedBeforeAnyRequest) {
    // InitGame is left out because these calls go straight to the cloud manager, which checks the
    // text itself.
    StartSync();
    std::shared_ptr<Response> answer;
    LumoCloudManager::Instance->SetGameData("", [&](const std::shared_ptr<Response>& r) { answer = r; });
    ASSERT_NE(answer, nullptr);
    EXPECT_FALSE(answer->IsResultOk());
    EXPECT_TRUE(Log().Contains("gameDataJson is null or empty!"));
    // Bytes that are not UTF-8 text could never come back as the game's JSON.
    answer = nullptr;
    // The byte 0xFF occurs nowhere in valid UTF-8. The escape ends at the backslash after it, so
    // the quote and brace remain ordinary text.
    LumoCloudManager::Instance->SetGameData("{\"a\":\"\xff\"}", [&](const std::shared_ptr<Response>& r) { answer = r; });
    ASSERT_NE(answer, nullptr);
    EXPECT_FALSE(answer->IsResultOk());
    // Running frames gives a wrongly queued request time to reach the cloud before the count.
    Engine::Application::StepFor(0.5);
    EXPECT_EQ(Count("set_game_data"), 0);
}

TEST_F(GameDataTest, DownloadAnswersAreReadFromThePlainField) {
    // Each body completes the JSON begun in ok, and a null log means that no error may be logged.
    struct Case {
        const char* body;
        bool hasData;
        const char* json;
        const char* log;
    };
    const std::string b64 = Engine::Crypto::Base64Encode(R"({"a":1})");
    const std::string emptyB64 = Engine::Crypto::Base64Encode("");
    // The closing brace is missing on purpose. The body "}" gives an answer without game_data; the
    // others add the field and then close the object.
    const std::string ok = R"({"result":"1","status":"200","message":"OK")";
    const Case cases[] = {
        {"}", false, "", "Failed to get game_data (Key doesn't exist)"},
        {R"(,"game_data":5})", false, "", "Failed to get game_data (gameDataObject is not a string)"},
        {R"(,"game_data":""})", false, "", "Failed to get game_data (gameDataString is null or empty)"},
        {R"(,"game_data":"NO_DATA"})", false, "", nullptr},
        {R"(,"game_data":"not base64!"})", false, "",
         "gameDataString is null or empty after Base64String to String conversion! gameDataBase64String[not base64!]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Log().Clear();
        GetGameDataResponse r(ok + c.body);
        // Success is judged apart from game_data, so a missing or unreadable field leaves the
        // result OK and just hasData false.
        EXPECT_TRUE(r.IsResultOk());
        EXPECT_EQ(r.hasData, c.hasData);
        EXPECT_EQ(r.gameDataJson, c.json);
        if (c.log) {
            EXPECT_TRUE(Log().Contains(c.log));
        } else {
            EXPECT_EQ(Log().Count(Engine::LogLevel::Error), 0u);
        }
    }
    GetGameDataResponse data(ok + R"(,"game_data":")" + b64 + "\"}");
    EXPECT_TRUE(data.hasData);
    EXPECT_EQ(data.gameDataJson, R"({"a":1})");
    // A failed answer reads nothing.
    GetGameDataResponse failed(R"({"result":"0","status":"500","message":"X","game_data":")" + b64 + "\"}");
    // The data is the same valid Base64 as above, so the failed result alone keeps it from being
    // read.
    EXPECT_FALSE(failed.hasData);
}

}  // namespace
