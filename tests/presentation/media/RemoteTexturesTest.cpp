// The remote image cache against the local cloud's picture server: names,
// ten downloads at a time, the queue jump, de-duplication, waiting views,
// failures, discarding, and the collector deleting real files no feature
// needs; the picture component's placeholder and fade on top of it.
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "support/ServerThread.h"
#include "core/DeviceCoreFixture.h"
#include "LocalCloud.h"
#include "core/RemoteTexturesManager.h"
#include "engine/http/Http.h"
#include "engine/ui/Canvas.h"
#include "engine/util/Clock.h"
#include "presentation/media/OutsideSceneTextureRefs.h"
#include "presentation/media/TextureComponent.h"
#include "support/HostileAnswers.h"
#include "support/InstalledAnswers.h"

using LumoCore::RemoteTexturesManager;
using LumoCore::RemoteTexturesGC::RemoteTexturesGCManager;
using Result = RemoteTexturesManager::ResultType;

namespace {

class RemoteTexturesTest : public DeviceCoreTest {
protected:
    void SetUp() override {
        DeviceCoreTest::SetUp();
        RemoteTexturesGCManager::ResetForTests();
        RemoteTexturesManager::AllowDownloads = true;
        data = DeviceTest::TempRoot("cloud");
        LocalCloudService::Options options;
        options.dataDir = data.string();
        options.publicPassphrase = "picture-server-test";
        std::string error;
        std::filesystem::create_directories(data);
        ASSERT_TRUE(cloud.Start(options, &error)) << error;
        std::filesystem::create_directories(data / "public");
        CreateFileStores();
        LumoCore::RegisterRemoteTextures();
        Create(RemoteTexturesManager::TEMPLATE_PATH);
        cache = RemoteTexturesManager::Instance;
        ASSERT_NE(cache, nullptr);
    }
    void TearDown() override {
        Engine::Clock::SetNowProvider(nullptr);
        Engine::Http::Shutdown();
        cloud.Stop();
        RemoteTexturesManager::AllowDownloads = true;
        RemoteTexturesGCManager::ResetForTests();
        DeviceCoreTest::TearDown();
        std::filesystem::remove_all(data);
    }
    // A PNG on the picture server; answers its address.
    std::string Serve(const std::string& file, uint8_t shade = 100) {
        auto png = Picture(8, 8, 255, {shade, shade, shade, 255})->EncodeToPNG();
        std::ofstream(data / "public" / file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        return Url(file);
    }
    std::string Url(const std::string& file) { return "http://127.0.0.1:" + std::to_string(cloud.Port()) + "/files/" + file; }
    bool Pump(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            if (Engine::Http::InFlight() > 0) Engine::Http::WaitForActivity(std::chrono::milliseconds(20));
            StepWithLibrary(1);
        }
        return done();
    }
    bool Stored(const std::string& name) { return LumoCore::FileManager::instance->SharedTextureExists(name); }
    // Starts `packageId` on the device with its own settings file, its file stores and its cache.
    void StartApp(const std::string& packageId) {
        RunAs(packageId);
        RemoteTexturesGCManager::ResetForTests();
        CreateFileStores();
        LumoCore::RegisterRemoteTextures();
        Create(RemoteTexturesManager::TEMPLATE_PATH);
        cache = RemoteTexturesManager::Instance;
        ASSERT_NE(cache, nullptr);
    }
    // Downloads through the cache (from the store when the shared folder holds it).
    std::vector<std::string> Download(const std::vector<std::string>& urls) {
        std::vector<std::string> names;
        size_t done = 0;
        for (const auto& u : urls) names.push_back(cache->DownloadTextureIfNeeded(u, [&](Result r) {
            EXPECT_EQ(r, Result::Success);
            ++done;
        }));
        EXPECT_TRUE(Pump([&] { return done == urls.size(); }));
        return names;
    }
    std::filesystem::path HolderFile(const std::string& holder, const std::string& file) {
        return DeviceTest::SharedFolderOf(holder) / file;
    }
    void SetNow(int64_t unixSeconds) {
        Engine::Clock::SetNowProvider([unixSeconds] { return unixSeconds * 1000; });
    }

