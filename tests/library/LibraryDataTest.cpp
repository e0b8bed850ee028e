// The library document's rules: lookups and store records, this app's own
// entry, what Android cannot offer, the featured rotation over time, the
// related and top-ten lists, sorting, and the installed check on the device.
#include <algorithm>
#include <limits>
#include <set>

#include "LibraryFixture.h"

using namespace LibraryTest;
using LumoCore::Library::LibraryUtils;
using LumoCore::Library::SortType;
using Appearance = LumoCore::Library::LibraryGame::AppearanceType;

namespace {

// Puts documents built in the tests through the library manager and checks what is left of them,
// what they answer and what was logged. Use parses the JSON, hands the result to the manager and
// returns the data now in use, so after a second Use an earlier pointer should be taken as gone.
// Two kinds of state outlive a document: the saved rotation index with the time of its last step,
// and the installed answers the manager keeps. The tests therefore set the clock, the settings and
// the device's apps before the call that reads them. SetUp clears the two saved rotation settings
// after the library has started.
class LibraryDataTest : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        // The built-in document at start takes a rotation step of its own; each test starts the rotation afresh.
        StartLibrary();
        // Both keys go together. An index left behind would shift the first step, and a saved time
        // of T0 would keep that step from being due at all.
        Engine::Prefs::DeleteKey(LibraryData::FEATURED_GAME_INDEX_KEY);
        Engine::Prefs::DeleteKey(LibraryData::FEATURED_GAME_CHANGED_TIME_KEY);
    }
};

// The default of -1 tells "nothing saved" apart from a saved index 0, which is a normal value
// after the first step.
int SavedIndex() { return Engine::Prefs::GetInt(LibraryData::FEATURED_GAME_INDEX_KEY, -1); }
int64_t SavedTime() { return LumoCore::Utils::GetLongPrefs(LibraryData::FEATURED_GAME_CHANGED_TIME_KEY, 0); }

