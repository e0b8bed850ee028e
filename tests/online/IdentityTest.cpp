/*
 * Drives the device's identity through its life against the fixture's local cloud: registration,
 * reuse on later starts, take-over from another app, refused registrations, a keychain that takes
 * no writes, and the resets caused by statuses 401 and 403. A cloud test starts the manager with
 * StartCloud, lets WaitForInit pump until the set-up ends, and then compares the operations the
 * cloud recorded with the keychain entries and the User statics. Those statics and the manager
 * instances outlive a single start, so a new run of the app is imitated by destroying the
 * managers, stepping a frame and resetting state before StartCloud is called again. Building a
 * Response from an answer's text is an action in itself: it can store tokens, delete the account
 * or start a new set-up. The password and email rules at the end need no cloud.
 */
#include <algorithm>

#include "CloudFixture.h"

using namespace CloudTest;
using LumoCore::LumoCloud::RegisterDeviceResponse;

namespace {

class IdentityTest : public CloudFixture {};

TEST_F(IdentityTest, FreshInstallRegistersWithThePublicPassphraseThenSignsWithItsOwn) {
    std::vector<User::SyncType> events;
    // Subscribed before StartCloud, so the Init event of the first set-up cannot be missed.
    User::OnSyncAction.Add([&](User::SyncType t) { events.push_back(t); });
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    // An ASSERT, because the next line reads the first recorded request and needs it to exist.
    ASSERT_EQ(Ops(), std::vector<std::string>{"registerDevice"});
    auto first = Json::parse(cloud.Requests()[0].payload);
    // A device without an identity leaves both tokens out of the payload altogether instead of
    // sending them empty.
    EXPECT_FALSE(first.contains("device_token"));
    EXPECT_FALSE(first.contains("access_token"));
    EXPECT_EQ(first["identifierForVendor"], nullptr);
    EXPECT_EQ(first["isSimulator"], "0");
    EXPECT_EQ(first["language"], "en");

    // What the cloud stored is what the keychain holds.
    auto rows = cloud.Query("SELECT device_token, jwt_passphrase FROM devices");
    ASSERT_EQ(rows.size(), 1u);
    // The columns come in the order of the SELECT: index 0 is the token, index 1 the passphrase.
    EXPECT_EQ(Keychain("v2_device_token"), rows[0][0]);
    EXPECT_EQ(Keychain("v2_jwt_passphrase"), rows[0][1]);
    // The cloud gave this device a passphrase of its own, not the shared one that signed the
    // registration.
    EXPECT_NE(rows[0][1], passphrase);
    EXPECT_TRUE(User::CanUseCloud());
    // The whole list is compared, so a second Init or an event of another kind would fail here
    // too.
    EXPECT_EQ(events, std::vector<User::SyncType>{User::SyncType::Init});
    EXPECT_TRUE(Log().Contains("Sending Request: op[registerDevice]"));
    EXPECT_TRUE(Log().Contains("RegisterDeviceResponse: message[OK] result[Ok]"));

    // The next request is signed with the device's passphrase: the cloud accepts it
    // only under that key, and the signed answer verifies under it too.
    Response answer(Send("gameMode"));
    EXPECT_TRUE(answer.IsResultOk());
    EXPECT_EQ(answer.GetStringFromJWTData("should_send_analytics_events"), "1");
    EXPECT_EQ(cloud.Requests().back().deviceToken, rows[0][0]);
}

TEST_F(IdentityTest, SecondStartAndAResumeReuseTheIdentity) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    std::string token = Keychain("v2_device_token");
    // A new run of the app: the same device, a new manager.
    Engine::Destroy(LumoCloudManager::Instance->gameObject());
    // A frame passes between the end of the old manager and the start of the new one.
    Engine::Application::Step(1);
    // This drops the manager's state but not what is stored: the token read at the end must still
    // equal the one saved above.
    LumoCore::KeychainManager::ResetForTests();
    // With false, StartCloud makes no keychain object; the one from the first start was not
    // destroyed and serves again.
    StartCloud(false);
    ASSERT_TRUE(WaitForInit());
    Resume();
    ASSERT_TRUE(WaitForInit());
    // The recorded requests were not cleared, so this single entry covers the first start, the
    // second start and the resume together.
    EXPECT_EQ(Ops(), std::vector<std::string>{"registerDevice"});
    EXPECT_EQ(Keychain("v2_device_token"), token);
    EXPECT_EQ(cloud.CountRows("devices"), 1);
}

