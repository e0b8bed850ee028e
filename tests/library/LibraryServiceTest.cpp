// The library service against the local cloud: the built-in document at
// start, "getLibrary" once the device is registered, the saved copy and the
// build-number drop, refused documents, "ALREADY_UP_TO_DATE", the pictures
// and their keep-list, and when a resume fetches again.
#include <fstream>
#include <set>

#include "LibraryFixture.h"
#include "core/RemoteTexturesManager.h"
#include "engine/core/Time.h"

using namespace LibraryTest;
using LumoCore::RemoteTexturesManager;
using LumoCore::RemoteTexturesGC::RemoteTexturesGCManager;
using Keys = LumoCore::Library::LibraryDataManager::Keys;

namespace {

// This stamp has to match the one in the local cloud's LibraryDocument.json, as the built-in one
// has to match the document shipped with the library. Change a document and its stamp together.
constexpr const char* SERVED_STAMP = "2026-12-20T09:30:00Z";
constexpr const char* BUILT_IN_STAMP = "2026-12-01T00:00:00Z";

// Runs the service against real requests to the local cloud but on a simulated clock: Pump steps
// frames until a condition holds, Pass jumps ahead in time, and the cloud's own request list shows
// what was asked and how often.
class LibraryServiceTest : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        RemoteTexturesGCManager::ResetForTests();
        RemoteTexturesManager::AllowDownloads = true;
        CreateFileStores();
        LumoCore::RegisterRemoteTextures();
        Create(RemoteTexturesManager::TEMPLATE_PATH);
        ConfigureSelf([](LumoCore::GameSettings& s) { s.gameId = 7; });  // the served document's own entry
    }
    void TearDown() override {
        // The frame limit is static and would carry over into the next test.
        Engine::Time::maximumDeltaTime = 1.0f / 3.0f;
        RemoteTexturesGCManager::ResetForTests();
        LibraryFixture::TearDown();
    }
    bool Pump(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            // With a request under way each frame waits up to 20 ms for the network, so the frame
            // budget is not used up before an answer arrives: 900 frames allow about 18 seconds.
            // With nothing under way the frames run without waiting.
            if (Engine::Http::InFlight() > 0) Engine::Http::WaitForActivity(std::chrono::milliseconds(20));
            StepWithLibrary(1);
        }
        // Asks once more, so a condition met by the very last frame still counts.
        return done();
    }
    // Registered device, library started, first fetch finished.
    LibraryDataManager* StartFetched() {
        StartCloud();
        auto* manager = StartLibrary();
        // Both parts are needed: a service that is not ready yet could otherwise pass for one that
        // has finished.
        EXPECT_TRUE(Pump([&] { return manager->IsReady() && !manager->IsDownloadEverythingInProgress(); }));
        return manager;
    }
    bool WaitForFetch(LibraryDataManager* manager) {
        // Returns true at once when no fetch is running, so it does not prove that a resume
        // started one. The tests compare Fetches() for that.
        return Pump([&] { return !manager->IsDownloadEverythingInProgress(); });
    }
    // Real time passes (the app was in the background), in one frame.
    void Pass(double seconds) {
        // The frame limit would cut a long frame down to a third of a second. For Pass(600) it is
        // raised to 601, the whole 600 seconds go by in one frame, and the limit is put back.
        Engine::Time::maximumDeltaTime = static_cast<float>(seconds) + 1.0f;
        Engine::Application::StepFrame(seconds);
        Engine::Time::maximumDeltaTime = 1.0f / 3.0f;
        // The fixture's own clock moves along with the engine's, in whole seconds; a fraction is
        // dropped.
        now += static_cast<int64_t>(seconds);
    }
    int Fetches() const {
        int n = 0;
        for (const auto& r : cloud.Requests()) n += r.op == "getLibrary";
        return n;
    }
    Json LastLibraryRequest() const {
        // Each match overwrites the one before, so the last request wins. A request without
        // library_data gives an empty object.
        Json payload;
        for (const auto& r : cloud.Requests())
            if (r.op == "getLibrary") payload = Json::parse(r.payload);
        return payload.value("library_data", Json::object());
    }
    static std::string ServedDocument() {
        // Read from the source tree, so the test compares with the very file the cloud serves. A
        // file that cannot be opened gives an empty string.
        std::ifstream in(std::string(LUMO_SOURCE_DIR) + "/tools/local-cloud/library/LibraryDocument.json");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string ServedWithPictures(const std::string& text) const {
        std::string out = text;
        const std::string files = cloud.BaseUrl() + "library/";
        // The 7 is the length of "{files}". The search goes on behind the inserted address, so the
        // new text is not scanned again.
        for (size_t at = out.find("{files}"); at != std::string::npos; at = out.find("{files}", at + files.size()))
            out.replace(at, 7, files);
        return out;
    }
};