TEST_F(LibraryDataTest, LookupsStoreRecordsAndTexts) {
    Json doc = Document({1, 2, 3, 1000001});
    doc["games"][0]["platforms"]["googlePlay"]["storeId"] = "1234";
    // Digits followed by a letter must be refused as a whole. A parser that stops at the first bad
    // character would return 12 here instead of -1.
    doc["games"][1]["platforms"]["googlePlay"]["storeId"] = "12a";
    doc["games"][2]["platforms"]["googlePlay"]["storeId"] = "";
    doc["games"][2]["roundUrl"] = "";
    doc["games"].push_back(Game(2));  // a repeated id: the first entry holds
    doc["games"].back()["displayNameKey"] = "second_copy";
    doc["games"].push_back(Game(4));
    // 2^53 + 1, the first whole number a double cannot hold. A store id that passed through
    // floating point would come back as 9007199254740992.
    doc["games"].back()["platforms"]["googlePlay"]["storeId"] = "9007199254740993";
    doc["localizationTexts"] = Json::array({{{"key", "badge_new"}, {"value", "New"}},
                                            {{"key", "title"}, {"value", "Top 10 in {0}"}},
                                            {{"key", "badge_new"}, {"value", "Later"}}});
    // A key the reader does not know must not make the document fail; Use expects the parse to
    // succeed.
    doc["someFutureKey"] = {{"anything", 1}};
    LibraryData* data = Use(doc);
    ASSERT_NE(data, nullptr);

    EXPECT_EQ(data->GetGame(1)->GetStoreID(), 1234);
    EXPECT_EQ(data->GetGame(2)->GetStoreID(), -1);
    EXPECT_TRUE(Log().Contains("Failed to parst to int! storeIdString[12a]"));
    EXPECT_EQ(data->GetGame(3)->GetStoreID(), -1);
    EXPECT_TRUE(Log().Contains("storeIdString is null or empty!"));
    EXPECT_EQ(data->GetGame(4)->GetStoreID(), 9007199254740993LL);
    // Game(2) was pushed a second time with the name "second_copy", so this name shows which of
    // the two entries the lookup returns.
    EXPECT_EQ(data->GetGame(2)->displayNameKey, "game_2");
    EXPECT_TRUE(Log().Contains("Duplicate gameId[2] in library games; the first entry is used"));
    EXPECT_EQ(data->GetGame(99), nullptr);
    EXPECT_TRUE(Log().Contains("No game found for gameId[99]"));
    EXPECT_EQ(data->GetGame(1)->GetBundleId(), PackageOf(1));
    EXPECT_EQ(data->GetGame(1)->GetStoreUrl(), "https://play.example/" + PackageOf(1));
    EXPECT_FALSE(data->GetGame(1)->IsComingSoon());

    EXPECT_EQ(data->GetGame(1)->GetScrollItemTextureUrl(Appearance::RoundBig), "https://pictures.example/g1_round.png");
    EXPECT_EQ(data->GetGame(1)->GetScrollItemTextureUrl(Appearance::NumberedBig), "https://pictures.example/g1_regular.png");
    EXPECT_EQ(data->GetGame(3)->GetScrollItemTextureUrl(Appearance::Round), "");
    EXPECT_TRUE(Log().Contains("textureUrl is null or empty for appearanceType[Round] gameId[3]"));
    // A value outside the known appearance types gives an empty address, and the log shows the
    // bare number because there is no name for it.
    EXPECT_EQ(data->GetGame(1)->GetScrollItemTextureUrl(static_cast<Appearance>(6)), "");
    EXPECT_TRUE(Log().Contains("No case found for appearanceType[6] gameId[1]"));

    EXPECT_EQ(data->GetLocalizationText("badge_new"), "New");
    EXPECT_TRUE(Log().Contains("Duplicate key[badge_new] in library texts; the first text is used"));
    EXPECT_EQ(data->GetLocalizationText("title"), "Top 10 in {0}");
    // With a fallback given, a missing text is normal and logs nothing. This has to be checked
    // before the call without a fallback, which writes the very message that must be absent here.
    EXPECT_EQ(data->GetLocalizationText("missing", std::string("fallback")), "fallback");
    EXPECT_FALSE(Log().ContainsSubstring("No text found for key[missing]"));
    // Without a fallback the key itself is returned, so the screen shows something that can be
    // traced back to the missing text.
    EXPECT_EQ(data->GetLocalizationText("missing"), "missing");
    EXPECT_TRUE(Log().Contains("No text found for key[missing]"));
    EXPECT_EQ(data->GetLocalizationText(""), "");
    EXPECT_TRUE(Log().Contains("key is null or empty!"));

    EXPECT_NE(data->GetStructure(1), nullptr);
    EXPECT_EQ(data->GetStructure(2), nullptr);
    EXPECT_TRUE(Log().Contains("No case found for libraryType[2]"));
    EXPECT_FALSE(data->ShouldUseNativeAppstore());
}

// Needs no device or manager: the entry is filled in by hand and the links are read from it
// directly. Absent platform records must give empty strings, not a failure.
TEST(LibraryGameStoreLinks, EachStoresIdsAndAbsentRecordsAsEmpty) {
    LumoCore::Library::LibraryGame game;
    game.id = 42;
    auto links = game.GetStoreLinks();  // no platforms at all
    EXPECT_EQ(links.gameId, 42);
    EXPECT_TRUE(links.googlePlayBundleId.empty() && links.amazonBundleId.empty() && links.appGalleryBundleId.empty() &&
                links.appGalleryStoreId.empty());
    auto& platforms = game.platforms.emplace();
    platforms.googlePlay.emplace().bundleId = "com.g";
    // The links have a store id for AppGallery alone, so this value has no field to appear in. The
    // iOS record below has none either.
    platforms.googlePlay->storeId = "not-used";
    platforms.amazon.emplace().bundleId = "com.a";
    platforms.appGallery.emplace().bundleId = "com.h";
    platforms.appGallery->storeId = "77";
    platforms.ios.emplace().bundleId = "ios.only";
    links = game.GetStoreLinks();
    EXPECT_EQ(links.googlePlayBundleId, "com.g");
    EXPECT_EQ(links.amazonBundleId, "com.a");
    EXPECT_EQ(links.appGalleryBundleId, "com.h");
    EXPECT_EQ(links.appGalleryStoreId, "77");
    // The links are built from the records at each call, so removing a record shows in the next
    // result.
    platforms.amazon.reset();
    EXPECT_TRUE(game.GetStoreLinks().amazonBundleId.empty());
}