TEST_F(IdentityTest, IdentityOfAnotherOfTheMakersAppsIsTakenOver) {
    // Another app registered this device earlier; its keychain is imported at first start.
    auto other = DeviceTest::MakerApp("doz.oredozeru.other");
    DeviceTest::Install(other);
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    // The identity comes from a genuine registration, so the cloud already knows the token that
    // the other app will hand over.
    std::string token = Keychain("v2_device_token"), pass = Keychain("v2_jwt_passphrase");
    // Cleared here so that the empty list expected at the end speaks for the second start alone.
    cloud.ClearRequests();
    // These writes go straight to the other app's store, where a key carries the environment's
    // name in front: LocalHost_ here, Dev_ for the Dev environment.
    DeviceTest::SetKeychainValue(other.packageId, "LocalHost_v2_device_token", token);
    DeviceTest::SetKeychainValue(other.packageId, "LocalHost_v2_jwt_passphrase", pass);
    Engine::Destroy(LumoCloudManager::Instance->gameObject());
    // The keychain object has to go as well: the import happens at a first start, and a surviving
    // object would not go through one.
    Engine::Destroy(LumoCore::AndroidKeycainManager::Instance->gameObject());
    Engine::Application::Step(1);
    // This app's own store is gone (a fresh install); the other app still has the identity.
    std::filesystem::remove_all(Android::Device::PackageDataPath(Self()));
    // Preferences, device managers and User statics are cleared along with the folder, which
    // leaves the other app's keychain as the source of the identity.
    Engine::Prefs::DeleteAll();
    ResetDeviceManagers();
    User::ResetForTests();
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    // An imported identity is enough to use the cloud, so no registration is sent.
    EXPECT_TRUE(Ops().empty());
    EXPECT_EQ(Keychain("v2_device_token"), token);
    EXPECT_TRUE(User::CanUseCloud());
}

TEST_F(IdentityTest, LoopWaitsForTheKeychainWithoutCountingPasses) {
    // No keychain object exists yet, which holds the set-up loop in its waiting state until
    // CreateKeychain is called below.
    StartCloud(false);
    Engine::Application::Step(1);
    EXPECT_TRUE(User::IsInitInProgress());
    Engine::Application::StepFor(3.0);  // ten waits of 0.3 s: no request, no pass
    EXPECT_TRUE(Ops().empty());
    // Five counted passes end a set-up, so ten waits would have used up the limit if waiting
    // counted as a pass.
    EXPECT_EQ(User::InitPassCounter(), 0);
    EXPECT_FALSE(User::CanUseCloud());
    // The loop is still running and picks up the new keychain by itself; no second StartCloud is
    // needed.
    CreateKeychain();
    ASSERT_TRUE(WaitForInit());
    // The device report that waited for the identity may follow the registration.
    auto ops = Ops();
    // Counted instead of comparing the whole list, because another operation may come after the
    // registration; the next check pins the registration to first place.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "registerDevice"), 1);
    EXPECT_EQ(ops.front(), "registerDevice");
    EXPECT_TRUE(User::CanUseCloud());
}

TEST_F(IdentityTest, FiveFailedRegistrationsEndTheSetUp) {
    // The app signs with a passphrase the cloud does not share: every registration is refused.
    LumoCore::LumoCloud::CloudEnvironments::SetPublicJwtPassphrase(std::string(128, 'e'));
    int inits = 0;
    // The comparison binds before the addition: an Init event adds 1, an event of another kind
    // adds 0.
    User::OnSyncAction.Add([&](User::SyncType t) { inits += t == User::SyncType::Init; });
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    // This is the count-and-value constructor: five equal entries, one registration for each pass.
    EXPECT_EQ(Ops(), std::vector<std::string>(5, "registerDevice"));
    EXPECT_TRUE(Log().Contains("_initSafeCounter reached max value!"));
    // Init announces the end of the set-up, not its success, so listeners hear it once even after
    // five refusals.
    EXPECT_EQ(inits, 1);
    EXPECT_FALSE(User::CanUseCloud());
    // The counter is back at zero after giving up, which gives the resume below a full five passes
    // again.
    EXPECT_EQ(User::InitPassCounter(), 0);
    EXPECT_EQ(Keychain("v2_device_token"), "<none>");
    // The next resume starts a new set-up.
    Resume();
    ASSERT_TRUE(WaitForInit());
    // Five from the first set-up plus five from the second, since the list was not cleared in
    // between.
    EXPECT_EQ(Ops().size(), 10u);
}

