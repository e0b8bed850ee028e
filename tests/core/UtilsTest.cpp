/*
 * Calls the static Utils helpers directly and checks their results, their log texts and their
 * effects on preferences, files and objects. Timed helpers run on a host component and advance
 * when a test steps the engine, so the expected counts follow from the stepped time. Data from
 * higher layers comes from small answer objects that a test installs by pointer and may change
 * afterwards. The log collects texts during a test, so it is cleared before checks that expect
 * silence. Providers set on the clock are put back in the same test.
 */
#include <cmath>
#include <fstream>

#include "engine/core/Screen.h"
#include "core/UtilsJson.h"
#include "CoreFixture.h"
#include "support/DeviceFixtures.h"
#include "support/InstalledAnswers.h"
#include "engine/util/Clock.h"
#include "engine/util/Crypto.h"

#include <algorithm>
#include <thread>

using LumoCore::Utils;
using Json = Engine::Json::Value;

class UtilsTest : public CoreTest {
protected:
    // Timers and polls are tied to this component. Destroying its object ends them, which one of
    // the tests below depends on.
    HostComponent* MakeHost() { return Engine::GameObject::Create("Host")->AddComponent<HostComponent>(); }
};

TEST_F(UtilsTest, ExecuteOnConditionTrueAtOnceRunsInsideTheCall) {
    auto* host = MakeHost();
    int ran = 0;
    // The first check happens before the call returns, so no Step is needed and the action runs
    // exactly once.
    Utils::ExecuteOnCondition(host, [] { return true; }, [&] { ++ran; }, 0.5f, 3.0f);
    EXPECT_EQ(ran, 1);
}

TEST_F(UtilsTest, ExecuteOnConditionTimesOutAfterSixChecks) {
    auto* host = MakeHost();
    int checks = 0, ran = 0, timedOut = 0;
    // Checks fall at 0, 0.5, 1.0, 1.5, 2.0 and 2.5 s, which makes six. At 3.0 s the timeout comes
    // first, so there is no seventh.
    Utils::ExecuteOnCondition(host, [&] { ++checks; return false; }, [&] { ++ran; }, 0.5f, 3.0f, [&] { ++timedOut; });
    // Stops just short of the 3 s limit; the next step carries the time past it.
    Engine::Application::StepFor(2.9);
    EXPECT_EQ(timedOut, 0);
    Engine::Application::StepFor(0.5);
    EXPECT_EQ(checks, 6);
    EXPECT_EQ(timedOut, 1);
    EXPECT_EQ(ran, 0);
    // More time brings no further checks: the poll ends with its timeout.
    Engine::Application::StepFor(2.0);
    EXPECT_EQ(checks, 6);
}

TEST_F(UtilsTest, ExecuteOnConditionRaisesTooShortIntervalAndLogsOnce) {
    auto* host = MakeHost();
    int checks = 0;
    // The interval of 0.05 s is raised to 0.1 s. No timeout is given, so the poll is still going
    // when the second is over.
    Utils::ExecuteOnCondition(host, [&] { ++checks; return false; }, [] {}, 0.05f);
    Engine::Application::StepFor(1.0);
    // Compares the whole list of errors, so a message repeated at each check would fail here.
    EXPECT_EQ(Log().Texts(Engine::LogLevel::Error), std::vector<std::string>{"checkInterval can't be below 0.1f!"});
    // At 0, 0.1, ..., 1.0 s: 0.05 s polling would give about twice as many.
    EXPECT_GE(checks, 10);
    // Both 10 and 11 are accepted, because the check due at 1.0 s may land just inside or just
    // outside the stepped time.
    EXPECT_LE(checks, 11);
}

TEST_F(UtilsTest, ExecuteOnConditionTimeoutWinsAndStopsWithHost) {
    auto* host = MakeHost();
    bool flag = false;
    int ran = 0, timedOut = 0;
    // The condition is false at 0 and 0.5 s. The check at 1.0 s falls together with the timeout,
    // which makes the order of the two visible.
    Utils::ExecuteOnCondition(host, [&] { return flag; }, [&] { ++ran; }, 0.5f, 1.0f, [&] { ++timedOut; });
    Engine::Application::StepFor(0.6);
    flag = true;  // would be seen at 1.0 s, but the timeout is checked first
    Engine::Application::StepFor(0.5);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(timedOut, 1);

    auto* host2 = MakeHost();
    int late = 0;
    auto handle = Utils::SetTimer(host2, 1.0f, [&] { ++late; });
    EXPECT_TRUE(handle.IsRunning());
    // The timer is due at 1.0 s, but its host is gone before any time passes, so the callback must
    // never run, not even in the two seconds that follow.
    Engine::Destroy(host2->gameObject());
    Engine::Application::StepFor(2.0);
    EXPECT_EQ(late, 0);
}