// Section types, templates and sort types arrive as text and are matched without regard to case.
// Unknown text falls back to a fixed value instead of failing: None for a type, Regular for a
// template.
TEST_F(LibraryDataTest, SectionTypesTemplatesAndIntervals) {
    struct Case {
        const char* type;
        LibrarySection::Type expected;
    } cases[] = {{"top10", LibrarySection::Type::Top10},  {"TOP10", LibrarySection::Type::Top10},
                 {"new", LibrarySection::Type::New},      {"RelatedGames", LibrarySection::Type::RelatedGames},
                 {"Spotlight", LibrarySection::Type::None}, {"", LibrarySection::Type::None},
                 {"7", LibrarySection::Type::None}};
    for (const Case& c : cases) {
        LibrarySection s;
        s.type = c.type;
        EXPECT_EQ(s.GetSectionType(), c.expected) << c.type;
    }
    LibrarySection s;
    for (auto [name, expected] : std::vector<std::pair<std::string, Appearance>>{
             {"roundbig", Appearance::RoundBig}, {"Carousel", Appearance::Regular}, {"", Appearance::Regular}}) {
        LibrarySection t;
        t.templateName = name;
        EXPECT_EQ(t.GetGamesAppearanceType(), expected) << name;
    }
    EXPECT_TRUE(LumoCore::Library::LibraryGameAppearanceTypeExtensionMethods::IsNumbered(Appearance::NumberedBig));
    EXPECT_FALSE(LumoCore::Library::LibraryGameAppearanceTypeExtensionMethods::IsNumbered(Appearance::RoundBig));
    // "none" and the unknown "Sideways" are both dropped, and the two that remain keep their
    // order, which matters because the first sort type weighs most.
    EXPECT_EQ(LibraryUtils::ParseSortTypes({"Random", "none", "Sideways", "uninstalledrandom"}),
              (std::vector<SortType>{SortType::Random, SortType::UninstalledRandom}));

    // Bundle ids lie strictly between 1000000 and 2000000; both round numbers are outside the
    // range.
    for (int id : {1000000, 2000000, 999999, 0}) EXPECT_FALSE(LibraryGame::IsGameBundle(id)) << id;
    for (int id : {1000001, 1000002, 1999999}) EXPECT_TRUE(LibraryGame::IsGameBundle(id)) << id;

    // Zero and negative intervals are replaced by 1800 seconds, since with them a step would be
    // due almost at once. A positive value such as 3600 is kept.
    for (auto [interval, expected] : std::vector<std::pair<int64_t, int64_t>>{{0, 1800}, {-5, 1800}, {3600, 3600}}) {
        Json doc = Document({1});
        doc["regularStructure"]["featured"]["rotationInterval"] = interval;
        EXPECT_EQ(Use(doc)->GetFeaturedGameRotationInterval(), expected) << interval;
    }
}

TEST_F(LibraryDataTest, ThisAppsEntryCarriesItsOwnIdentity) {
    Json doc = Document({1, SELF_ID});
    // The document's package for this app is overruled by the app's own settings, so a wrong entry
    // there cannot change what the app takes itself to be.
    doc["games"][1]["platforms"]["googlePlay"]["bundleId"] = "com.somebody.else";
    LibraryData* data = Use(doc);
    EXPECT_EQ(data->GetGame(SELF_ID)->GetBundleId(), "com.lumo.letters");
    // Compares pointers: the current game is the very entry in the document in use, not a copy of
    // it.
    EXPECT_EQ(LibraryDataManager::Instance->GetCurrentGame(), data->GetGame(SELF_ID));

    // Not listed at all: appended, on AppGallery with its store id.
    ConfigureSelf([](LumoCore::GameSettings& s) {
        // The settings change before the next Use, because the entry for this app is filled from
        // them. ConfigureSelf puts the identifier back to com.lumo.letters before it applies this
        // change.
        s.androidStore = LumoCore::GameSettings::AndroidStoreType::HUAWEIAppGallery;
        s.huaweiStoreId = "104433221";
    });
    Json gallery = Document({});
    data = Use(gallery);
    ASSERT_NE(data->GetGame(SELF_ID), nullptr);
    EXPECT_EQ(Ids(*data), std::vector<int>{SELF_ID});
    EXPECT_EQ(data->GetGame(SELF_ID)->platforms->appGallery->bundleId, "com.lumo.letters");
    // The store id comes from the record of the store the app is set to, here the AppGallery text
    // "104433221" turned into a number.
    EXPECT_EQ(data->GetGame(SELF_ID)->GetStoreID(), 104433221);
}

