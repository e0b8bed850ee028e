/*
 * Checks what passes between the cloud manager and the cloud: the claims and the key that go out,
 * the reading of answers, redirects and scripted faults, popups sent by the server, and the gate
 * that holds a user's action back until the cloud can be used. Many tests begin with Registered,
 * which completes a set-up and clears the recorded requests, so that what they count is their own
 * traffic. Faults are placed on the cloud with AddFault and hit the operation they name; the
 * answer then goes through Response, which checks the token, acts on the status and shows a popup.
 * Shown windows and opened addresses end up in the fixture's messages and opened lists. Tests
 * about an unfinished or failed set-up add their fault before StartCloud, because the registration
 * is sent during the set-up.
 */
#include <httplib.h>

#include <atomic>
#include <thread>

#include "support/ServerThread.h"
#include "CloudFixture.h"
#include "android/Intent.h"
#include "support/InstalledAnswers.h"

using namespace CloudTest;
using LocalCloudService::Fault;
using LocalCloudService::FaultKind;
using LumoCore::LumoCloud::ClientMessage;
using LumoCore::LumoCloud::CloudEnvironments;
using LumoCore::LumoCloud::RegisterDeviceResponse;

namespace {

class ProtocolTest : public CloudFixture {
protected:
    // Returns void because the ASSERT macros leave the function with a plain return.
    void Registered() {
        StartCloud();
        ASSERT_TRUE(WaitForInit());
        ASSERT_TRUE(User::CanUseCloud());
        cloud.ClearRequests();
    }
    // Gives the payload's top-level keys in the order in which they were sent, which lets a test
    // check the order and not just the presence of claims.
    static std::vector<std::string> Keys(const std::string& payload) {
        std::vector<std::string> keys;
        // Held in a named local because both iterators of the loop point into it.
        const Json parsed = Json::parse(payload);
        for (auto it = parsed.begin(); it != parsed.end(); ++it) keys.push_back(it.key());
        return keys;
    }
};

TEST_F(ProtocolTest, ClaimsFollowTheFieldsInTheirOrderOnTheWire) {
    Registered();
    Json data = Json::object();
    data["feedback_name"] = "Ann";
    data["platform"] = "caller's";  // a key already there keeps its place and takes the claim's value
    data["feedback_message"] = "Hi";
    // The three fields above keep their places and the claims not yet present follow them. For
    // "platform" the place is the caller's, second, while the value is the claim's.
    Send("feedback", data);
    ASSERT_EQ(cloud.Requests().size(), 1u);
    const std::string payload = cloud.Requests()[0].payload;
    EXPECT_EQ(Keys(payload), (std::vector<std::string>{"feedback_name", "platform", "feedback_message", "device_token", "game_id",
                                                       "bundle_id", "build_number", "cms_version", "lumocore_version",
                                                       "language_code", "country_code"}));
    auto claims = Json::parse(payload);
    EXPECT_EQ(claims["platform"], 2);
    EXPECT_EQ(claims["cms_version"], 2);
    EXPECT_EQ(claims["lumocore_version"], 58);
    EXPECT_EQ(claims["bundle_id"], "com.lumo.letters");
    // The type is checked as well as the presence: these two claims travel as numbers, not as
    // quoted text.
    EXPECT_TRUE(claims["game_id"].is_number());
    EXPECT_TRUE(claims["build_number"].is_number());
    EXPECT_EQ(claims["language_code"], "en");
    EXPECT_EQ(claims["country_code"], "US");
}

TEST_F(ProtocolTest, NullFieldsAndMissingConfigurationAnswerEmptyAtOnce) {
    Registered();
    std::vector<std::string> answers;
    // Json() is null, unlike the empty object used further down, which is acceptable data. The
    // callback runs inside the call, so code that waits for an answer is not left hanging.
    LumoCloudManager::Instance->SendOperation("gameMode", Json(), [&](const std::string& t) { answers.push_back(t); });
    ASSERT_EQ(answers, std::vector<std::string>{""});  // before SendOperation returned
    EXPECT_TRUE(Log().Contains("data is null!"));
    // No passphrase anywhere: nothing is signed, nothing is sent.
    LumoCore::KeychainManager::DeleteKey(User::JWT_PASSPHRASE_KEY);
    // Both places a passphrase can come from have to be emptied: the device's keychain entry and
    // the public one used when there is none.
    CloudEnvironments::SetPublicJwtPassphrase("");
    LumoCloudManager::Instance->SendOperation("gameMode", Json::object(), [&](const std::string& t) { answers.push_back(t); });
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_TRUE(Log().Contains("secret is null or empty!"));
    // The steps give a request that had been queued by mistake the time to reach the cloud before
    // the list is checked.
    Engine::Application::Step(3);
    EXPECT_TRUE(cloud.Requests().empty());
    // The marker that GenerateToken returns for a missing secret must not travel on as if it were
    // a token.
    EXPECT_FALSE(Log().ContainsSubstring("SECRET_ERROR"));
}

TEST_F(ProtocolTest, TheForgotPasswordPageOpensInTheDevicesBrowser) {
    Registered();
    // The list of started intents is cleared before and after, so neither an earlier test nor a
    // later one sees this page.
    Android::Intents::ClearStartedForTests();
    LumoCloudManager::Instance->OpenForgotPasswordUrl();
    ASSERT_EQ(Android::Intents::Started().size(), 1u);
    // GetHost already ends with a slash, so the page's name is appended directly.
    EXPECT_EQ(Android::Intents::Started()[0].data, LumoCloudManager::Instance->GetHost() + "forgotPassword");
    // No package is named in the intent, which leaves the choice of the browser to the device.
    EXPECT_TRUE(Android::Intents::Started()[0].package.empty());
    Android::Intents::ClearStartedForTests();
}

TEST_F(ProtocolTest, ApiKeyHeaderPerEnvironment) {
    Registered();
    // LocalHost has no API key of its own; the manager says so in the log and the header arrives
    // empty.
    EXPECT_TRUE(Log().Contains("No case found for LocalHost"));
    EXPECT_EQ(cloud.Requests().size(), 0u);
    Send("gameMode");
    EXPECT_EQ(cloud.Requests().back().apiKey, "");
    // Dev points at the same cloud under its path; the cloud checks Dev's key.
    auto* m = LumoCloudManager::Instance;
    Engine::Destroy(m->gameObject());
    Engine::Application::Step(1);
    // Set before StartCloud, so that the new manager begins in Dev with Dev's address, key and
    // keychain entries.
    LumoCloudManager::EnvOverride = LumoCore::EnvType::Dev;
    CloudEnvironments::Set(LumoCore::EnvType::Dev, {cloud.BaseUrl() + "cloud/v2/dev/", DEV_API_KEY});
    LumoCore::KeychainManager::ResetForTests();
    StartCloud(false);
    ASSERT_TRUE(WaitForInit());
    EXPECT_EQ(LumoCloudManager::Instance->GetHost(), cloud.BaseUrl() + "cloud/v2/dev/");
    // An ASSERT, since the checks below read the last recorded request.
    ASSERT_FALSE(cloud.Requests().empty());
    EXPECT_EQ(cloud.Requests().back().prefix, "dev");
    EXPECT_EQ(cloud.Requests().back().apiKey, DEV_API_KEY);
    EXPECT_TRUE(User::CanUseCloud());  // Dev's keychain entries are its own
    EXPECT_NE(DeviceTest::KeychainValue(Self(), "Dev_v2_device_token"), "<none>");
    // A wrong key is refused by the cloud and read as an error.
    CloudEnvironments::Set(LumoCore::EnvType::Dev, {cloud.BaseUrl() + "cloud/v2/dev/", std::string(40, 'Z')});
    Response refused(Send("gameMode"));
    EXPECT_FALSE(refused.IsResultOk());
    // The status is a word and neither 401 nor 403, so it counts as a plain error and the device
    // keeps its identity.
    EXPECT_EQ(refused.status, "INVALID_API_KEY");
    EXPECT_TRUE(User::HasDeviceToken());
}

TEST_F(ProtocolTest, UnconfiguredRemoteEnvironmentReportsErrors) {
    // Prod has no address here, so each pass fails before anything is sent. The set-up still ends,
    // through the same limit on passes that ends it after refused registrations.
    LumoCloudManager::EnvOverride = LumoCore::EnvType::Prod;
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    EXPECT_TRUE(Log().Contains("LumoCloud Env: Prod"));
    EXPECT_TRUE(Log().Contains("No address configured for cloud env[Prod]! op[registerDevice]"));
    EXPECT_TRUE(Log().Contains("_initSafeCounter reached max value!"));
    EXPECT_TRUE(cloud.Requests().empty());
}

// A cloud that answers every operation with a redirect to another server: the
// token and the key never go there; the redirect is an error status, logged,
// and the identity stays.
TEST_F(ProtocolTest, ARedirectIsAnErrorStatusAndNothingGoesToItsTarget) {
    Registered();
    httplib::Server redirector, target;
    // Atomic because the handlers count on the servers' threads while the test reads the values on
    // its own.
    std::atomic<int> redirected{0}, reached{0};
    target.Post(".*", [&](const httplib::Request&, httplib::Response& res) {
        ++reached;
        res.set_content(R"({"result":"1","status":"200","message":""})", "application/json");
    });
    // The system picks a free port, which keeps the test independent of what else is running on
    // the machine.
    const int targetPort = target.bind_to_any_port("127.0.0.1");
    std::thread targetThread = TestServers::Listen(target);
    redirector.Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
        ++redirected;
        // Status 307 tells a client to repeat the same method and body at the new address, so
        // following it would send the signed token to the target.
        res.set_redirect("http://127.0.0.1:" + std::to_string(targetPort) + req.path, 307);
    });
    const int port = redirector.bind_to_any_port("127.0.0.1");
    std::thread redirectorThread = TestServers::Listen(redirector);
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    // The redirector's address replaces the local cloud's after registration, so the identity
    // being protected already exists.
    CloudEnvironments::Set(LumoCore::EnvType::LocalHost, {base, ""});

    auto r = Ask("gameMode");
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->IsResultOk());
    // One request, and no retry after the redirect.
    EXPECT_EQ(redirected, 1);
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(Log().ContainsSubstring("SendRequest: url[" + base + "gameMode] error[HTTP/1.1 307]"));
    EXPECT_TRUE(User::CanUseCloud());
    EXPECT_EQ(LumoCloudManager::Instance->RequestsInFlight(), 0u);

    // The client side is shut down first, then the servers are stopped, then the threads are
    // joined. A join before the stop would wait for a server that is still listening, and the
    // handlers use locals of this test, so both threads must have ended before it returns.
    Engine::Http::Shutdown();
    redirector.stop();
    target.stop();
    redirectorThread.join();
    targetThread.join();
}