TEST_F(UtilsTest, TimerNextFrameAndEndOfFrame) {
    auto* host = MakeHost();
    int timer = 0, next = 0, end = 0;
    Utils::SetTimer(host, 0.5f, [&] { ++timer; });
    Utils::ExecuteNextFrame(host, [&] { ++next; });
    Utils::ExecuteAfterEndOfFrame(host, [&] { ++end; });
    // None of the three helpers runs its action inside the call, unlike ExecuteOnCondition with a
    // condition that is already true.
    EXPECT_EQ(next + end + timer, 0);
    Engine::Application::Step(1);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(timer, 0);
    Engine::Application::StepFor(0.5);
    EXPECT_EQ(timer, 1);
    auto stopped = Utils::SetTimer(host, 0.1f, [&] { ++timer; });
    // Stopped before the first frame, so the count remains 1 from the earlier timer instead of
    // going to 2.
    stopped.Stop();
    Engine::Application::StepFor(0.5);
    EXPECT_EQ(timer, 1);
}

TEST_F(UtilsTest, GetValueFromJsonDictionaryWalksKeyPaths) {
    // Holds a number written as text, a null, and a plain string where a path would need an
    // object; these lead to different outcomes below.
    Json dict = Json::parse(R"({"a":{"b":"12","n":null},"s":"x","o":5})");
    // Walks from "a" to "b" and converts the text "12" to an int without logging.
    EXPECT_EQ(Utils::GetValueFromJsonDictionary<int>(&dict, "a", "b"), 12);
    EXPECT_TRUE(Log().Texts().empty());
    // A missing last key logs and gives the default value of the asked type. A missing key further
    // up the path has its own message, as "x" shows.
    EXPECT_EQ(Utils::GetValueFromJsonDictionary<int>(&dict, "a", "c"), 0);
    EXPECT_TRUE(Log().Contains("No value found for key[c]"));
    Log().Clear();
    // A key that is present with null also gives the default, but silently, so it can be told
    // apart from a missing key by the log.
    EXPECT_EQ(Utils::GetValueFromJsonDictionary<int>(&dict, "a", "n"), 0);
    EXPECT_TRUE(Log().Texts().empty());
    EXPECT_EQ(Utils::GetValueFromJsonDictionary<std::string>(&dict, "x", "y"), "");
    EXPECT_TRUE(Log().Contains("No key found! key[x]"));
    // "s" is found but holds a string, so the walk cannot go on to "y".
    EXPECT_EQ(Utils::GetValueFromJsonDictionary<std::string>(&dict, "s", "y"), "");
    EXPECT_TRUE(Log().Contains("object is not Dictionary<string, object>! key[s]"));
    EXPECT_EQ(Utils::GetValueFromJsonDictionary<int>(nullptr, "a"), 0);
    EXPECT_TRUE(Log().Contains("dictionary is null!"));
    Log().Clear();
    // An empty path is not an error: it yields the default and logs nothing.
    EXPECT_EQ(Utils::GetValueFromJsonDictionaryPath<int>(&dict, {}), 0);
    EXPECT_TRUE(Log().Texts().empty());
}