// Only game 1 survives: 2 has no Google Play record, 3 has an empty package, and the other two are
// bundles. Every list that names a dropped id must lose it too, or a later lookup would find no
// entry.
TEST_F(LibraryDataTest, AndroidDropsBundlesAndGamesWithoutAPackageEverywhere) {
    Json doc = Document({1, 2, 3, 1000001, 1000002}, {1000001, 2, 3},
                        Json::array({Section("None", {1, 2, 1000001}), Section("Top10", {3, 2}), Section("New", {2})}));
    doc["games"][1]["platforms"].erase("googlePlay");  // listed for iOS only
    doc["games"][2]["platforms"]["googlePlay"]["bundleId"] = "";
    doc["relatedGames"] = {2, 1000002, 1};
    doc["top10Games"] = {1, 2, 3};
    // The top ten has three ids, so this list takes over; without 3 and the bundle it comes down
    // to {1}. The Top10 section then shows that result instead of its own {3, 2}.
    doc["top10GamesFallback"] = {3, 1000001, 1};
    LibraryData* data = Use(doc);
    EXPECT_EQ(Ids(*data), (std::vector<int>{1, SELF_ID}));
    EXPECT_EQ(SectionOf(*data, 0).games, std::vector<int>{1});
    EXPECT_TRUE(SectionOf(*data, 2).games.empty());
    EXPECT_EQ(data->top10Games, std::vector<int>{1});  // fewer than ten: the fallback, cleaned
    EXPECT_EQ(SectionOf(*data, 1).games, std::vector<int>{1});
    EXPECT_TRUE(data->regularStructure->featured.games.empty());
    // Only 1 is left in the related list, and it becomes the featured game.
    EXPECT_EQ(data->FeaturedGameId(), 1);
    EXPECT_EQ(data->relatedGames, std::vector<int>{1});
}

TEST_F(LibraryDataTest, RotationStepsOncePerIntervalAndContinuesFromTheSavedIndex) {
    Json doc = Document({5, 6, 7, 8}, {5, 8});
    LibraryData* data = Use(doc);
    EXPECT_EQ(SavedIndex(), 0);  // first launch: a step to index 0 at once
    EXPECT_EQ(SavedTime(), T0);
    EXPECT_EQ(data->GetFeaturedGame()->id, 5);

    now = T0 + 1800;  // exactly one interval: not yet
    // The comparison is strict: 1800 seconds after a step with an interval of 1800 is still too
    // early, and one second more is enough.
    EXPECT_FALSE(data->ShouldRecalculateFeaturedGame());
    EXPECT_EQ(data->GetFeaturedGame()->id, 5);
    now = T0 + 1801;
    // Asking for the featured game is what takes the due step: index 0 becomes 1, which is game 8
    // in {5, 8}, and the new index and time are saved.
    EXPECT_EQ(data->GetFeaturedGame()->id, 8);
    EXPECT_EQ(SavedIndex(), 1);
    EXPECT_EQ(SavedTime(), T0 + 1801);

    // A cached document at the next launch continues; a downloaded one starts again at its first candidate.
    now = T0 + 4000;
    // 2199 seconds have passed since the step at T0 + 1801, so one is due: index 1 becomes 2, and
    // 2 mod 2 is 0, game 5.
    EXPECT_EQ(Use(doc)->FeaturedGameId(), 5);
    EXPECT_EQ(SavedIndex(), 0);
    now = T0 + 4100;
    Engine::Prefs::SetInt(LibraryData::FEATURED_GAME_INDEX_KEY, 3);
    // Only 100 seconds have passed, so the timer alone would not allow a new choice. The second
    // argument sets it aside, and the saved time moves to now.
    EXPECT_EQ(Use(doc, true)->FeaturedGameId(), 5);
    EXPECT_EQ(SavedTime(), T0 + 4100);
}