// Every scripted fault ends in a clear log line and a safe default, and no one-at-a-time state stays set.
TEST_F(ProtocolTest, ScriptedFaultsTable) {
    Registered();
    // The delayed row answers after 3000 ms, ten times this limit, so it times out without holding
    // the test up for long.
    LumoCloudManager::totalTimeoutMs = 300;
    struct Case {
        const char* name;
        Fault fault;
        const char* logLine;  // substring of an error line
        // True for the 500 row alone: its body carries a token that verifies, so the data is there
        // although the result is an error.
        bool jwtDataSet;
    } cases[] = {
        {"500 with a body", Fault(FaultKind::Status500, "gameMode"), "] error[HTTP/1.1 500]", true},
        {"empty body", Fault(FaultKind::EmptyBody, "gameMode"), "responseText is null or empry!", false},
        {"not JSON", Fault(FaultKind::NotJson, "gameMode"), "Failed to get response data! op[gameMode] length[37] Exception: not valid JSON", false},
        {"closed without an answer", Fault(FaultKind::CloseConnection, "gameMode"), "SendRequest: url[", false},
        {"slower than the time-out", Fault(FaultKind::Delay, "gameMode", 3000), "SendRequest: url[", false},
        {"token under another key", Fault(FaultKind::WrongKeyToken, "gameMode"), "Invalid token specified: Signature verification failed!", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so a line logged by an earlier fault cannot satisfy the check of a
        // later one.
        Log().Clear();
        cloud.AddFault(c.fault);
        auto r = Ask("gameMode");
        ASSERT_NE(r, nullptr);
        // With a token under another key the envelope itself still says OK; what is lost is the
        // data inside the token. In the other rows the result is an error.
        EXPECT_EQ(r->IsResultOk(), c.fault.kind == FaultKind::WrongKeyToken);
        EXPECT_TRUE(Log().ContainsSubstring(c.logLine));
        EXPECT_EQ(r->jwtData.has_value(), c.jwtDataSet);
        // Reading a field gives empty text both when there is no data at all and when the data
        // lacks the field.
        EXPECT_EQ(r->GetStringFromJWTData("is_game_in_review", false), "");
        EXPECT_FALSE(Log().ContainsSubstring("Bad gateway"));  // an answer's text is never logged
        EXPECT_EQ(LumoCloudManager::Instance->RequestsInFlight(), 0u);
        EXPECT_TRUE(User::CanUseCloud());
    }
    // Afterwards the same operation works again.
    cloud.ClearFaults();
    EXPECT_TRUE(Response(Send("gameMode")).IsResultOk());
}

TEST_F(ProtocolTest, RegisterAnswerUnderAnotherKeyLeavesTheDeviceUnregistered) {
    // With a count of -1 the fault does not run out, so all five passes receive an answer they
    // cannot verify.
    cloud.AddFault(Fault(FaultKind::WrongKeyToken, "registerDevice", 0, Json(), -1));
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    EXPECT_EQ(Ops().size(), 5u);
    // The refused token leaves no dictionary to read, so no device token is found and nothing is
    // stored. To the set-up, such an answer is the same as a failed registration.
    EXPECT_TRUE(Log().Contains("dictionary is null!"));
    EXPECT_TRUE(Log().Contains("deviceToken is null or empty!"));
    EXPECT_FALSE(User::HasDeviceToken());
}

// The result decides between Ok and Error: "1" and the number 1 both mean Ok, while "0" or no
// result at all means Error. A status may also be a number, and a null message is logged without
// turning an Ok into an Error.
TEST_F(ProtocolTest, ResponseEnvelopeTable) {
    struct Case {
        const char* text;
        Response::ResultType type;
        const char* status;
        // Null where the row expects no particular log line.
        const char* log;
    } cases[] = {
        {"", Response::ResultType::Error, "", "responseText is null or empry!"},
        {"{}", Response::ResultType::Error, "", "data is empty!"},
        {"[1,2]", Response::ResultType::Error, "", "Failed to get response data! op[] length[5] Exception: not an object"},
        {R"({"result":"0","status":"400","message":"BAD"})", Response::ResultType::Error, "400", nullptr},
        {R"({"result":1,"status":200,"message":"OK"})", Response::ResultType::Ok, "200", nullptr},
        {R"({"status":"200"})", Response::ResultType::Error, "200", "Failed to get value from response! fromKey[result] responseType[Response]"},
        {R"({"result":"1","status":"200","message":null})", Response::ResultType::Ok, "200", "valueObject is not string fromKey[message] responseType[Response]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Log().Clear();
        Response r(c.text);
        EXPECT_EQ(r.resultType, c.type);
        EXPECT_EQ(r.status, c.status);
        if (c.log) {
            EXPECT_TRUE(Log().Contains(c.log));
        }
    }
    auto failure = Response::GetFailureResponse();
    EXPECT_FALSE(failure->IsResultOk());
    Log().Clear();
    Response ok(R"({"result":"1","status":"200","message":"OK"})");
    ok.Log();
    EXPECT_TRUE(Log().Contains("Response: message[OK] result[Ok]"));
    // A failed response is logged as an error, and the last line at that level is the one just
    // written.
    failure->Log();
    EXPECT_EQ(Log().Texts(Engine::LogLevel::Error).back(), "Response: message[] result[Error]");
}

TEST_F(ProtocolTest, Status401ActsEvenWhenTheResultIsOk) {
    Registered();
    // Written straight into the keychain, which is where User looks for the access token; no
    // sign-up is needed.
    LumoCore::KeychainManager::SetString(User::ACCESS_TOKEN_KEY, "tok");
    // The status is acted on while the object is being built, independently of the result.
    Response r(R"({"result":"1","status":"401"})");
    EXPECT_TRUE(r.IsResultOk());
    EXPECT_FALSE(User::HasAccessToken());
}

// ---------------------------------------------------------------- server messages

Json Popup(Json fields) {
    // Starts from a complete popup so that a row names just what it changes; a field with the same
    // key, such as a blank "cta", replaces the default.
    Json popup = {{"title", "News"}, {"description", "A new game"}, {"cta", "Open"}};
    for (auto& [k, v] : fields.items()) popup[k] = v;
    return Json{{"popup", popup}};
}

TEST_F(ProtocolTest, PopupKindsTable) {
    // A row gives the message, the number of windows it must show, how the window looks, and the
    // addresses opened before a tap and after each button. A refused address is treated as absent:
    // with autoOpenUrl set, "/offer" opens at once and shows no window, while the address on
    // another host shows the window and its button opens nothing.
    struct Case {
        const char* name;
        Json message;
        size_t windows;
        bool closeButton, logo;
        std::vector<std::string> openedAtOnce;
        std::vector<std::string> onCta, onClose;
    } cases[] = {
        {"plain", Popup(Json::object()), 1, true, false, {}, {}, {}},
        {"cta and close address", Popup({{"ctaUrl", "/games/7"}, {"closeUrl", "/home"}, {"showLogo", "1"}}), 1, true, true, {}, {"/games/7"}, {"/home"}},
        {"forced", Popup({{"isForcedMessage", "1"}}), 1, false, false, {}, {}, {}},
        {"opens its address at once", Popup({{"ctaUrl", "/offer"}, {"autoOpenUrl", "1"}}), 0, false, false, {"/offer"}, {}, {}},
        {"flags other than \"1\" are off", Popup({{"isForcedMessage", "true"}, {"showLogo", "yes"}}), 1, true, false, {}, {}, {}},
        {"blank cta drops the popup", Popup({{"cta", "  "}}), 0, false, false, {}, {}, {}},
        {"another host is refused", Popup({{"ctaUrl", "https://evil.example/x"}, {"autoOpenUrl", "1"}}), 1, true, false, {}, {}, {}},
        {"protocol-relative address is refused", Popup({{"ctaUrl", "//evil.example/x"}}), 1, true, false, {}, {}, {}},
        {"backslash address is refused", Popup({{"closeUrl", "/\\evil.example"}}), 1, true, false, {}, {}, {}},
    };
    Registered();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each button closes the window: the message comes twice, once for each.
        for (bool tapCta : {true, false}) {
            // Both lists belong to the fixture and keep growing, so they are emptied before each
            // message.
            messages.clear();
            opened.clear();
            cloud.AddFault(Fault(FaultKind::ClientMessage, "gameMode", 0, c.message));
            Response r(Send("gameMode"));
            EXPECT_TRUE(r.IsResultOk());
            ASSERT_NE(r.clientMessage, nullptr);
            EXPECT_EQ(opened, c.openedAtOnce);
            ASSERT_EQ(messages.size(), c.windows);
            // Without a window there is no button to tap, so the second round would repeat the
            // first.
            if (!c.windows) break;
            const ShownMessage& m = messages[0];
            EXPECT_EQ(m.title, "News");
            EXPECT_EQ(m.text, "A new game");
            EXPECT_EQ(m.button, "Open");
            EXPECT_EQ(m.showClose, c.closeButton);
            EXPECT_EQ(m.showLogo, c.logo);
            // Clears the addresses but not the messages, because m still refers to an element of
            // that list.
            opened.clear();
            (tapCta ? m.onCta : m.onClose)();
            EXPECT_EQ(opened, tapCta ? c.onCta : c.onClose);
        }
    }
    // The log is not cleared between the rows, so the line from the row with the other host is
    // still there.
    EXPECT_TRUE(Log().Contains("ctaUrl refused: only a path on the parents' page is accepted[https://evil.example/x]"));
}

TEST_F(ProtocolTest, MessageFieldsKeepOnlyNonBlankValuesAndTheOpenAreaGetsTheAddress) {
    // Blank and null values are dropped and the number 3 is kept as the text "3".
    ClientMessage m(Json{{"fields", {{"a", "x"}, {"b", " "}, {"c", 3}, {"d", nullptr}}}});
    ASSERT_TRUE(m.fields);
    EXPECT_EQ(*m.fields, (std::map<std::string, std::string>{{"a", "x"}, {"c", "3"}}));
    EXPECT_FALSE(m.TryShowPopup());
    // An area that reports itself open and records what it is asked to show, so the address should
    // go to its web view and not to the fixture's opened list.
    struct OpenArea final : TestAnswers::Scoped<LumoCore::ParentsArea> {
        bool IsOpen() const override { return true; }
        void ShowInWebView(const std::string& path) override { inWebView.push_back(path); }
        std::vector<std::string> inWebView;
    } area;
    LumoCore::ParentsArea::Install(&area);
    ClientMessage::OpenCTAUrl("/account");
    EXPECT_EQ(area.inWebView, std::vector<std::string>{"/account"});
    // The fixture's own area is put back before its list is checked; that list must have stayed
    // empty while the other one was installed.
    LumoCore::ParentsArea::Install(&parentsArea);
    EXPECT_TRUE(opened.empty());
    // With no area at all the address is logged and dropped.
    LumoCore::ParentsArea::Uninstall();
    ClientMessage::OpenCTAUrl("/account");
    EXPECT_TRUE(Log().Contains("Parents' area is not available: url[/account]"));
}

// ---------------------------------------------------------------- user-action gate

TEST_F(ProtocolTest, GateRunsAtOnceWhenTheCloudCanBeUsed) {
    Registered();
    int ran = 0;
    LumoCloudManager::Instance->TryPerformUserAction([&] { ++ran; });
    // Checked right after the call, with no frame stepped in between: the gate adds no delay when
    // nothing has to be waited for.
    EXPECT_EQ(ran, 1);
}

TEST_F(ProtocolTest, GateWaitsForTheSetUpAndThenRuns) {
    int ran = 0;
    // The slow answer keeps the set-up running long enough for the gate to be called in the middle
    // of it.
    cloud.AddFault(Fault(FaultKind::Delay, "registerDevice", 200));
    StartCloud();
    // One frame lets the set-up begin, which the next line makes sure of.
    Engine::Application::Step(1);
    ASSERT_TRUE(User::IsInitInProgress());
    LumoCloudManager::Instance->TryPerformUserAction([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    ASSERT_TRUE(PumpUntil([&] { return ran == 1; }, 170));  // within 3 s of frames
    // The wait ended in time, so the user is not shown the busy message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProtocolTest, GateGivesUpAfterThreeSecondsWithTheBusyMessage) {
    int ran = 0;
    // Being a vector itself, the overlay records each call in order and can be compared directly
    // with the expected list.
    struct Overlay final : TestAnswers::Scoped<LumoCore::LoadingOverlay>, std::vector<bool> {
        void ShowClickBlocker(bool show) override { push_back(show); }
    } overlay;
    LumoCore::LoadingOverlay::Install(&overlay);
    // Twenty seconds outlast the gate's three-second limit, so the set-up is still unfinished when
    // the gate gives up.
    cloud.AddFault(Fault(FaultKind::Delay, "registerDevice", 20000));
    StartCloud();
    Engine::Application::Step(1);
    ASSERT_TRUE(User::IsInitInProgress());
    LumoCloudManager::Instance->TryPerformUserAction([&] { ++ran; });
    // Clicks are blocked from the moment the wait begins, before the next frame.
    EXPECT_EQ(overlay, std::vector<bool>{true});
    Engine::Application::StepFor(2.9);
    EXPECT_TRUE(messages.empty());
    // 2.9 s and 0.2 s bracket the limit: nothing is shown just before three seconds, and the
    // message is there at 3.1 s.
    Engine::Application::StepFor(0.2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Error");
    EXPECT_EQ(messages[0].text, "Server is busy. Please try again in a few seconds.");
    // Giving up must also lift the click blocker, or the user could not try again as the message
    // suggests.
    EXPECT_EQ(overlay, (std::vector<bool>{true, false}));
    // The action is dropped for good once the message is shown; it must not run late behind the
    // user's back.
    Engine::Application::StepFor(3.0);
    EXPECT_EQ(ran, 0);
}

TEST_F(ProtocolTest, GateStartsASetUpWhenTheDeviceHasNoIdentity) {
    // Five faults are exactly what one set-up uses up with its five passes, so the next
    // registration gets a normal answer.
    cloud.AddFault(Fault(FaultKind::Status500, "registerDevice", 0, Json(), 5));
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    ASSERT_FALSE(User::CanUseCloud());
    int ran = 0;
    LumoCloudManager::Instance->TryPerformUserAction([&] { ++ran; });
    // The gate starts the new set-up itself, with no resume; the action then runs after that
    // set-up has registered the device.
    EXPECT_TRUE(User::IsInitInProgress());
    ASSERT_TRUE(PumpUntil([&] { return ran == 1; }, 170));
    EXPECT_TRUE(User::CanUseCloud());
}

}  // namespace