TEST_F(LibraryServiceTest, TheBuiltInDocumentServesUntilTheRegisteredDeviceFetchesTheServedOne) {
    StartCloud(false);  // no keychain yet: the device cannot register
    auto* manager = StartLibrary();
    ASSERT_NE(manager->CurrentData(), nullptr);
    EXPECT_EQ(manager->CurrentData()->dateModified, BUILT_IN_STAMP);
    // A full second without a keychain: the service counts as busy and not ready, yet no request
    // goes out, since the device is not registered.
    Engine::Application::StepFor(1.0);
    EXPECT_FALSE(manager->IsReady());
    EXPECT_TRUE(manager->IsDownloadEverythingInProgress());
    EXPECT_EQ(Fetches(), 0);

    CreateKeychain();
    ASSERT_TRUE(Pump([&] { return manager->IsReady() && !manager->IsDownloadEverythingInProgress(); }));
    EXPECT_EQ(Fetches(), 1);
    // Compared as a whole, so the first request must carry the held version and nothing else, in
    // particular no did_user_change_settings.
    EXPECT_EQ(LastLibraryRequest(), (Json{{"date_modified", BUILT_IN_STAMP}}));
    LibraryData* data = manager->CurrentData();
    EXPECT_EQ(data->dateModified, SERVED_STAMP);
    EXPECT_TRUE(Log().Contains(std::string("Downloaded new library json! cms_version[41] dateModified[") + SERVED_STAMP + "]"));
    // The saved copy is the text as received, pictures' addresses filled in. The filtering for
    // this device, checked below, touches the document in memory and not the saved one.
    EXPECT_EQ(Engine::Prefs::GetString(Keys::DATA), ServedWithPictures(ServedDocument()));
    EXPECT_EQ(Engine::Prefs::GetString(Keys::LAST_LANGUAGE_REQUEST), "en");
    EXPECT_EQ(Engine::Prefs::GetString(Keys::LAST_COUNTRY_REQUEST), "US");
    EXPECT_TRUE(manager->ShouldUserSeeNewContent());
    // The new-content mark stays up until it is cleared by this call, not by the first look at it.
    manager->MarkNewContentAsSeen();
    EXPECT_FALSE(manager->ShouldUserSeeNewContent());

    // Set up for this device and store: own identity, no bundles, no entry without a package.
    EXPECT_EQ(data->GetGame(7)->GetBundleId(), "com.lumo.letters");
    for (int gone : {1000001, 1000002, 111}) EXPECT_EQ(data->GetGame(gone), nullptr) << gone;
    EXPECT_NE(data->GetGame(1000000), nullptr);
    EXPECT_NE(data->GetGame(2000000), nullptr);
    // Candidates in random order, none installed; the bundle and the entry without a package are gone.
    EXPECT_EQ(std::set<int>(data->regularStructure->featured.games.begin(), data->regularStructure->featured.games.end()),
              (std::set<int>{107, 105, 103}));
    // The order of the candidates is random, so the set is compared without order and the featured
    // game is whatever came first.
    EXPECT_EQ(data->GetFeaturedGame()->id, data->regularStructure->featured.games[0]);
    EXPECT_EQ(data->GetLocalizationText("section_top10"), "Top 10 in {0}");

    // Every picture came from the local cloud into the shared store, and the keep-list names them.
    EXPECT_GT(manager->TextureDownloadsSucceeded(), 40);
    EXPECT_EQ(manager->TextureDownloadsFailed(), 0);
    auto kept = RemoteTexturesGCManager::Data().HashedData.find("Library");
    ASSERT_NE(kept, RemoteTexturesGCManager::Data().HashedData.end());
    // The store names pictures by their address. The same name must be in the keep-list and on
    // disk; a picture missing from the list could be cleared away although the library still needs
    // it.
    const std::string cover = RemoteTexturesManager::Instance->GetTextureNameForUrl(data->GetGame(107)->coverPhotoUrl);
    EXPECT_TRUE(kept->second.count(cover));
    EXPECT_TRUE(LumoCore::FileManager::instance->SharedTextureExists(cover));
}

TEST_F(LibraryServiceTest, ResumesFetchAgainAfterHalfAnHourOrAFailedPicture) {
    auto* manager = StartFetched();
    ASSERT_EQ(Fetches(), 1);
    // Ten minutes is under the half hour, so this resume must leave the service idle.
    Pass(600);
    Resume();
    EXPECT_FALSE(manager->IsDownloadEverythingInProgress());
    EXPECT_EQ(Fetches(), 1);

    // 600 + 1260 = 1860 seconds, just past the limit of 1800.
    Pass(1260);  // 31 minutes since the fetch started
    Resume();
    ASSERT_TRUE(WaitForFetch(manager));
    EXPECT_EQ(Fetches(), 2);
    // The same version is held: the cloud says so and the document in use stays.
    EXPECT_EQ(LastLibraryRequest(), (Json{{"date_modified", SERVED_STAMP}}));
    EXPECT_TRUE(Log().Contains("LibraryResponse: message[ALREADY_UP_TO_DATE] result[Ok]"));
    EXPECT_EQ(manager->CurrentData()->dateModified, SERVED_STAMP);

    // A document with a picture the server does not have: the next resume fetches again at once.
    std::string text = ServedWithPictures(ServedDocument());
    Json doc = Json::parse(text);
    doc["dateModified"] = "2026-12-24T08:00:00Z";
    // One address the server cannot answer, so exactly one download fails while the document
    // itself is accepted.
    doc["games"][0]["iconUrl"] = cloud.BaseUrl() + "library/missing_icon.png";
    cloud.SetJwtFields("getLibrary", Json{{"library_json", doc.dump()}});
    Pass(1900);
    Resume();
    ASSERT_TRUE(WaitForFetch(manager));
    EXPECT_EQ(Fetches(), 3);
    EXPECT_EQ(manager->CurrentData()->dateModified, "2026-12-24T08:00:00Z");
    EXPECT_EQ(manager->TextureDownloadsFailed(), 1);
    // One minute is far below the half hour; the failed picture alone is the reason for the fourth
    // fetch.
    Pass(60);
    Resume();
    ASSERT_TRUE(WaitForFetch(manager));
    EXPECT_EQ(Fetches(), 4);
}