// The step past the int maximum would overflow (the sanitizer pass stops on it).
TEST_F(LibraryDataTest, TheSavedIndexWrapsToTheFirstCandidateAtTheIntMaximum) {
    // Three candidates make the result telling. Counting on in a wider type would give 2147483648
    // mod 3 = 2, which is game 8; the expected game 5 means the index went back to 0.
    Json doc = Document({5, 6, 7, 8}, {5, 6, 8});
    Use(doc);
    now = T0 + 4000;
    Engine::Prefs::SetInt(LibraryData::FEATURED_GAME_INDEX_KEY, std::numeric_limits<int>::max());
    EXPECT_EQ(Use(doc, true)->FeaturedGameId(), 5);
    EXPECT_EQ(SavedIndex(), 0);
}

TEST_F(LibraryDataTest, InstalledCandidatesLeaveTheRotation) {
    InstallGame(6);
    // Set before the first Use, which finds no saved time and so steps at once from 3 to 4.
    Engine::Prefs::SetInt(LibraryData::FEATURED_GAME_INDEX_KEY, 3);
    LibraryData* data = Use(Document({5, 6, 7}, {5, 6, 7}));
    EXPECT_EQ(data->regularStructure->featured.games, (std::vector<int>{5, 7}));
    EXPECT_EQ(data->FeaturedGameId(), 5);  // index 4 over two candidates
    // The index is saved after it has been reduced to the number of candidates, so 0 is stored and
    // not 4.
    EXPECT_EQ(SavedIndex(), 0);
}