// A keychain that takes no write (its lock file is a folder: no writer gets the
// lock, root or not). An identity already there still reads; a device without
// one registers once this run and says why, instead of once a pass.
TEST_F(IdentityTest, WriteProofKeychainRegistersAtMostOnceARun) {
    // The lock file lies in the folder of the keychain's store, so that folder is derived from the
    // store's path.
    const std::filesystem::path folder =
        std::filesystem::path(Android::lumoapi::KeychainApi::StorePath(Self())).parent_path();
    // The order matters: the folder may not exist before the first start, and a plain .lock file
    // left by an earlier run must be removed before a directory of the same name can be made.
    auto makeWriteProof = [&] {
        std::filesystem::create_directories(folder);
        std::filesystem::remove(folder / ".lock");
        std::filesystem::create_directory(folder / ".lock");
    };
    makeWriteProof();
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    // The cloud did register the device; it is the storing of the answer that fails, and further
    // passes must not register again.
    EXPECT_EQ(Ops(), std::vector<std::string>{"registerDevice"});
    EXPECT_TRUE(Log().Contains("SetDevice: the keychain refused the device identity; this start registers no more"));
    EXPECT_TRUE(Log().Contains("The keychain could not store the device identity: no new registration until the next start"));
    EXPECT_FALSE(User::CanUseCloud());
    // The refusal is remembered for the rest of the run, so three more set-ups add no registration
    // to the first.
    for (int i = 0; i < 3; ++i) {
        Resume();
        ASSERT_TRUE(WaitForInit());
    }
    auto ops = Ops();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "registerDevice"), 1);
    // A refused write must not be handled like a 401, which deletes the account's data.
    EXPECT_FALSE(Log().Contains("Deleting user data."));

    // Another run with an identity stored before the folder took no more writes.
    std::filesystem::remove_all(folder / ".lock");
    Engine::Destroy(LumoCloudManager::Instance->gameObject());
    Engine::Application::Step(1);
    // The resets stand for a new process: the first run's refusal to register again is gone, and
    // with the lock free this run registers and stores its identity.
    User::ResetForTests();
    LumoCore::KeychainManager::ResetForTests();
    StartCloud(false);
    ASSERT_TRUE(WaitForInit());
    ASSERT_TRUE(User::CanUseCloud());
    const std::string token = Keychain("v2_device_token");
    makeWriteProof();
    Engine::Destroy(LumoCloudManager::Instance->gameObject());
    Engine::Destroy(LumoCore::AndroidKeycainManager::Instance->gameObject());
    Engine::Application::Step(1);
    User::ResetForTests();
    // Unlike the second run, this one also gets a new keychain object, so the identity has to be
    // read back from a store that takes no writes.
    ResetDeviceManagers();
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    Resume();
    ASSERT_TRUE(WaitForInit());
    EXPECT_TRUE(User::CanUseCloud());
    EXPECT_EQ(User::GetDeviceToken(), token);
    ops = Ops();
    // One registration from the first run, which could not be stored, and one from the second; the
    // third run and its resume add none.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "registerDevice"), 2);
}