TEST_F(UtilsTest, CastValueFromJsonTable) {
    EXPECT_EQ(Utils::CastValueFromJson<std::string>(Json(nullptr)), "");
    EXPECT_EQ(Utils::CastValueFromJson<std::string>(Json(5)), "5");
    EXPECT_EQ(Utils::CastValueFromJson<std::string>(Json(0.5)), "0.5");
    // Text that is not a number gives 0 and an error instead of throwing.
    EXPECT_EQ(Utils::CastValueFromJson<int>(Json("x1")), 0);
    EXPECT_TRUE(Log().Contains("Cant parse to int stringValue[x1]"));
    EXPECT_EQ(Utils::CastValueFromJson<int>(Json(int64_t{7})), 7);
    // 5000000000 is above the int maximum of 2147483647. The result is 0 with an error, not a
    // truncated number, while int64_t below takes the same value whole.
    EXPECT_EQ(Utils::CastValueFromJson<int>(Json(int64_t{5000000000})), 0);
    EXPECT_TRUE(Log().Contains("Cant parse to int stringValue[5000000000]"));
    EXPECT_EQ(Utils::CastValueFromJson<int64_t>(Json(int64_t{5000000000})), 5000000000);
    EXPECT_EQ(Utils::CastValueFromJson<int64_t>(Json("y")), 0);
    // The message says "int" for int64_t as well, so a search of the log by this text finds both.
    EXPECT_TRUE(Log().Contains("Cant parse to int stringValue[y]"));
    EXPECT_FLOAT_EQ(Utils::CastValueFromJson<float>(Json("2.5")), 2.5f);
    EXPECT_DOUBLE_EQ(Utils::CastValueFromJson<double>(Json(3)), 3.0);
    // A comma is not a decimal separator. The whole text is rejected, so the result is 0 and not
    // the leading 2.
    EXPECT_EQ(Utils::CastValueFromJson<float>(Json("2,5")), 0.0f);
    EXPECT_TRUE(Log().Contains("Cant parse to float stringValue[2,5]"));
    EXPECT_TRUE(Utils::CastValueFromJson<bool>(Json(true)));
    // Unlike the number types, bool does not parse text: "true" as a string is a wrong type and
    // gives false.
    EXPECT_FALSE(Utils::CastValueFromJson<bool>(Json("true")));
    EXPECT_TRUE(Log().Contains("Wrong type! T[Boolean] and got type string"));
}

