// The app as a process registers its device with a real local cloud (started
// here on a free port of 127.0.0.1), keeps the identity across runs, and shows
// a server message in its message window.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "support/ServerThread.h"
#include "LocalCloud.h"
#include "engine/render/Texture2D.h"
#include "engine/util/Crypto.h"
#include "support/AppSteps.h"

namespace fs = std::filesystem;

namespace {

class CloudRegistrationE2E : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lumo_e2e_cloud_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        passphrase = Engine::Crypto::ToHex(Engine::Crypto::RandomBytes(64));
        LocalCloudService::Options options;
        options.publicPassphrase = passphrase;
        options.dataDir = (dir / "cloud").string();
        ASSERT_TRUE(cloud.Start(options));
    }
    void TearDown() override {
        cloud.Stop();
        fs::remove_all(dir);
    }
    // Runs the app headless at a small size; answers its log.
    std::string Run(const std::string& extra, int frames = 600) { return RunAgainst(cloud.BaseUrl(), extra, frames); }
    // The same with another address as its cloud.
    std::string RunAgainst(const std::string& cloudUrl, const std::string& extra, int frames = 600) {
        const AppSteps::BinaryRun run =
            AppSteps::RunBinary("--assets '" LUMO_ASSETS_DIR "' --device '" + (dir / "device").string() +
                                    "' --cloud-env LocalHost --headless --frames " + std::to_string(frames) +
                                    " --log-level info " + extra,
                                "LUMO_CLOUD_LOCALHOST_URL='" + cloudUrl +
                                    "' LUMO_CLOUD_PUBLIC_JWT_PASSPHRASE='" + passphrase + "' ");
        EXPECT_EQ(run.exitCode, 0);
        return run.log;
    }
    int Count(const std::string& op) const {
        int n = 0;
        for (const auto& r : cloud.Requests()) n += r.op == op;
        return n;
    }
    fs::path Keychain() const { return dir / "device" / "data" / "com.lumo.letters" / "keychain"; }
    // A keychain folder that takes no write, whoever runs the test (root too):
    // its lock file is a folder, so no writer gets the lock.
    void MakeKeychainWriteProof() {
        fs::create_directories(Keychain());
        fs::remove(Keychain() / ".lock");
        fs::create_directory(Keychain() / ".lock");
    }
    fs::path dir;
    std::string passphrase;
    LocalCloudService::LocalCloud cloud;
};

// Counts the opens of the files in some folders (the kernel reports them, whoever opens).
class OpenCounter {
public:
    explicit OpenCounter(const std::vector<fs::path>& folders) : _fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const fs::path& f : folders) _folders[inotify_add_watch(_fd, f.c_str(), IN_OPEN)] = f;
    }
    ~OpenCounter() { ::close(_fd); }
    // Opens of `name` in any of the folders since the last call.
    std::map<std::string, int> Take() {
        std::map<std::string, int> opens;
        alignas(inotify_event) char buffer[1 << 16];
        for (ssize_t n; (n = ::read(_fd, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->len) ++opens[e->name];
                p += sizeof(inotify_event) + e->len;
            }
        return opens;
    }

private:
    int _fd;
    std::map<int, fs::path> _folders;
};

// The app's cloud answers every operation with a 307 to the real local cloud:
// nothing reaches the local cloud, the app runs on and logs the error status.
TEST_F(CloudRegistrationE2E, ACloudThatRedirectsEverythingGetsNothingSentOn) {
    httplib::Server redirector;
    std::atomic<int> redirected{0};
    const std::string target = cloud.BaseUrl();
    redirector.Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
        ++redirected;
        res.set_redirect(target + req.path.substr(1), 307);
    });
    const int port = redirector.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread = TestServers::Listen(redirector);
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    const std::string log = RunAgainst(base, "--size 160x90");
    redirector.stop();
    thread.join();
    EXPECT_GE(redirected, 1);
    EXPECT_TRUE(cloud.Requests().empty());
    EXPECT_NE(log.find("SendRequest: url[" + base + "registerDevice] error[HTTP/1.1 307]"), std::string::npos) << log;
}

TEST_F(CloudRegistrationE2E, RegistersOnceAndTheNextStartReusesTheIdentity) {
    std::string first = Run("--size 160x90");
    EXPECT_NE(first.find("LumoCloud Env: LocalHost"), std::string::npos);
    EXPECT_NE(first.find("RegisterDeviceResponse: message[OK] result[Ok]"), std::string::npos) << first;
    auto devices = cloud.Query("SELECT device_token, jwt_passphrase FROM devices");
    ASSERT_EQ(devices.size(), 1u);
    // Tokens and passphrases never reach the log.
    EXPECT_EQ(first.find(devices[0][0]), std::string::npos);
    EXPECT_EQ(first.find(devices[0][1]), std::string::npos);
    EXPECT_EQ(first.find(passphrase), std::string::npos);

    std::string second = Run("--size 160x90", 120);
    EXPECT_EQ(second.find("Sending Request: op[registerDevice]"), std::string::npos) << second;
    EXPECT_EQ(cloud.CountRows("devices"), 1);
    // Each start asks for the game mode and the games library; the device is
    // described once, and the second start finds its description unchanged.
    std::map<std::string, int> ops;
    for (const auto& r : cloud.Requests()) ++ops[r.op];
    // Each start uploads its analytics events, in as many batches as its scene loads give.
    EXPECT_GE(ops["clientEvent"], 2);
    ops.erase("clientEvent");
    // The update check goes with every visit of the home screen (counted by its own tests).
    EXPECT_GE(ops["getGameUpdate"], 1);
    ops.erase("getGameUpdate");
    EXPECT_EQ(ops, (std::map<std::string, int>{{"registerDevice", 1}, {"gameMode", 2}, {"deviceModified", 1}, {"getLibrary", 2}}));
    EXPECT_NE(second.find("LumoGameModeResponse: message[OK] result[Ok]"), std::string::npos) << second;
    // The first start took the served library; the second already holds it.
    EXPECT_NE(first.find("Downloaded new library json! cms_version[41]"), std::string::npos) << first;
    EXPECT_NE(second.find("LibraryResponse: message[ALREADY_UP_TO_DATE] result[Ok]"), std::string::npos) << second;
}