TEST_F(LibraryServiceTest, RefusedDocumentsKeepTheOneInUseWithOneClearError) {
    auto* manager = StartFetched();
    const std::string saved = Engine::Prefs::GetString(Keys::DATA);
    const std::string full = ServedWithPictures(ServedDocument());
    Json noStamp = Json::parse(full);
    // Still valid JSON, but without a version the service could not tell the cloud what it holds,
    // so it is refused with an error of its own.
    noStamp["dateModified"] = "";
    Json wrongTypes = Json::parse(full);
    wrongTypes["games"] = "many";
    wrongTypes["dateModified"] = "2026-12-22T00:00:00Z";  // a newer version, else the cloud answers up to date
    struct Case {
        std::string text, error;
    } cases[] = {
        {"<html>not a library</html>", "Failed to parse libraryJson[<html>not a library</html>]"},
        {full.substr(0, full.size() / 2), "Failed to parse libraryJson["},
        {wrongTypes.dump(), "Failed to parse libraryJson["},
        {noStamp.dump(), "libraryData.dateModified is null or empty!"},
    };
    int fetches = Fetches();
    for (const Case& c : cases) {
        cloud.SetJwtFields("getLibrary", Json{{"library_json", c.text}});
        // The saved language no longer matches the device's "en", so the request must say that the
        // settings changed.
        Engine::Prefs::SetString(Keys::LAST_LANGUAGE_REQUEST, "de");  // the user switched language meanwhile
        // Cleared in each pass, so that the count of errors below belongs to this case alone.
        Log().Clear();
        // 1900 seconds is past the half hour, which makes the resume fetch in each pass.
        Pass(1900);
        Resume();
        ASSERT_TRUE(WaitForFetch(manager));
        ASSERT_EQ(Fetches(), ++fetches);
        EXPECT_EQ(LastLibraryRequest().value("did_user_change_settings", false), true);
        auto errors = Log().Texts(Engine::LogLevel::Error);
        std::erase(errors, "No case found for LocalHost");  // the cloud client's own line for every local request
        ASSERT_EQ(errors.size(), 1u) << c.error;
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        EXPECT_EQ(manager->CurrentData()->dateModified, SERVED_STAMP);
        EXPECT_EQ(Engine::Prefs::GetString(Keys::DATA), saved);
        // The language is written when a document is accepted. After a refusal "de" stays, and the
        // next request can still report the change.
        EXPECT_EQ(Engine::Prefs::GetString(Keys::LAST_LANGUAGE_REQUEST), "de");
    }
}

// The running build is 5. A copy saved by 5 is used again; one saved by 4 is dropped, the built-in
// document takes over, and 5 is stored as the last build in both cases.
TEST_F(LibraryServiceTest, ANewBuildDropsTheSavedDocument) {
    Json cached = Document({1, 2});
    cached["dateModified"] = "saved-by-build-5";
    struct Case {
        int savedBuild;
        std::string expected;
    } cases[] = {{5, "saved-by-build-5"}, {4, BUILT_IN_STAMP}};
    for (const Case& c : cases) {
        LibraryDataManager::ResetForTests();
        Engine::Prefs::SetString(Keys::DATA, cached.dump());
        // The saved values must be in place before the manager is created below, since it reads
        // them as it starts.
        Engine::Prefs::SetInt(Keys::LAST_BUILD_NUMBER, c.savedBuild);
        auto* go = Create(LibraryDataManager::TEMPLATE_PATH);
        Engine::Application::Step(1);
        ASSERT_NE(LibraryDataManager::Instance->CurrentData(), nullptr);
        EXPECT_EQ(LibraryDataManager::Instance->CurrentData()->dateModified, c.expected) << c.savedBuild;
        EXPECT_EQ(Engine::Prefs::GetInt(Keys::LAST_BUILD_NUMBER), 5);
        EXPECT_EQ(Engine::Prefs::HasKey(Keys::DATA), c.savedBuild == 5);
        // Removed at once rather than at the end of a frame, so that the next pass does not start
        // with the old manager still there.
        Engine::DestroyImmediate(go);
    }
}

}  // namespace