TEST_F(IdentityTest, Status403ResetsTheDeviceAndRegistersAgain) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    std::string token = Keychain("v2_device_token");
    // The fault is bound to gameMode, so the registration that follows the reset is answered
    // normally.
    cloud.AddFault({LocalCloudService::FaultKind::Status403, "gameMode"});
    Response answer(Send("gameMode"));
    EXPECT_FALSE(answer.IsResultOk());
    EXPECT_TRUE(Log().Contains("Reseting device."));
    // Reading the 403 was enough to start a new set-up; the test did not have to resume or restart
    // anything.
    EXPECT_TRUE(User::IsInitInProgress());
    ASSERT_TRUE(WaitForInit());
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Ops(), (std::vector<std::string>{"registerDevice", "gameMode", "registerDevice"}));
    EXPECT_NE(Keychain("v2_device_token"), token);
    // The check above would also pass if the entry had merely been deleted, so a missing entry is
    // ruled out separately.
    EXPECT_NE(Keychain("v2_device_token"), "<none>");
    EXPECT_TRUE(User::CanUseCloud());
}

TEST_F(IdentityTest, UnknownDeviceIsResetByTheCloudItself) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    // The device keeps its token while the cloud forgets it, so the 403 below comes from the
    // cloud's own lookup and not from a scripted fault.
    cloud.Query("DELETE FROM devices");
    Response answer(Send("gameMode"));
    EXPECT_EQ(answer.status, "403");
    ASSERT_TRUE(WaitForInit());
    EXPECT_EQ(cloud.CountRows("devices"), 1);
    EXPECT_TRUE(User::CanUseCloud());
}

TEST_F(IdentityTest, Status401DeletesTheAccountButKeepsTheDevice) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    // Filled by the callback during pumping; it stays null until the answer arrives.
    std::shared_ptr<Response> signup;
    LumoCloudManager::Instance->Signup("kid@example.com", "Abc123!x", [&](auto r) { signup = r; });
    ASSERT_TRUE(PumpUntil([&] { return signup != nullptr; }));
    ASSERT_TRUE(signup->IsResultOk());
    EXPECT_TRUE(Log().Contains("Got New AccessToken!"));
    EXPECT_TRUE(User::HasAccessToken());
    // The access token rides on the next request.
    Send("gameMode");
    EXPECT_EQ(Json::parse(cloud.Requests().back().payload)["access_token"], User::GetAccessToken());

    // Where a 403 throws away the whole identity, a 401 removes the account's access token and
    // leaves the device registered, so no set-up starts.
    cloud.AddFault({LocalCloudService::FaultKind::Status401, "gameMode"});
    Response answer(Send("gameMode"));
    EXPECT_TRUE(Log().Contains("Deleting user data."));
    EXPECT_FALSE(User::HasAccessToken());
    EXPECT_TRUE(User::HasDeviceToken());
    EXPECT_FALSE(User::IsInitInProgress());
    Send("gameMode");
    EXPECT_FALSE(Json::parse(cloud.Requests().back().payload).contains("access_token"));
}