TEST_F(CloudRegistrationE2E, ServerMessageAppearsInTheMessageWindow) {
    LocalCloudService::Json message = {
        {"popup", {{"title", "Hello from the cloud"}, {"description", "A message for the parents"}, {"cta", "OK"}, {"isForcedMessage", "1"}}}};
    cloud.AddFault(LocalCloudService::Fault(LocalCloudService::FaultKind::ClientMessage, "registerDevice", 0, message));
    std::string shot = (dir / "message.png").string();
    std::string log = Run("--size 640x360 --screenshot '" + shot + "'", 300);
    EXPECT_NE(log.find("RegisterDeviceResponse: message[OK] result[Ok]"), std::string::npos) << log;
    EXPECT_EQ(log.find("messageWindow is null!"), std::string::npos) << log;
    ASSERT_TRUE(fs::exists(shot));
    // The window's white panel covers the middle of the home screen (rows counted from the bottom).
    auto png = Engine::Texture2D::LoadImageFile(shot);
    ASSERT_NE(png, nullptr);
    for (auto [x, y] : {std::pair{300, 210}, std::pair{465, 110}, std::pair{180, 230}}) {
        Engine::Color32 c = png->GetPixel32(x, y);
        EXPECT_TRUE(c.r > 235 && c.g > 235 && c.b > 235) << x << "," << y << ": " << int(c.r) << " " << int(c.g) << " " << int(c.b);
    }
    if (const char* keep = std::getenv("LUMO_KEEP_SCREENSHOTS")) fs::copy_file(shot, fs::path(keep) / "cloud_message.png", fs::copy_options::overwrite_existing);
}

// A start reads the device profile and the keychain once each, however many
// times the managers ask (the games library checks every game it lists).
TEST_F(CloudRegistrationE2E, AStartOpensTheProfileAndTheKeychainOnce) {
    Run("--size 160x90");
    ASSERT_EQ(cloud.CountRows("devices"), 1);
    // A start that quit before its device report was answered reports again at the next
    // start and stores the report's hash in the keychain then (a write, which reads the
    // keychain again under its lock): starts go on until one has nothing to report.
    for (int i = 0, before = -1; i < 5 && Count("deviceModified") != before; ++i) {
        before = Count("deviceModified");
        Run("--size 160x90");
    }
    OpenCounter counter({dir / "device", Keychain()});
    std::string second = Run("--size 160x90", 600);
    auto opens = counter.Take();
    EXPECT_EQ(Count("registerDevice"), 1) << second;
    EXPECT_GE(Count("getLibrary"), 2);
    EXPECT_EQ(opens["device.json"], 1);
    EXPECT_EQ(opens["keychain.json"], 1);
}

// A keychain that takes no write: an identity already there still reads, and a
// device without one registers once a start, saying why, not once a pass.
TEST_F(CloudRegistrationE2E, WriteProofKeychainRegistersAtMostOnceAStart) {
    std::ofstream(dir / "resumes.txt") << "100 pause\n110 resume\n300 pause\n310 resume\n";
    const std::string script = "--size 160x90 --script '" + (dir / "resumes.txt").string() + "'";
    Run("--size 160x90");
    ASSERT_EQ(Count("registerDevice"), 1);
    MakeKeychainWriteProof();
    std::string known = Run(script, 500);
    EXPECT_EQ(Count("registerDevice"), 1) << known;
    EXPECT_EQ(known.find("Deleting user data."), std::string::npos) << known;
    EXPECT_NE(known.find("LumoGameModeResponse: message[OK] result[Ok]"), std::string::npos) << known;

    // A fresh install on such a keychain.
    fs::remove_all(dir / "device");
    MakeKeychainWriteProof();
    std::string fresh = Run(script, 500);
    EXPECT_EQ(Count("registerDevice"), 2) << fresh;
    EXPECT_EQ(cloud.CountRows("devices"), 2);
    EXPECT_NE(fresh.find("SetDevice: the keychain refused the device identity; this start registers no more"), std::string::npos)
        << fresh;
    EXPECT_NE(fresh.find("cannot be locked; not written"), std::string::npos) << fresh;
    EXPECT_NE(fresh.find("The keychain could not store the device identity: no new registration until the next start"),
              std::string::npos)
        << fresh;
    // The next start may try once more.
    Run("--size 160x90", 120);
    EXPECT_EQ(Count("registerDevice"), 3);
}

}  // namespace