TEST_F(LibraryDataTest, WithEveryCandidateInstalledTheFeaturedGameComesFromTheRelatedList) {
    for (int id : {5, 6}) InstallGame(id);
    Engine::Prefs::SetInt(LibraryData::FEATURED_GAME_INDEX_KEY, 6);
    Json doc = Document({5, 6, 11, 12, 13}, {5, 6}, Json::array({Section("RelatedGames", {5}), Section("relatedgames", {})}));
    doc["relatedGames"] = {SELF_ID, 11, 12, 13};
    LibraryData* data = Use(doc);
    // With no candidates there is nothing to reduce the index by, so 7 is saved as it is.
    EXPECT_EQ(SavedIndex(), 7);
    // This app's own id is taken out of the related list, as it would otherwise be recommending
    // itself. The choice of the featured game counts over the three ids left.
    EXPECT_EQ(data->relatedGames, (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(data->FeaturedGameId(), 13);  // (7 mod 5) mod 3
    // The section's own {5} is replaced by the related list, and 13 is missing because it is
    // already shown as the featured game.
    EXPECT_EQ(SectionOf(*data, 0).games, (std::vector<int>{11, 12}));
    EXPECT_EQ(SectionOf(*data, 1).games, (std::vector<int>{11, 12}));
    EXPECT_TRUE(SectionOf(*data, 1).ContainsGame(12));
    // Two sections contain game 12, but both have the same type, so the set holds one value.
    EXPECT_EQ(data->regularStructure->GetGameSectionTypes(12), std::set<LibrarySection::Type>{LibrarySection::Type::RelatedGames});

    // Installed related games go last, and at most ten are shown.
    InstallGame(11);
    Json many = doc;
    many["relatedGames"] = Json::array();
    // Ids 11 to 13 are pushed a second time and the first entries stay in use. The related list
    // now has 13 ids, three more than a section may show.
    for (int id = 11; id <= 23; ++id) {
        many["games"].push_back(Game(id));
        many["relatedGames"].push_back(id);
    }
    many["regularStructure"]["featured"]["games"] = {12};
    data = Use(many, true);
    EXPECT_EQ(data->FeaturedGameId(), 12);
    // Game 11 is installed and moves behind 12 to 23, so the cut at ten removes it along with 22
    // and 23. Game 12 stays although it is featured, as it was chosen from the candidates and not
    // from this list.
    EXPECT_EQ(SectionOf(*data, 0).games, (std::vector<int>{12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));

    // Neither candidates nor related games: no featured game.
    data = Use(Document({5, 6}, {5, 6}));
    EXPECT_EQ(data->GetFeaturedGame(), nullptr);
    EXPECT_TRUE(Log().Contains("Featured game was not assigned!"));
    // An unassigned featured id is 0, so the lookup runs with 0 and logs that as well.
    EXPECT_TRUE(Log().Contains("No game found for gameId[0]"));
}

TEST_F(LibraryDataTest, TopTenFallsBackBelowTenAndIsCutAboveIt) {
    std::vector<int> ids;
    for (int id = 20; id < 32; ++id) ids.push_back(id);
    Json doc = Document(ids, {}, Json::array({Section("Top10", {20}, "Numbered"), Section("None", {21})}));
    // Nine ids, one short of a full list. The fallback is used even though it has just four, and
    // its own order is kept.
    doc["top10Games"] = std::vector<int>(ids.begin(), ids.begin() + 9);
    doc["top10GamesFallback"] = {31, 30, 29, 28};
    LibraryData* data = Use(doc);
    EXPECT_EQ(SectionOf(*data, 0).games, (std::vector<int>{31, 30, 29, 28}));
    EXPECT_EQ(SectionOf(*data, 1).games, std::vector<int>{21});
    doc["top10Games"] = ids;
    data = Use(doc);
    EXPECT_EQ(SectionOf(*data, 0).games, std::vector<int>(ids.begin(), ids.begin() + 10));
}

TEST_F(LibraryDataTest, SortingKeepsTiesInOrderAndDrawsRandomKeys) {
    Use(Document({1, 2, 3, 4}));
    // Installed after Use, which works because nothing has asked about 2 or 4 yet. An answer
    // already kept would hold until the next resume.
    InstallGame(2);
    InstallGame(4);
    const std::vector<int> input{1, 2, 3, 4};
    std::set<std::vector<int>> seen;
    for (int run = 0; run < 64; ++run) {
        // Only the group that is not installed is shuffled: {1, 3} comes first in either order,
        // and 2 and 4 follow in their input order.
        auto sorted = LibraryUtils::SortGameIds(input, {SortType::UninstalledRandom});
        EXPECT_EQ(std::set<int>(sorted.begin(), sorted.begin() + 2), (std::set<int>{1, 3}));
        EXPECT_EQ(std::vector<int>(sorted.begin() + 2, sorted.end()), (std::vector<int>{2, 4}));
        seen.insert(sorted);
        // The first sort type decides and the second orders ties, so random keys may mix 2 with 4
        // but never move 1 or 3 ahead of them.
        auto installedFirst = LibraryUtils::SortGameIds(input, {SortType::Installed, SortType::Random});
        EXPECT_EQ(std::set<int>(installedFirst.begin(), installedFirst.begin() + 2), (std::set<int>{2, 4}));
    }
    // If both orders are equally likely, 64 runs that all give the same one have a chance of 2 in
    // 2^64, so this does not fail by bad luck.
    EXPECT_EQ(seen.size(), 2u);  // both orders of the random group occur
    EXPECT_EQ(LibraryUtils::SortGameIds(input, {SortType::Uninstalled}), (std::vector<int>{1, 3, 2, 4}));
    // Installed games come first in random order, then 1 and 3 in input order, so 3 is last
    // whatever was drawn. None changes nothing but is logged.
    EXPECT_EQ(LibraryUtils::SortGameIds(input, {SortType::InstalledRandom, SortType::None}).back(), 3);
    EXPECT_TRUE(Log().Contains("No case found for sortType[0]"));
    EXPECT_EQ(input, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(LibraryUtils::SortGameIds({1000001, 2}, {SortType::Installed}), (std::vector<int>{2, 1000001}));
}

TEST_F(LibraryDataTest, InstalledAnswersComeFromTheDeviceAndLastUntilTheNextResume) {
    // This package is not on the device, so a true answer for SELF_ID cannot have come from asking
    // there.
    ConfigureSelf([](LumoCore::GameSettings& s) { s.androidIdentifier = "com.lumo.not.on.device"; });
    InstallGame(3);
    auto* manager = LibraryDataManager::Instance;
    Json doc = Document({3, 4, 5, SELF_ID});
    Use(doc);
    EXPECT_TRUE(manager->IsGameInstalled(SELF_ID));  // without asking the device
    EXPECT_TRUE(manager->IsGameInstalled(3));
    EXPECT_FALSE(manager->IsGameInstalled(4));
    // Each question is for one kind of id: a bundle id is never an installed game, and a game id
    // is never an installed bundle.
    EXPECT_FALSE(manager->IsGameInstalled(1000001));
    EXPECT_FALSE(manager->IsGameBundleInstalled(3));
    // The log is cleared so that the exact list of errors can be compared. An unknown id logs at
    // each call, which shows that its answer was not stored.
    Log().Clear();
    EXPECT_FALSE(manager->IsGameInstalled(99));
    EXPECT_FALSE(manager->IsGameInstalled(99));
    EXPECT_EQ(Log().Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"No game found for gameId[99]", "No game found for gameId[99]"}));  // not kept
    EXPECT_EQ(manager->GetInstalledGames(), (std::vector<int>{3, SELF_ID}));

    InstallGame(4);
    EXPECT_FALSE(manager->IsGameInstalled(4));  // kept until the next resume
    EXPECT_EQ(manager->GetInstalledGamesCount(), 2);
    Resume();
    EXPECT_TRUE(manager->IsGameInstalled(4));
    EXPECT_EQ(manager->GetInstalledGames(), (std::vector<int>{3, 4, SELF_ID}));

    // A new document drops the answers looked up in the old one.
    EXPECT_FALSE(manager->IsGameInstalled(5));
    InstallGame(5);
    DeviceTest::Uninstall(PackageOf(3));
    Use(doc, true);
    EXPECT_TRUE(manager->IsGameInstalled(5));
    EXPECT_FALSE(manager->IsGameInstalled(3));
    EXPECT_EQ(manager->GetInstalledGames(), (std::vector<int>{4, 5, SELF_ID}));
}

TEST_F(LibraryDataTest, ABundleIsInstalledWhenEveryMemberIs) {
    // The editor stands in for the device with saved settings; iOS keeps bundles.
    LumoCore::Utils::IsEditor = true;
    LumoCore::Utils::IsIOS = true;
    LumoCore::Utils::IsAndroid = false;
    Json doc = Document({3, 4});
    Json bundle = Game(1000001);
    bundle["games"] = {3, 4};
    doc["games"].push_back(bundle);
    doc["games"].push_back(Game(1000002));
    auto* manager = LibraryDataManager::Instance;
    Use(doc);
    Engine::Prefs::SetInt("LumoCore_Editor_InstalledGame_3", 1);
    EXPECT_FALSE(manager->IsGameBundleInstalled(1000001));
    // Drops the false answers kept for game 4 and for the bundle. The setting for 4 is written
    // before anything asks again.
    Resume();
    Engine::Prefs::SetInt("LumoCore_Editor_InstalledGame_4", 1);
    EXPECT_TRUE(manager->IsGameBundleInstalled(1000001));
    // "Every member is installed" would hold trivially for an empty list, so a bundle without
    // members is counted as not installed explicitly.
    EXPECT_FALSE(manager->IsGameBundleInstalled(1000002));  // no members
    EXPECT_FALSE(manager->IsGameBundleInstalled(1000003));  // not in the document
    EXPECT_FALSE(manager->IsGameInstalled(1000001));
    EXPECT_EQ(manager->GetInstalledGames(), (std::vector<int>{3, 4, SELF_ID}));
}

}  // namespace