    std::filesystem::path data;
    LocalCloudService::LocalCloud cloud;
    RemoteTexturesManager* cache = nullptr;
};

TEST_F(RemoteTexturesTest, NamesAreTheMd5OfTheAddress) {
    const std::string url = "https://example.com/a.png";
    EXPECT_EQ(cache->GetTextureNameForUrl(url), "RT_" + LumoCore::Utils::CalculateMD5Hash(url));
    EXPECT_EQ(cache->GetTextureNameForUrl(url).size(), 3u + 32u);
    EXPECT_EQ(cache->GetTextureNameForUrl(""), "");
    EXPECT_TRUE(Log().Contains("url is null or empty!"));
}

TEST_F(RemoteTexturesTest, TenRunAtOnceAndTheRestWaitInOrderWithTheJump) {
    std::vector<std::string> names;
    std::map<std::string, Result> results;
    for (int i = 0; i < 12; ++i) {
        std::string url = Serve("p" + std::to_string(i) + ".png");
        names.push_back(cache->DownloadTextureIfNeeded(url, [&results, i, &names](Result r) { results[names[i]] = r; }));
    }
    EXPECT_EQ(cache->RunningDownloads(), 10);
    EXPECT_EQ(cache->QueuedNames(), (std::vector<std::string>{names[10], names[11]}));
    cache->PutOnTopOfTheDownloadRequestsQueueIfInQueue(names[11]);
    EXPECT_EQ(cache->QueuedNames(), (std::vector<std::string>{names[11], names[10]}));
    int most = 0, frame = 0, firstDone = -1, eleventhStarted = -1;
    ASSERT_TRUE(Pump([&] {
        most = std::max(most, cache->RunningDownloads());
        if (firstDone < 0 && !results.empty()) firstDone = frame;
        if (eleventhStarted < 0 && cache->QueuedDownloads() < 2) eleventhStarted = frame;
        ++frame;
        return results.size() == 12;
    }));
    EXPECT_LE(most, RemoteTexturesManager::MAX_PARALLEL_DOWNLOADS);
    // The eleventh starts in the first frame after one of the ten ended, not later.
    EXPECT_GE(eleventhStarted, firstDone);
    EXPECT_LE(eleventhStarted, firstDone + 1);
    for (const auto& n : names) {
        EXPECT_EQ(results[n], Result::Success);
        EXPECT_TRUE(Stored(n));
        EXPECT_TRUE(cache->Succeeded(n));
    }
}

TEST_F(RemoteTexturesTest, OneDownloadPerAddressAndViewsWaitForIt) {
    const std::string url = Serve("one.png");
    std::vector<Result> first, second;
    const std::string name = cache->DownloadTextureIfNeeded(url, [&](Result r) { first.push_back(r); });
    cache->DownloadTextureIfNeeded(url, [&](Result r) { second.push_back(r); });
    EXPECT_EQ(second, std::vector<Result>{Result::AlreadyInProgress});
    std::string assigned;
    int failed = 0;
    cache->RequestTexture(url, [&](const std::string& n) { assigned = n; }, [&] { ++failed; });
    EXPECT_EQ(assigned, "");
    ASSERT_TRUE(Pump([&] { return !assigned.empty(); }));
    EXPECT_EQ(assigned, name);
    EXPECT_EQ(first, std::vector<Result>{Result::Success});
    EXPECT_EQ(failed, 0);

    // Never queued in this run: fails at once, in the call.
    cache->RequestTexture(Url("never.png"), [&](const std::string&) { ++failed; }, [&] { failed += 10; });
    EXPECT_EQ(failed, 10);
}

TEST_F(RemoteTexturesTest, MissingAndBrokenPicturesFail) {
    std::ofstream(data / "public" / "broken.png") << "not a picture";
    std::map<std::string, Result> results;
    for (const char* file : {"missing.png", "broken.png"}) {
        const std::string name = cache->DownloadTextureIfNeeded(Url(file), [&results, file](Result r) { results[file] = r; });
        (void)name;
    }
    ASSERT_TRUE(Pump([&] { return results.size() == 2; }));
    EXPECT_EQ(results["missing.png"], Result::Failure);
    EXPECT_EQ(results["broken.png"], Result::Failure);
    EXPECT_FALSE(Stored(cache->GetTextureNameForUrl(Url("broken.png"))));
    EXPECT_TRUE(Log().ContainsSubstring("DownloadTexture: error["));
    int failed = 0;
    cache->RequestTexture(Url("missing.png"), [](const std::string&) {}, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
}

// Downloaded, but the holder of the shared folder is gone before the save:
// nobody could load the picture, so it is a failure and not a success.
TEST_F(RemoteTexturesTest, APictureTheSharedFolderCouldNotKeepIsAFailure) {
    StartApp("com.lumo.other");  // reaches the first app's folder through its provider
    ASSERT_FALSE(LumoCore::AndroidFileManager::Instance->IsHolder());
    DeviceTest::Uninstall("com.lumo.letters");
    const std::string url = Serve("unkept.png");
    std::vector<Result> results;
    const std::string name = cache->DownloadTextureIfNeeded(url, [&](Result r) { results.push_back(r); });
    ASSERT_TRUE(Pump([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<Result>{Result::Failure});
    EXPECT_FALSE(cache->Succeeded(name));
    EXPECT_TRUE(Log().ContainsSubstring("DownloadOrLoadTexture: the picture could not be saved name[" + name + "]"));
    int failed = 0;
    cache->RequestTexture(url, [](const std::string&) {}, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
}

TEST_F(RemoteTexturesTest, AStoredPictureIsNotFetchedAgain) {
    const std::string url = Serve("kept.png");
    Result r = Result::Failure;
    cache->DownloadTextureIfNeeded(url, [&](Result x) { r = x; });
    ASSERT_TRUE(Pump([&] { return cache->Succeeded(cache->GetTextureNameForUrl(url)); }));
    std::filesystem::remove(data / "public" / "kept.png");  // the server no longer has it
    int calls = 0;
    cache->DownloadTextureIfNeeded(url, [&](Result x) { r = x, ++calls; });
    ASSERT_TRUE(Pump([&] { return calls == 1; }));
    EXPECT_EQ(r, Result::Success);
}

TEST_F(RemoteTexturesTest, DiscardingDropsCallbacksAndALaterCallQueuesAnew) {
    int calls = 0;
    std::vector<std::string> urls;
    for (int i = 0; i < 12; ++i) urls.push_back(Serve("d" + std::to_string(i) + ".png"));
    for (auto& u : urls) cache->DownloadTextureIfNeeded(u, [&](Result) { ++calls; });
    cache->StopAndDiscardAllDownloads();
    EXPECT_EQ(cache->RunningDownloads(), 0);
    EXPECT_EQ(cache->QueuedDownloads(), 0u);
    Pump([] { return Engine::Http::InFlight() == 0; });
    StepWithLibrary(5);
    EXPECT_EQ(calls, 0);
    Result r = Result::Failure;
    cache->DownloadTextureIfNeeded(urls[0], [&](Result x) { r = x, ++calls; });
    ASSERT_TRUE(Pump([&] { return calls == 1; }));
    EXPECT_EQ(r, Result::Success);
}

TEST_F(RemoteTexturesTest, CollectorDeletesOnlyWhatNoFeatureNeeds) {
    std::vector<std::string> n;
    int done = 0;
    for (const char* f : {"a.png", "b.png"}) n.push_back(cache->DownloadTextureIfNeeded(Serve(f), [&](Result) { ++done; }));
    ASSERT_TRUE(Pump([&] { return done == 2; }));
    RemoteTexturesGCManager::SetRequeredTextues("EndSession", {n[0]}, true);
    RemoteTexturesGCManager::SetRequeredTextues("Library", {n[0], n[1]}, true);
    RemoteTexturesGCManager::SetRequeredTextues("Library", {n[1]}, true);
    EXPECT_TRUE(Stored(n[0]));  // the end-of-session cards still show it
    RemoteTexturesGCManager::SetRequeredTextues("EndSession", {}, true);
    EXPECT_FALSE(Stored(n[0]));
    EXPECT_FALSE(cache->Succeeded(n[0]));
    EXPECT_TRUE(Stored(n[1]));
    RemoteTexturesGCManager::SetRequeredTextues("Library", {n[1]}, true);  // nothing more to delete
    EXPECT_TRUE(Stored(n[1]));
    EXPECT_EQ(Engine::Prefs::GetString(RemoteTexturesGCManager::Keys::DATA),
              R"({"_items":[{"key":"EndSession","textureNames":[]},{"key":"Library","textureNames":[")" + n[1] + R"("]}]})");
    // Read back on the next start; an unreadable record counts as empty and deletes nothing.
    RemoteTexturesGCManager::LoadData();
    EXPECT_EQ(RemoteTexturesGCManager::Data().HashedData.at("Library").count(n[1]), 1u);
    Engine::Prefs::SetString(RemoteTexturesGCManager::Keys::DATA, "{broken");
    RemoteTexturesGCManager::LoadData();
    EXPECT_TRUE(RemoteTexturesGCManager::Data().HashedData.empty());
}

// Two of the maker's apps show the same pictures from the folder they share:
// one app letting a picture go leaves it for the other, the last one deletes it.
TEST_F(RemoteTexturesTest, SharedPicturesStayWhileAnotherAppOfTheMakerNeedsThem) {
    const std::string letters = "com.lumo.letters", other = "com.lumo.other";
    const std::vector<std::string> urls{Serve("shared_a.png"), Serve("shared_b.png")};
    StartApp(letters);  // the first app: it holds the shared folder
    const auto n = Download(urls);
    RemoteTexturesGCManager::SetRequeredTextues("Library", n, true);

    StartApp(other);  // reaches the folder through the holder's provider
    ASSERT_FALSE(LumoCore::AndroidFileManager::Instance->IsHolder());
    EXPECT_EQ(Download(urls), n);
    RemoteTexturesGCManager::SetRequeredTextues("Library", n, true);

    StartApp(letters);
    RemoteTexturesGCManager::SetRequeredTextues("Library", {n[1]}, true);
    EXPECT_TRUE(std::filesystem::exists(HolderFile(letters, n[0] + ".png")));  // the other app still shows it
    EXPECT_FALSE(cache->Succeeded(n[0]));

    StartApp(other);
    RemoteTexturesGCManager::SetRequeredTextues("Library", {n[1]}, true);
    EXPECT_FALSE(std::filesystem::exists(HolderFile(letters, n[0] + ".png")));  // nobody needs it any more
    EXPECT_TRUE(std::filesystem::exists(HolderFile(letters, n[1] + ".png")));
    auto owners = Engine::Files::ReadAll(HolderFile(letters, RemoteTexturesGCManager::OWNERS_FILE).string());
    ASSERT_TRUE(owners);
    EXPECT_EQ(owners->find(n[0]), std::string::npos);
    EXPECT_NE(owners->find("\"" + letters + "\""), std::string::npos);
    EXPECT_NE(owners->find("\"" + other + "\""), std::string::npos);
}

// Claims age: an app that has not renewed its claim for the keeping time no
// longer keeps a picture; pictures that were in the folder before the owners
// record (downloader unknown) are kept for that time, then deleted; a record
// that cannot be read deletes nothing.
TEST_F(RemoteTexturesTest, SharedPicturesOfAbsentOrUnknownAppsAgeOut) {
    const int64_t day = 24 * 3600, start = 1'800'000'000;
    const int64_t keep = RemoteTexturesGCManager::OWNERS_KEEP_SECONDS;
    const std::string url = Serve("aging.png");
    const std::string owners = RemoteTexturesGCManager::OWNERS_FILE;
    struct Case {
        const char* what;
        std::string record;  // the owners record as the other app left it ("-": none)
        bool keptAtOnce;
        bool keptAfterKeepingTime;
    };
    const std::string name = cache->GetTextureNameForUrl(url);
    const auto claimedBy = [&](int64_t at) {
        return R"({"textures":{")" + name + R"(":{"com.lumo.other":)" + std::to_string(at) + "}}}";
    };
    const std::vector<Case> cases{
        {"another app claimed it yesterday", claimedBy(start - day), true, false},
        {"another app's claim is older than the keeping time", claimedBy(start - keep), false, false},
        {"a claim dated in the future counts from now", claimedBy(start + 400 * day), true, false},
        {"no record: a picture from before it", "-", true, false},
        {"the record is not readable", "{broken", true, false},
        {"a time that is not a number", R"({"textures":{")" + name + R"(":{"com.lumo.other":"soon"}}})", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetNow(start);
        RemoteTexturesGCManager::ResetForTests();
        Download({url});
        // Entered by an earlier run; this run lets it go.
        Engine::Prefs::SetString(RemoteTexturesGCManager::Keys::DATA,
                                 R"({"_items":[{"key":"Library","textureNames":[")" + name + R"("]}]})");
        RemoteTexturesGCManager::LoadData();
        const std::filesystem::path record = HolderFile(Self(), owners);
        std::filesystem::remove(record);
        if (c.record != "-") std::ofstream(record) << c.record;
        RemoteTexturesGCManager::SetRequeredTextues("Library", {}, true);
        EXPECT_EQ(Stored(name), c.keptAtOnce);
        if (c.record.starts_with("{broken") || c.record.find("soon") != std::string::npos) {
            EXPECT_TRUE(Log().ContainsSubstring("RemoteTexturesGC: unreadable owners record"));
        }
        // The keeping time later, any feature's update of this app sweeps what nobody renewed.
        SetNow(start + keep);
        RemoteTexturesGCManager::SetRequeredTextues("EndSession", {}, true);
        EXPECT_EQ(Stored(name), c.keptAfterKeepingTime);
        EXPECT_EQ(Engine::Files::ReadAll(record.string()).value_or(""), R"({"textures":{}})");
    }
}

// A picture server of our own: each picture takes 2 s, hostile answers, and a
// picture moved to the local cloud (another host to the client).
class PictureServerTest : public RemoteTexturesTest {
protected:
    void SetUp() override {
        RemoteTexturesTest::SetUp();
        png = Picture(8, 8, 255, {90, 90, 90, 255})->EncodeToPNG();
        server.Get(R"(/slow/\d+\.png)", [this](const httplib::Request&, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                ++arrived;
                mostAtOnce = std::max(mostAtOnce, arrived - ended);
                endedBefore.push_back(ended);
            }
            std::this_thread::sleep_for(std::chrono::seconds(2));  // the server is slow, not the test
            res.set_content(std::string(png.begin(), png.end()), "image/png");
            std::lock_guard lock(mutex);
            ++ended;
        });
        server.Get("/huge-length.png", [](const httplib::Request&, httplib::Response& res) {
            HostileAnswers::Endless(res, HostileAnswers::HOSTILE_BYTES, true);
        });
        server.Get("/huge-stream.png", [](const httplib::Request&, httplib::Response& res) { HostileAnswers::Endless(res); });
        server.Get("/moved.png", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(moved, 307); });
        server.new_task_queue = [] { return new httplib::ThreadPool(32); };
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = TestServers::Listen(server);
    }
    void TearDown() override {
        Engine::Http::Shutdown();
        server.stop();
        if (thread.joinable()) thread.join();
        RemoteTexturesTest::TearDown();
    }
    std::string At(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    // Steps frames until `done`, bounded by a generous wall-clock limit (the server's pace is real time).
    bool PumpFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            Engine::Http::WaitForActivity(std::chrono::milliseconds(20));
            StepWithLibrary(1);
        }
        return done();
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::vector<uint8_t> png;
    std::string moved;
    std::mutex mutex;
    int arrived = 0, ended = 0, mostAtOnce = 0;  // under `mutex`
    std::vector<int> endedBefore;                // per arrival: answers ended before it
};

TEST_F(PictureServerTest, TenPicturesAreOnTheWireAtOnceAndTheEleventhOnlyAfterOneEnds) {
    std::vector<Result> results;
    for (int i = 0; i < 12; ++i)
        cache->DownloadTextureIfNeeded(At("/slow/" + std::to_string(i) + ".png"), [&](Result r) { results.push_back(r); });
    ASSERT_TRUE(PumpFor([&] {
        std::lock_guard lock(mutex);
        return arrived >= 11;
    }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(mostAtOnce, RemoteTexturesManager::MAX_PARALLEL_DOWNLOADS);
        ASSERT_GE(endedBefore.size(), 11u);
        for (size_t i = 0; i < 10; ++i) EXPECT_EQ(endedBefore[i], 0) << "arrival " << i;
        EXPECT_GE(endedBefore[10], 1);
    }
    ASSERT_TRUE(PumpFor([&] { return results.size() == 12; }));
    EXPECT_EQ(std::count(results.begin(), results.end(), Result::Success), 12);
    EXPECT_FALSE(Log().ContainsSubstring("timeout"));
}

// Answers too large for a picture fail without filling memory or leaving files;
// a picture moved to another host arrives.
TEST_F(PictureServerTest, OversizePicturesFailAndMovedOnesArrive) {
    moved = Serve("moved.png");
    std::map<std::string, Result> results;
    for (const char* path : {"/huge-length.png", "/huge-stream.png", "/moved.png"})
        cache->DownloadTextureIfNeeded(At(path), [&results, path](Result r) { results[path] = r; });
    ASSERT_TRUE(PumpFor([&] { return results.size() == 3; }));
    EXPECT_EQ(results["/huge-length.png"], Result::Failure);
    EXPECT_EQ(results["/huge-stream.png"], Result::Failure);
    EXPECT_EQ(results["/moved.png"], Result::Success);
    EXPECT_TRUE(Stored(cache->GetTextureNameForUrl(At("/moved.png"))));
    for (const char* path : {"/huge-length.png", "/huge-stream.png"})
        EXPECT_TRUE(Log().ContainsSubstring("DownloadTexture: error[answer too large (over 16777216 bytes)] uri[" + At(path) + "]"));
    const auto downloads = std::filesystem::path(Android::Device::PackageDataPath(Self())) / "cache" / "downloads";
    ASSERT_TRUE(std::filesystem::is_directory(downloads));
    EXPECT_TRUE(std::filesystem::is_empty(downloads));
}

TEST_F(RemoteTexturesTest, PictureComponentShowsThePlaceholderOnlyWhenSlowThenFadesIn) {
    auto* canvasGo = Engine::GameObject::Create<Engine::RectTransform>("Canvas");
    canvasGo->AddComponent<Engine::Canvas>();
    auto* go = Engine::GameObject::Create<Engine::RectTransform>("Picture", canvasGo->transform());
    auto* image = go->AddComponent<Engine::Image>();
    auto* loadingGo = Engine::GameObject::Create<Engine::RectTransform>("Loading", go->transform());
    auto* loading = loadingGo->AddComponent<LumoCore::TextureLoading>();
    loadingGo->SetActive(false);
    auto* picture = go->AddComponent<LumoCore::MediaGeneric::TextureComponent>();
    picture->_image = Engine::Ref<Engine::Image>(image);
    picture->_textureLoading = Engine::Ref<LumoCore::TextureLoading>(loading);
    picture->OnCreated();
    EXPECT_EQ(image->color.a, 0);
    // The library's counts, as "+name" and "-name".
    struct Refs final : TestAnswers::Scoped<LumoCore::MediaGeneric::OutsideSceneTextureRefs>, std::vector<std::string> {
        void Increment(const std::string& n) override { push_back("+" + n); }
        void Decrement(const std::string& n) override { push_back("-" + n); }
    } refs;
    LumoCore::MediaGeneric::OutsideSceneTextureRefs::Install(&refs);

    // Downloads held back: slower than 0.1 s, so the placeholder shows.
    RemoteTexturesManager::AllowDownloads = false;
    const std::string url = Serve("slow.png", 200);
    const std::string name = cache->DownloadTextureIfNeeded(url, nullptr);
    picture->LoadTexture(url);
    Engine::Application::StepFor(0.05);
    EXPECT_FALSE(loadingGo->activeSelf());
    Engine::Application::StepFor(0.1);
    EXPECT_TRUE(loadingGo->activeSelf());
    RemoteTexturesManager::AllowDownloads = true;
    ASSERT_TRUE(Pump([&] { return image->sprite != nullptr; }));
    EXPECT_FALSE(loadingGo->activeSelf());
    EXPECT_LT(image->color.a, 0.5f);
    Engine::Application::StepFor(0.35);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    EXPECT_EQ(refs, std::vector<std::string>{"+" + name});

    // A second picture: the first is let go only after it shows; an older load never wins.
    const std::string url2 = Serve("second.png", 50);
    cache->DownloadTextureIfNeeded(url2, nullptr);
    picture->LoadTexture(url2);
    const std::string name2 = cache->GetTextureNameForUrl(url2);
    ASSERT_TRUE(Pump([&] { return picture->_textureName == name2; }));
    EXPECT_EQ(refs, (std::vector<std::string>{"+" + name, "-" + name, "+" + name2}));
    Engine::DestroyImmediate(go);
    EXPECT_EQ(refs.back(), "-" + name2);
}

}  // namespace
