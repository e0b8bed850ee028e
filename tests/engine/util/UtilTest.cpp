/*
 * Tests the logging, random, number text, clock, file and resource helpers. Much of what they
 * touch is process-wide: the locale, the TZ and LOCPATH variables, the clock providers, the scene
 * list and the resource root. Tests that replace the locale, a variable or a clock provider
 * therefore put it back. The file and resource tests work on real files in a folder made for each
 * test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <locale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/Core.h"
#include "engine/resources/Resources.h"
#include "engine/util/Clock.h"
#include "engine/util/Files.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "engine/util/Random.h"

namespace fs = std::filesystem;
using namespace Engine;

TEST(Log, CaptureSinkRecordsLevelsAndRespectsTheSwitch) {
    ScopedLogCapture capture;
    Log::Info("a");
    Log::Warning("b");
    Log::Error("c");
    Log::Exception("d");
    EXPECT_EQ(capture->Texts(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(capture->Texts(LogLevel::Error), std::vector<std::string>{"c"});
    Log::SetLevel(LogLevel::Error);
    Log::Info("dropped");
    Log::Warning("dropped");
    Log::Error("kept");
    EXPECT_FALSE(capture->Contains("dropped"));
    EXPECT_TRUE(capture->Contains("kept"));
    EXPECT_EQ(ParseLogLevel("WARNING"), LogLevel::Warning);
    EXPECT_FALSE(ParseLogLevel("loud").has_value());
}

TEST(Log, ManyThreadsLoseNoLine) {
    ScopedLogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 250; ++i) Log::Info("x");
        });
    // Joining first makes sure all 4 x 250 = 1000 lines are in before they are counted.
    for (auto& t : threads) t.join();
    EXPECT_EQ(capture->Count(LogLevel::Info), 1000u);
}

TEST(Random, SeededIsReproducibleAndRangesKeepBounds) {
    Random a(42), b(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    Random r(1);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(3, 6);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
        sawLow |= v == 3;
        // The upper bound is exclusive for integers, so 5 is the highest value of Range(3, 6). The
        // seed is fixed, so whether both ends turn up does not vary from run to run.
        sawHigh |= v == 5;
        float f = r.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty or reversed range answers its first argument.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
}

// A comma-decimal locale for the test, compiled into a temporary folder
// (glibc looks there through LOCPATH), whatever locales the machine has.
class CommaDecimalLocale : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("lumo_locale_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "localedef and the locale sources (package locales) are needed";
        // A null locale only queries. The answer is copied because later setlocale calls may
        // overwrite the buffer.
        const char* previous = std::setlocale(LC_ALL, nullptr);
        saved = previous ? previous : "C";
        const char* path = std::getenv("LOCPATH");
        hadPath = path != nullptr;
        if (path) savedPath = path;
        // LOCPATH must be set before setlocale, which searches it when the name is looked up.
        setenv("LOCPATH", dir.c_str(), 1);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        std::locale::global(std::locale("de_DE.UTF-8"));
    }
    void TearDown() override {
        // Order matters: setting the global C++ locale also sets the C locale, so the saved C
        // locale has to be restored after it.
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, saved.c_str());
        if (hadPath)
            setenv("LOCPATH", savedPath.c_str(), 1);
        else
            unsetenv("LOCPATH");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::string saved, savedPath;
    bool hadPath = false;
};

TEST_F(CommaDecimalLocale, NumberTextIgnoresIt) {
    EXPECT_EQ(NumberText::ToString(0.5), "0.5");
    EXPECT_EQ(NumberText::ToString(1.25f), "1.25");
    // The magnitude is 2^53 + 1, which a double cannot hold, so a detour through floating point
    // would show in the last digit.
    EXPECT_EQ(NumberText::ToString(int64_t{-9007199254740993}), "-9007199254740993");
    EXPECT_EQ(NumberText::ParseFloat("2.5"), 2.5f);
    EXPECT_FALSE(NumberText::ParseFloat("2,5").has_value());
    EXPECT_EQ(NumberText::ParseDouble("1e3"), 1000.0);
}

TEST(NumberText, ParseTable) {
    // The whole text must be an integer that fits: spaces around it and a plus sign pass, while
    // 2147483648, one above the int maximum, and 1.0 do not.
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"12", 12}, {" 7 ", 7}, {"+3", 3}, {"-4", -4}, {"", std::nullopt}, {"x1", std::nullopt},
                 {"1x", std::nullopt}, {"2147483648", std::nullopt}, {"1.0", std::nullopt}};
    for (auto& c : cases) EXPECT_EQ(NumberText::ParseInt(c.text), c.value) << c.text;
    EXPECT_EQ(NumberText::ParseInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(NumberText::ParseDouble("1e3"), 1000.0);
}

TEST(Clock, InjectedNowAndRealOffset) {
    // The trailing 123 ms shows that seconds are cut down from milliseconds: 1700000000123 / 1000
    // gives 1700000000.
    Clock::SetNowProvider([] { return int64_t{1700000000123}; });
    EXPECT_EQ(Clock::NowUnixMs(), 1700000000123);
    EXPECT_EQ(Clock::NowUnixSeconds(), 1700000000);
    // Null brings back the system clock; without it the fixed time would leak into later tests.
    Clock::SetNowProvider(nullptr);
    EXPECT_GT(Clock::NowUnixMs(), 1600000000000);
    Clock::SetUtcOffsetProvider([] { return 3600; });
    EXPECT_EQ(Clock::LocalUtcOffsetSeconds(), 3600);
    Clock::SetUtcOffsetProvider(nullptr);
}

TEST(Clock, OffsetFollowsDaylightSaving) {
    std::string saved = getenv("TZ") ? getenv("TZ") : "";
    bool had = getenv("TZ") != nullptr;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    int winter = Clock::LocalUtcOffsetSecondsAt(1704067200);  // 2024-01-01
    int summer = Clock::LocalUtcOffsetSecondsAt(1719792000);  // 2024-07-01
    // TZ goes back before the checks, since GTEST_SKIP returns from the test at once.
    if (had)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // Without zone data the C library falls back to UTC, and both offsets come out 0.
    if (winter == 0 && summer == 0) GTEST_SKIP() << "no time zone data";
    EXPECT_EQ(winter, 3600);
    EXPECT_EQ(summer, 7200);
}

// A fresh folder per test, named by process id and test name, and cleared first in case an earlier
// run with the same id left one behind.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lumo_util_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

using FilesTest = TempDir;

TEST_F(FilesTest, SafeNames) {
    for (const char* ok : {"a.txt", "..a", "a b", ".hidden"}) EXPECT_TRUE(Files::IsSafeFileName(ok)) << ok;
    // The last name is given its length, 3, because a plain literal would end at the embedded zero
    // byte.
    for (std::string bad : {std::string(""), std::string("."), std::string(".."), std::string("a/b"), std::string("/abs"),
                            std::string("a\\b"), std::string("a\0b", 3)})
        EXPECT_FALSE(Files::IsSafeFileName(bad)) << bad;
    EXPECT_FALSE(Files::SafeJoin(dir.string(), "../x").has_value());
    EXPECT_EQ(*Files::SafeJoin("/d", "x"), "/d/x");
}

TEST_F(FilesTest, AtomicReplaceLeavesNoTempFiles) {
    std::string path = (dir / "sub" / "f.json").string();
    ASSERT_TRUE(Files::WriteAtomic(path, "one"));
    ASSERT_TRUE(Files::WriteAtomic(path, "two"));
    EXPECT_EQ(*Files::ReadAll(path), "two");
    int count = 0;
    // The iterator lists hidden entries too, so a leftover temporary would raise the count above
    // 1.
    for (auto& e : fs::directory_iterator(dir / "sub")) count += e.is_regular_file();
    EXPECT_EQ(count, 1);
    std::string error;
    EXPECT_FALSE(Files::ReadAll((dir / "missing").string(), &error).has_value());
    EXPECT_FALSE(error.empty());
}

TEST_F(FilesTest, ConcurrentWritersNeverTearAFile) {
    std::string path = (dir / "shared.txt").string();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread writes 1000 copies of its own letter, so a mix of two writes would show
            // as differing characters and a partial one as a shorter text. Which writer ends up
            // last is left open.
            for (int i = 0; i < 20; ++i) Files::WriteAtomic(path, std::string(1000, static_cast<char>('a' + t)));
        });
    for (auto& t : threads) t.join();
    std::string text = *Files::ReadAll(path);
    ASSERT_EQ(text.size(), 1000u);
    EXPECT_EQ(text, std::string(1000, text[0]));
}

using ResourcesTest = TempDir;

namespace {
struct Blob {
    std::string data;
};
struct CodeThing {
    std::string path;
};
}  // namespace

TEST_F(ResourcesTest, LoadsTextWithoutExtensionCachesAndAnswersNullWhenMissing) {
    fs::create_directories(dir / "Config");
    Files::WriteAtomic((dir / "Config" / "A.json").string(), "{\"a\":1}");
    Files::WriteAtomic((dir / "Config" / "B.txt").string(), "bee");
    Resources::SetRoot(dir.string());
    auto a = Resources::Load<TextAsset>("Config/A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), "{\"a\":1}");
    EXPECT_EQ(a->name(), "A");
    // The same pointer, not just equal text: the second load is answered from the cache.
    EXPECT_EQ(Resources::Load<TextAsset>("Config/A"), a);
    EXPECT_EQ(Resources::Load<TextAsset>("Config/B")->text(), "bee");
    EXPECT_FALSE(Resources::Load<TextAsset>("Config/C"));
    EXPECT_FALSE(Resources::Load<TextAsset>("../Config/A"));
    EXPECT_TRUE(Resources::Exists("Config/A"));
    EXPECT_FALSE(Resources::Exists("Config/C"));
    EXPECT_EQ(Resources::ListFolder("Config"), (std::vector<std::string>{"Config/A", "Config/B"}));
    EXPECT_EQ(Resources::LoadAll<TextAsset>("Config").size(), 2u);
}

TEST_F(ResourcesTest, ASceneChangeReleasesWhatNoObjectHoldsButTheMostRecent) {
    fs::create_directories(dir / "T");
    // Two files end up held, T/0 here and T/1 by the new scene. That leaves RECENT_CACHE_SIZE + 2
    // unused ones, so exactly two must go.
    const int files = 4 + static_cast<int>(Resources::RECENT_CACHE_SIZE);
    for (int i = 0; i < files; ++i) Files::WriteAtomic((dir / "T" / (std::to_string(i) + ".txt")).string(), std::to_string(i));
    Resources::SetRoot(dir.string());
    Application::ResetForTests();
    SceneList::Clear();
    std::shared_ptr<TextAsset> heldByScene;
    SceneList::Register(0, "One", [](Scene&) {});
    SceneList::Register(1, "Two", [&](Scene&) { heldByScene = Resources::Load<TextAsset>("T/1"); });
    auto held = Resources::Load<TextAsset>("T/0");  // a live object's
    // Weak pointers watch the assets without keeping them alive; index i stands for T/(i + 1).
    std::vector<std::weak_ptr<TextAsset>> dropped;
    for (int i = 1; i < files; ++i) dropped.push_back(Resources::Load<TextAsset>("T/" + std::to_string(i)));
    Resources::Load<TextAsset>("T/2");  // used again: among the recent
    SceneManager::LoadScene("Two");
    Application::Step(1);
    // Loads by the new scene count as uses; of the other unused files, the
    // least recently used go (3 and 4 here) and the recent ones stay cached.
    EXPECT_FALSE(dropped[0].expired());  // T/1, loaded by scene Two
    EXPECT_FALSE(dropped[1].expired());  // T/2, used last
    EXPECT_TRUE(dropped[2].expired());
    EXPECT_TRUE(dropped[3].expired());
    for (size_t i = 4; i < dropped.size(); ++i) EXPECT_FALSE(dropped[i].expired()) << i;
    EXPECT_EQ(Resources::Load<TextAsset>("T/0"), held);
    auto again = Resources::Load<TextAsset>("T/3");  // loaded afresh from its file
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text(), "3");
    // The callback of scene Two captures a local by reference, so it must be gone before the test
    // returns.
    SceneList::Clear();
    Application::ResetForTests();
}

TEST_F(ResourcesTest, RegisteredLoadersByExtensionAndByPath) {
    Files::WriteAtomic((dir / "x.blob").string(), "raw");
    Resources::SetRoot(dir.string());
    // A file loader receives the full path on disk, a code loader the resource path as asked for,
    // and this code loader answers null for paths it does not make.
    Resources::RegisterLoader<Blob>({".blob"}, [](const std::string& full) { return std::make_shared<Blob>(Blob{*Files::ReadAll(full)}); });
    Resources::RegisterCodeLoader<CodeThing>([](const std::string& path) {
        return path == "Templates/Made" ? std::make_shared<CodeThing>(CodeThing{path}) : nullptr;
    });
    EXPECT_EQ(Resources::Load<Blob>("x")->data, "raw");
    // The extension is registered for Blob, so the file is not found as a TextAsset.
    EXPECT_FALSE(Resources::Load<TextAsset>("x"));
    EXPECT_EQ(Resources::Load<CodeThing>("Templates/Made")->path, "Templates/Made");
    EXPECT_FALSE(Resources::Load<CodeThing>("Templates/Other"));
    EXPECT_TRUE(Resources::Exists("Templates/Made"));
    EXPECT_FALSE(Resources::FindFile<Blob>("x").empty());
}