TEST_F(UtilsTest, ListsAndEnumsFromText) {
    // Elements are converted one by one, so numbers and numbers written as text can be mixed in
    // one list.
    EXPECT_EQ(Utils::GetListFromString<int>("[1,\"2\",3]"), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(Utils::GetListFromString<int>("").empty());
    EXPECT_TRUE(Log().Contains("stringToParse is null or empty!"));
    // Valid JSON of the wrong shape gives an empty list and its own message, different from the
    // one for empty input.
    EXPECT_TRUE(Utils::GetListFromString<int>("{\"a\":1}").empty());
    EXPECT_TRUE(Log().Contains("result not an of List<object> type!"));
    EXPECT_TRUE(Utils::GetListFromJsonList<int>(nullptr).empty());
    EXPECT_TRUE(Log().Contains("list is null!"));

    using LumoCore::EnvType;
    // Names match in any letter case, as "staging" and "PROD" show. A number as text works too:
    // "1" gives Dev. Unknown or empty text gives the fallback that was passed in.
    EXPECT_EQ(Utils::GetEnumFromString("staging", EnvType::Prod), EnvType::Staging);
    EXPECT_EQ(Utils::GetEnumFromString("1", EnvType::Prod), EnvType::Dev);
    EXPECT_EQ(Utils::GetEnumFromString("nope", EnvType::Prod), EnvType::Prod);
    EXPECT_EQ(Utils::GetEnumFromString("", EnvType::Dev), EnvType::Dev);
    EnvType out = EnvType::Prod;
    EXPECT_FALSE(Utils::TryGetEnumFromString("", out));
    // A failed try still writes to the output: it held Prod and now holds LocalHost. Callers must
    // not expect their old value to survive.
    EXPECT_EQ(out, EnvType::LocalHost);
    EXPECT_TRUE(Utils::TryGetEnumFromString("PROD", out));
    EXPECT_EQ(out, EnvType::Prod);
}

TEST_F(UtilsTest, EnvironmentKeys) {
    // With no environment source installed the key comes back unchanged, without a prefix.
    EXPECT_EQ(Utils::GetKeyForEnvironment("k"), "k");
    TestAnswers::CloudEnvironment environment(LumoCore::EnvType::Staging);
    LumoCore::CloudEnvironmentSource::Install(&environment);
    EXPECT_EQ(Utils::GetKeyForEnvironment("k"), "Staging_k");
    EXPECT_FALSE(Utils::CanShowUrlLog());
    // The source is installed by pointer, so changing its field is enough and nothing has to be
    // installed again. Dev permits url logging, Staging does not.
    environment.env = LumoCore::EnvType::Dev;
    EXPECT_EQ(Utils::GetKeyForEnvironment("k"), "Dev_k");
    EXPECT_TRUE(Utils::CanShowUrlLog());
}

TEST_F(UtilsTest, ScreenTypeTable) {
    using LumoCore::ScreenType;
    struct Case {
        float w, h;
        // The type follows the ratio of the sides. 1600 by 1000 is 1.6 and already Wide, while
        // 1599 by 1000 is 1.599 and still a tablet. A square screen counts as PortraitTablet.
        ScreenType type;
    } cases[] = {{2000, 1000, ScreenType::VeryWide}, {1600, 1000, ScreenType::Wide},   {1599, 1000, ScreenType::LandscapeTablet},
                 {1000, 1000, ScreenType::PortraitTablet}, {1000, 1600, ScreenType::Tall}, {1000, 2000, ScreenType::VeryTall},
                 {1000, 1500, ScreenType::PortraitTablet}};
    for (auto& c : cases) {
        Engine::Screen::SetPhysicalSize(static_cast<int>(c.w), static_cast<int>(c.h));
        EXPECT_EQ(Utils::GetScreenType(), c.type) << c.w << "x" << c.h;
    }
    // A square is neither landscape nor portrait, even though its screen type is PortraitTablet.
    // Code that tests one of the two must not take the other for granted.
    Engine::Screen::SetPhysicalSize(1000, 1000);
    EXPECT_FALSE(Utils::IsLandscape());
    EXPECT_FALSE(Utils::IsPortrait());
}

TEST_F(UtilsTest, LongPrefsAndIncrement) {
    Engine::Prefs::SetString("bad", "abc");
    // Long values are stored as text, so a value may be unreadable. Unparsable, absent and empty
    // entries all give the caller's default.
    EXPECT_EQ(Utils::GetLongPrefs("bad", 17), 17);
    EXPECT_EQ(Utils::GetLongPrefs("absent", 5), 5);
    Engine::Prefs::SetString("empty", "");
    EXPECT_EQ(Utils::GetLongPrefs("empty", 6), 6);
    // This is 2^53 + 1, the first whole number a double cannot hold. A detour through double would
    // come back as 9007199254740992.
    Utils::SetLongPrefs("big", 9007199254740993LL);
    EXPECT_EQ(Engine::Prefs::GetString("big"), "9007199254740993");
    EXPECT_EQ(Utils::GetLongPrefs("big", 0), 9007199254740993LL);
    // The key does not exist yet, so the count starts from 0 and two calls make 2.
    Utils::IncrementPrefsInt("n");
    Utils::IncrementPrefsInt("n");
    EXPECT_EQ(Engine::Prefs::GetInt("n"), 2);
    // Counters saturate at the top instead of wrapping negative.
    Engine::Prefs::SetInt("top", std::numeric_limits<int>::max() - 1);
    // Starts one below the maximum: the first call reaches it and the other two leave it there.
    for (int i = 0; i < 3; ++i) Utils::IncrementPrefsInt("top");
    EXPECT_EQ(Engine::Prefs::GetInt("top"), std::numeric_limits<int>::max());
}

TEST_F(UtilsTest, GamesAmountToView) {
    // Without a library the helper still answers, with 50 as the amount, and logs the reason.
    EXPECT_EQ(Utils::GetGamesAmountToView(true), "+50");
    EXPECT_TRUE(Log().Contains("LibraryDataManager.Instance is null!"));
    struct Library final : TestAnswers::Scoped<LumoCore::LibraryState> {
        Games GamesInfo() const override { return games; }
        Games games;
    } library;
    LumoCore::LibraryState::Install(&library);
    // A library that is there but has no current data gives the same default amount under a
    // different message.
    library.games = {true, false, 0};
    EXPECT_EQ(Utils::GetGamesAmountToView(false), "50");
    EXPECT_TRUE(Log().Contains("LibraryDataManager.Instance.CurrentData is null!"));
    struct Case {
        int games;
        bool plus;
        const char* text;
    } cases[] = {{50, true, "50"}, {51, true, "+50"}, {51, false, "50"}, {127, true, "+120"}, {3, true, "3"}, {0, true, "0"}};
    for (auto& c : cases) {
        library.games = {true, true, c.games};
        EXPECT_EQ(Utils::GetGamesAmountToView(c.plus), c.text) << c.games;
    }
}

TEST_F(UtilsTest, LoadingOverlayWithoutParentsArea) {
    // Both answer objects below write to this one list by reference, so the order of calls across
    // the two can be checked. It is declared before them and so outlives them.
    std::vector<std::string> calls;
    struct Overlay final : TestAnswers::Scoped<LumoCore::LoadingOverlay> {
        explicit Overlay(std::vector<std::string>& calls) : calls(calls) {}
        void SetBackButtonEnable(bool e) override { calls.push_back(e ? "back on" : "back off"); }
        void ShowClickBlocker(bool s) override { calls.push_back(s ? "blocker on" : "blocker off"); }
        std::vector<std::string>& calls;
    } overlay(calls);
    struct Area final : TestAnswers::Scoped<LumoCore::ParentsArea> {
        explicit Area(std::vector<std::string>& calls) : calls(calls) {}
        bool IsOpen() const override { return open; }
        void ShowSpinner(bool s) override { calls.push_back(s ? "spinner on" : "spinner off"); }
        std::vector<std::string>& calls;
        bool open = false;
    } area(calls);
    LumoCore::LoadingOverlay::Install(&overlay);
    LumoCore::ParentsArea::Install(&area);
    Utils::ShowAvalibleLoading();
    Utils::HideAvalibleLoading();
    // With the parents area closed the click blocker is used. The back button is switched off
    // before the blocker appears and on again before it goes.
    EXPECT_EQ(calls, (std::vector<std::string>{"back off", "blocker on", "back on", "blocker off"}));
    calls.clear();
    area.open = true;
    Utils::ShowAvalibleLoading();
    Utils::HideAvalibleLoading();
    // With the area open its spinner replaces the blocker. Hiding switches both off, so a blocker
    // that went up before the area opened does not stay behind.
    EXPECT_EQ(calls, (std::vector<std::string>{"back off", "spinner on", "back on", "spinner off", "blocker off"}));
}

TEST_F(UtilsTest, HashesAndBase64) {
    // MD5 comes back in upper case hex and SHA1, further down, in lower case. Stored or compared
    // hashes depend on that.
    EXPECT_EQ(Utils::CalculateMD5Hash("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // Non-ASCII text hashes its UTF-8 bytes, so different letters no longer collide.
    EXPECT_NE(Utils::CalculateMD5Hash("\xC3\xA9"), Utils::CalculateMD5Hash("\xC3\xA8"));
    EXPECT_EQ(Utils::CalculateMD5Hash("\xC3\xA9"),
              Engine::Crypto::ToHex(Engine::Crypto::Md5(std::string("\xC3\xA9")), true));
    EXPECT_EQ(Utils::CalculateSHA1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // "h" plus the two bytes of the accented letter make three bytes, which fill four Base64
    // characters without padding.
    EXPECT_EQ(Utils::ConvertStringToBase64String("h\xC3\xA9"), "aMOp");
    EXPECT_EQ(Utils::ConvertBase64StringToString("aMOp"), "h\xC3\xA9");
    // "*" is not in the Base64 alphabet. The result is empty and the error is logged, with no
    // exception reaching the caller.
    EXPECT_EQ(Utils::ConvertBase64StringToString("a*b"), "");
    EXPECT_TRUE(Log().ContainsSubstring("Failed to convert Base64String to string! base64String[a*b] Exception: "));
}

TEST_F(UtilsTest, TextAndCollections) {
    EXPECT_EQ(Utils::ConvertCamelCaseToUnderscoreCase("gamePageOpen"), "game_page_open");
    EXPECT_EQ(Utils::ConvertCamelCaseToUnderscoreCase("GamePageOpen"), "game_page_open");
    // Each capital gets an underscore in front except at the very start, so "A", "B", "c" become
    // "a", "_b", "c".
    EXPECT_EQ(Utils::ConvertCamelCaseToUnderscoreCase("ABc"), "a_bc");
    EXPECT_EQ(Utils::ConvertCamelCaseToUnderscoreCase(""), "");

    // Two generators with the same seed must give the same string, which shows that the helper
    // draws from the generator it is handed.
    Engine::Random a(3), b(3);
    std::string s = Utils::GenerateRandomString(64, &a);
    EXPECT_EQ(s.size(), 64u);
    EXPECT_EQ(s, Utils::GenerateRandomString(64, &b));
    EXPECT_EQ(s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos);

    std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
    Engine::Random r(9);
    Utils::ShuffleIList(v, &r);
    // Only the contents are checked, not the new order: sorting must bring back all eight numbers,
    // with none lost or doubled.
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::vector<int> one{1};
    // Called without a generator and with a single element, where nothing can be swapped.
    Utils::ShuffleIList(one);
    EXPECT_EQ(one, std::vector<int>{1});

    // Spaces and tabs count as no url at all.
    EXPECT_FALSE(Utils::AssertIsValidUrl(" \t"));
    EXPECT_TRUE(Log().Contains("Url Is Null Or White Space!"));
    EXPECT_TRUE(Utils::AssertIsValidUrl("https://x"));
}

TEST_F(UtilsTest, DstOffsetFormatTable) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{7200, "+02:00"}, {-18000, "-05:00"}, {19800, "+05:30"}, {0, "00:00"}, {1800, "00:30"}, {-1800, "-00:30"}};
    for (auto& c : cases) EXPECT_EQ(Utils::FormatUtcOffset(c.seconds), c.text) << c.seconds;
    Engine::Clock::SetUtcOffsetProvider([] { return -34200; });
    EXPECT_EQ(Utils::GetLocalTimeZoneDSTOffset(), "-09:30");
    // The providers are global to the process. Null puts back the normal source, or later tests
    // would see the fixed offset and time.
    Engine::Clock::SetUtcOffsetProvider(nullptr);
    Engine::Clock::SetNowProvider([] { return int64_t{42}; });
    EXPECT_EQ(Utils::GetTimeNow(), 42);
    Engine::Clock::SetNowProvider(nullptr);
}

TEST_F(UtilsTest, LayoutHelpersNeverAnswerInfinity) {
    // Content as large as the viewport: the position stays.
    Utils::ScrollRectGeometry g;
    // Corners run from bottom left by way of top left and top right to bottom right. Viewport and
    // content are equal here, so the scrollable range is 0 and must not be divided by.
    g.viewportCorners = {Engine::Vector3(0, 0), Engine::Vector3(0, 10), Engine::Vector3(10, 10), Engine::Vector3(10, 0)};
    g.contentCorners = g.viewportCorners;
    g.centerOnPosition = Engine::Vector3(2, 5);
    g.normalizedPosition = Engine::Vector2(0.3f, 0.7f);
    Engine::Vector2 p = Utils::GetScrollRectCenteredNormalizedPosition(g);
    EXPECT_FLOAT_EQ(p.x, 0.3f);
    EXPECT_FLOAT_EQ(p.y, 0.7f);
    // Wider content: d.x = 5 - 2 = 3 over a range of 20 - 10.
    g.contentCorners = {Engine::Vector3(0, 0), Engine::Vector3(0, 10), Engine::Vector3(20, 10), Engine::Vector3(20, 0)};
    p = Utils::GetScrollRectCenteredNormalizedPosition(g);
    EXPECT_FLOAT_EQ(p.x, 0.0f);  // 0.3 - 0.3
    // Now d.x = 5 + 10 = 15 over a range of 10, which is 1.5, and 0.3 - 1.5 = -1.2 is clamped to
    // 0. With unrestricted set, the same -1.2 comes back unclamped.
    g.centerOnPosition = Engine::Vector3(-10, 5);
    EXPECT_FLOAT_EQ(Utils::GetScrollRectCenteredNormalizedPosition(g).x, 0.0f);  // clamped
    g.unrestricted = true;
    EXPECT_FLOAT_EQ(Utils::GetScrollRectCenteredNormalizedPosition(g).x, 0.3f - 1.5f);

    // A rect without height has no usable scale, so the result is empty instead of infinite.
    // Callers must check it before using the value.
    EXPECT_FALSE(Utils::FitScaleToScreen({1920, 1080}, Engine::Rect{0, 0, 100, 0}, false, true).has_value());
    EXPECT_FLOAT_EQ(*Utils::FitScaleToScreen({1920, 1080}, Engine::Rect{0, 0, 100, 540}, false, true), 2.0f);
    // With both directions on, the larger scale wins: 1920 / 1000 = 1.92 against 1080 / 540 = 2.
    // On the 3000 wide screen the width wins with 3. With both off the scale is 1.
    EXPECT_FLOAT_EQ(*Utils::FitScaleToScreen({1920, 1080}, Engine::Rect{0, 0, 1000, 540}, true, true), 2.0f);
    EXPECT_FLOAT_EQ(*Utils::FitScaleToScreen({3000, 1080}, Engine::Rect{0, 0, 1000, 540}, true, true), 3.0f);
    EXPECT_FLOAT_EQ(*Utils::FitScaleToScreen({3000, 1080}, Engine::Rect{0, 0, 1000, 540}, false, false), 1.0f);

    auto fit = Utils::FitWidthToText(50, 100, 20, 10, 300, true);
    EXPECT_FALSE(fit.changed);
    // 95 of text plus 10 makes 105, which is 5 more than the present width of 100. The first case,
    // 50 plus 10, fits and changes nothing.
    fit = Utils::FitWidthToText(95, 100, 20, 10, 300, true);
    EXPECT_FLOAT_EQ(fit.widthChange, 5.0f);
    fit = Utils::FitWidthToText(390, 100, 20, 10, 300, true);
    // 390 plus 10 goes past the limit of 300, so the width stops there, a change of 200, and the
    // font shrinks from 20 to 15.
    EXPECT_EQ(fit.newFontSize, 15);
    EXPECT_FLOAT_EQ(fit.newWidth, 300.0f);
    EXPECT_FLOAT_EQ(fit.widthChange, 200.0f);
}

namespace {
// The default of 1 lets a test see whether a field missing from the text keeps its initial value.
// The type name itself appears in the expected log messages, so renaming it changes them.
struct Rec {
    int a = 1;
    std::string b;
    LUMO_RECORD_FIELDS(a, b)
};
}  // namespace

TEST_F(UtilsTest, SerializableRecordLoaders) {
    std::shared_ptr<Rec> rec;
    // The unknown key "zz" is ignored, and "a", which is not in the text, stays at 1.
    EXPECT_TRUE(Utils::TryLoadSerializableClassFromString(R"({"b":"x","zz":1})", rec));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->a, 1);
    EXPECT_EQ(rec->b, "x");

    EXPECT_FALSE(Utils::TryLoadSerializableClassFromString("", rec));
    // The pointer held a record from the step before. A failed load clears it, so no stale data is
    // left for a caller who ignores the result.
    EXPECT_FALSE(rec);
    EXPECT_TRUE(Log().Contains("TryLoadSerializableClassFromString<Rec>: dataString is null or empty!"));
    // Text in an int field fails the whole record. Two messages are logged: one with the exception
    // and one for the missing object.
    EXPECT_FALSE(Utils::TryLoadSerializableClassFromString(R"({"a":"x"})", rec));
    EXPECT_TRUE(Log().ContainsSubstring("TryLoadSerializableClassFromString<Rec> dataString[{\"a\":\"x\"}] Exception["));
    EXPECT_TRUE(Log().Contains("TryLoadSerializableClassFromString<Rec>: object is null! dataString[{\"a\":\"x\"}]"));

    Log().Clear();
    // A key that was never stored is a normal case and stays silent, whereas an empty key name is
    // reported as an error.
    EXPECT_FALSE(Utils::TryLoadSerializableClassFromPrefs("absent", rec));
    EXPECT_TRUE(Log().Texts().empty());
    EXPECT_FALSE(Utils::TryLoadSerializableClassFromPrefs("", rec));
    EXPECT_TRUE(Log().Contains("TryLoadSerializableClassFromPrefs<Rec>: prefsKey is null or empty!"));
    Engine::Prefs::SetString("rec", R"({"a":4})");
    EXPECT_TRUE(Utils::TryLoadSerializableClassFromPrefs("rec", rec));
    EXPECT_EQ(rec->a, 4);

    EXPECT_FALSE(Utils::TryLoadSerializableClassFromResources("Config/Missing", rec));
    EXPECT_TRUE(Log().Contains("Asset of type[TextAsset] is null for path[Config/Missing]"));
    EXPECT_FALSE(Utils::TryLoadSerializableClassFromResources("", rec));
    EXPECT_TRUE(Log().Contains("TryLoadSerializableClassFromResources<Rec>: path is null or empty!"));

    // Text files of the app's private folder (no file store yet: read straight from the folder).
    const std::filesystem::path root = DeviceTest::TempRoot("utils");
    // The device must be open before its data path is asked for. The folder is then created by
    // hand, because an ofstream does not create missing directories.
    ASSERT_TRUE(Android::Device::Open(root.string()));
    std::filesystem::create_directories(Android::Device::PersistentDataPath());
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // it is loaded.
    std::ofstream(std::filesystem::path(Android::Device::PersistentDataPath()) / "f.json") << R"({"a":9})";
    EXPECT_TRUE(Utils::TryLoadSerializableClassFromTextFile("f.json", rec));
    EXPECT_EQ(rec->a, 9);
    EXPECT_FALSE(Utils::TryLoadSerializableClassFromTextFile("g.json", rec));
    EXPECT_FALSE(rec);
    // The device is closed before its folder is removed, so the folder is not deleted under an
    // open device.
    Android::Device::Close();
    std::filesystem::remove_all(root);
    // An empty name is turned down with its own message, even with the device closed.
    EXPECT_FALSE(Utils::TryLoadSerializableClassFromSharedTextFile("", rec));
    EXPECT_TRUE(Log().Contains("TryLoadSerializableClassFromSharedTextFile<Rec>: fileName is null or empty!"));
}

TEST_F(UtilsTest, MainThreadAndPlatform) {
    Utils::SetMainThreadID();
    EXPECT_TRUE(Utils::IsMainThread());
    // Starts as true, so the false expected below can only come from the other thread. join() must
    // come before the read, or the two threads would race on it.
    bool other = true;
    std::thread([&] { other = Utils::IsMainThread(); }).join();
    EXPECT_FALSE(other);
    EXPECT_TRUE(Utils::IsAndroid);
    EXPECT_FALSE(Utils::IsIOS);
    EXPECT_FALSE(Utils::IsEditor);
    EXPECT_TRUE(Utils::IsAndroidBuild());
    EXPECT_FALSE(Utils::IsStandaloneBuild());
    EXPECT_EQ(Utils::GetPlatformTypeForCloud(), LumoCore::Analytics::PlatformType::GooglePlay);
}

namespace {
// Has no behaviour of its own; it only marks the objects that the search is meant to find.
class Marker : public Engine::Component {
public:
    ENGINE_CLONEABLE(Marker)
};
}  // namespace

TEST_F(UtilsTest, ImmediateChildrenAndUiFit) {
    auto* root = Engine::GameObject::Create("Root");
    auto* a = Engine::GameObject::Create("A", root->transform());
    Engine::GameObject::Create("B", root->transform());
    auto* c = Engine::GameObject::Create("C", root->transform());
    auto* deep = Engine::GameObject::Create("Deep", a->transform());
    auto* ma = a->AddComponent<Marker>();
    auto* mc = c->AddComponent<Marker>();
    // "Deep" is a grandchild of the root and carries a marker too, so a search of the whole
    // subtree would return three results instead of two. "B" has none and is skipped, and the
    // results keep the order of the children.
    deep->AddComponent<Marker>();
    EXPECT_EQ(Utils::GetComponentsInImmediateChildren<Marker>(root->transform()), (std::vector<Marker*>{ma, mc}));

    auto* plain = Engine::GameObject::Create("Plain");
    plain->transform()->SetLocalScale(Engine::Vector3(0.5f, 0.5f, 0.5f));
    // An empty rect gives nothing to measure: the present scale of 0.5 is returned unchanged and
    // the lack is logged.
    EXPECT_FLOAT_EQ(Utils::FitUIContentToScreen(plain->transform(), {1920, 1080}, Engine::Rect{}, true, true), 0.5f);
    EXPECT_TRUE(Log().Contains("No rect info to use!"));
    // Height 0: the scale stays instead of becoming infinite.
    EXPECT_FLOAT_EQ(Utils::FitUIContentToScreen(plain->transform(), {1920, 1080}, Engine::Rect{0, 0, 100, 0}, false, true), 0.5f);
    EXPECT_FLOAT_EQ(plain->transform()->localScale().y, 0.5f);
    // 1920 / 960 and 1080 / 540 are both 2. The result replaces the old 0.5 instead of multiplying
    // it, and is set on z as well.
    EXPECT_FLOAT_EQ(Utils::FitUIContentToScreen(plain->transform(), {1920, 1080}, Engine::Rect{0, 0, 960, 540}, true, true), 2.0f);
    EXPECT_FLOAT_EQ(plain->transform()->localScale().z, 2.0f);
}

TEST_F(UtilsTest, CreateSpriteCoversTheWholeTextureWithTheAskedMeshAndAnExtrusionOfOne) {
    auto texture = std::make_shared<Engine::Texture2D>(300, 120);
    // Without a texture there is no sprite, so callers have to be ready for null.
    EXPECT_EQ(Utils::CreateSprite(nullptr), nullptr);
    for (auto type : {LumoCore::SpriteMeshType::FullRect, LumoCore::SpriteMeshType::Tight}) {
        auto sprite = Utils::CreateSprite(texture, type);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->meshType, type);
        EXPECT_EQ(sprite->extrude, 1u);
        EXPECT_EQ(sprite->rect().width, 300);
        EXPECT_EQ(sprite->rect().height, 120);
        // The pivot is a fraction of the size, so 0.5 is the middle whatever the texture measures,
        // while the rect is in pixels.
        EXPECT_EQ(sprite->pivot().x, 0.5f);
        EXPECT_EQ(sprite->pivot().y, 0.5f);
        EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
    }
    EXPECT_EQ(Utils::CreateSprite(texture)->meshType, LumoCore::SpriteMeshType::Tight) << "the default mesh type";
}