TEST_F(IdentityTest, AccountOperationsAgainstTheCloud) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    auto* m = LumoCloudManager::Instance;
    std::vector<User::SyncType> events;
    User::OnSyncAction.Add([&](User::SyncType t) { events.push_back(t); });
    std::shared_ptr<Response> r;
    // Pumps until the callback has filled r, then takes the answer out and clears r. Without the
    // clearing, the next call would return at once with the previous answer.
    auto wait = [&] {
        bool ok = PumpUntil([&] { return r != nullptr; });
        auto got = r;
        r = nullptr;
        return ok ? got : nullptr;
    };
    m->Signup("kid@example.com", "Abc123!x", [&](auto x) { r = x; });
    ASSERT_TRUE(wait()->IsResultOk());
    EXPECT_EQ(events, std::vector<User::SyncType>{User::SyncType::Signup});
    // With an access token held, a sign-up adds credentials to that account.
    m->Signup("kid2@example.com", "Abc123!y", [&](auto x) { r = x; });
    ASSERT_TRUE(wait()->IsResultOk());
    // Signup itself picks the operation from the state: the first call had no access token, this
    // one did.
    EXPECT_EQ(cloud.Requests().back().op, "add-credentials");
    EXPECT_EQ(Json::parse(cloud.Requests().back().payload)["password"], "***");  // the cloud never keeps it
    m->ChangePassword("wrong", "Xyz789!a", "Xyz789!a", [&](auto x) { r = x; });
    auto refused = wait();
    EXPECT_FALSE(refused->IsResultOk());
    EXPECT_EQ(refused->message, "WRONG_PASSWORD");
    // The current password is now the one from the second sign-up, which added its credentials to
    // the account.
    m->ChangePassword("Abc123!y", "Xyz789!a", "Xyz789!a", [&](auto x) { r = x; });
    EXPECT_TRUE(wait()->IsResultOk());
    m->SubscribeToNewsletter("kid@example.com", [&](auto x) { r = x; });
    EXPECT_TRUE(wait()->IsResultOk());
    m->SendFeedbackEmail("Ann", "ann@example.com", "Nice", [&](auto x) { r = x; });
    EXPECT_TRUE(wait()->IsResultOk());
    m->SendContactUsEmail("Ann", "ann@example.com", "Help", "How?", [&](auto x) { r = x; });
    EXPECT_TRUE(wait()->IsResultOk());
    auto stored = cloud.Query("SELECT kind, fields FROM messages ORDER BY id");
    // Feedback and contact mails share this table; the newsletter subscription is counted in a
    // table of its own.
    ASSERT_EQ(stored.size(), 2u);
    // Compared as text, so the order of the fields counts as well as their values.
    EXPECT_EQ(stored[0][1], R"({"feedback_name":"Ann","feedback_email":"ann@example.com","feedback_message":"Nice","installed_games":[]})");
    EXPECT_EQ(stored[1][0], "contactUs");
    EXPECT_EQ(cloud.CountRows("newsletter"), 1);
    m->Logout([&](auto x) { r = x; });
    EXPECT_TRUE(wait()->IsResultOk());
    EXPECT_FALSE(User::HasAccessToken());
    // Logging out ends the session in the cloud too, not just the token held on the device.
    EXPECT_EQ(cloud.CountRows("sessions"), 0);
    // Passwords are kept only as salted hashes.
    for (const auto& row : cloud.Query("SELECT password_hash FROM accounts")) EXPECT_EQ(row[0].find("Xyz789"), std::string::npos);
}

TEST_F(IdentityTest, AccessTokenWithoutADeviceIsNotStored) {
    StartCloud();
    ASSERT_TRUE(WaitForInit());
    User::ResetForTests();
    // Only the device token is deleted. The passphrase stays, because the token built next is
    // signed with it.
    LumoCore::KeychainManager::DeleteKey(User::DEVICE_TOKEN_KEY);
    // Signed with the device's own passphrase, so verification succeeds and the missing device is
    // the one reason left for not storing the token.
    std::string jwt = LocalCloudService::Token::Sign(R"({"access_token":"tok"})", Keychain("v2_jwt_passphrase"));
    Response r(R"({"result":"1","status":"200","message":"OK","jwt":")" + jwt + "\"}");
    EXPECT_TRUE(Log().Contains("Got AccessToken but have no device!"));
    EXPECT_FALSE(User::HasAccessToken());
}

// Each refused password breaks one rule: "abcdef1!" has no capital, "Abc def1!" holds a space,
// "Ab1!x" has five characters, "ABCDEF1!" has no small letter, "Abcdefg!" no digit and "Abcdef12"
// no special character. The long accepted one has 40 characters (three times 12, plus 4).
TEST(UserRulesTest, PasswordAndEmailTables) {
    struct Case {
        const char* password;
        bool valid;
    } passwords[] = {
        {"Abcdef1!", true},  {"abcdef1!", false}, {"Abc def1!", false}, {"Ab1!x", false},
        {"Abcdefghij1!Abcdefghij1!Abcdefghij1!abcd", true},  {"ABCDEF1!", false}, {"Abcdefg!", false}, {"Abcdef12", false},
    };
    for (const auto& c : passwords) EXPECT_EQ(User::IsPasswordValid(c.password), c.valid) << c.password;
    EXPECT_TRUE(User::IsEmailValid("a@b.co"));
    // The rule looks for an address somewhere in the text; the text as a whole need not be one.
    EXPECT_TRUE(User::IsEmailValid("say hi to x@y.z please"));
    // Refused for the missing dot after the @; the next one for the missing @.
    EXPECT_FALSE(User::IsEmailValid("a@b"));
    EXPECT_FALSE(User::IsEmailValid("ab.co"));
}

}  // namespace
