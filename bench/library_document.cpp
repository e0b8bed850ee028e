// Reading a library document of 500 entries and setting it up for the device:
// parse, this app's entry, Android's removal of bundles and entries without a
// package, the featured rotation, related and top-ten lists. Aim: under 5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/prefs/Prefs.h"
#include "engine/util/JsonRecord.h"
#include "library/LibraryData.h"

namespace {

// Makes a synthetic library document as JSON text and times three routes through it: text to a
// fully prepared library, text to JSON values only, and JSON values to records only. What the
// first costs beyond the other two is roughly the preparation done by Init and the featured pick.
// The content follows from the loop counters alone, so each run measures the same text, and it is
// built before the timed loops.
std::string Document500() {
    using Json = Engine::Json::Value;
    Json games = Json::array(), all = Json::array(), related = Json::array(), top = Json::array();
    for (int i = 0; i < 500; ++i) {
        const bool bundle = i % 25 == 0;
        // Every 25th entry is a bundle, 20 in all, with ids in a range of their own: i = 25 gives
        // 1000026, while i = 26 gives 126.
        const int id = bundle ? 1000001 + i : 100 + i;
        const std::string p = "http://127.0.0.1:8787/library/g" + std::to_string(id);
        Json g = {{"id", id}, {"displayNameKey", "game_name_" + std::to_string(id)}, {"coverPhotoUrl", p + "_cover.png"},
                  {"roundUrl", p + "_round.png"}, {"regularUrl", p + "_regular.png"}, {"iconUrl", p + "_icon.png"},
                  {"videoUrl", ""}, {"skills", {1, 5, 9}}, {"isEditorChoice", i % 7 == 0}, {"isNew", i % 11 == 0},
                  {"games", bundle ? Json{101, 102, 103} : Json::array()}};
        Json platforms = {{"ios", {{"bundleId", "com.maker.g" + std::to_string(id)}, {"urlScheme", "g" + std::to_string(id)},
                                   {"itunesLink", "https://apps.apple.com/app/id" + std::to_string(id)}, {"storeId", std::to_string(id)}}}};
        // Bundles and every ninth entry get no googlePlay block. That is 20 bundles plus 53
        // others, so 427 of the 500 entries carry an Android package.
        if (!bundle && i % 9 != 0)
            platforms["googlePlay"] = {{"bundleId", "com.maker.g" + std::to_string(id)}, {"isComingSoon", i % 13 == 0},
                                       {"storeUrl", "https://play.google.com/store/apps/details?id=com.maker.g" + std::to_string(id)},
                                       {"storeId", ""}};
        g["platforms"] = platforms;
        games.push_back(g);
        all.push_back(id);
        // These lists also name entries that lack a package: the first 12 include i = 0, a bundle,
        // and i = 9, so the lists have something to filter.
        if (i < 40) related.push_back(id);
        if (i < 12) top.push_back(id);
    }
    Json sections = Json::array();
    const char* types[] = {"New", "Top10", "RelatedGames", "None", "Spotlight"};
    for (int s = 0; s < 10; ++s) {
        Json ids = Json::array();
        // Steps of 7 from a start moved by 37 spread the picks and wrap at 500: s = 9, k = 49
        // gives 676, so index 176. The 50 picks of a section are all different, but sections
        // overlap, as s = 7 starts at 259, which section 0 reaches at k = 37.
        for (int k = 0; k < 50; ++k) ids.push_back(all[(s * 37 + k * 7) % 500]);
        // Ten sections over five types, so each type occurs twice.
        sections.push_back({{"template", "RegularBig"}, {"type", types[s % 5]}, {"sortBy", {"Uninstalled"}}, {"id", s},
                            {"titleTextKey", "section_" + std::to_string(s)}, {"iconUrl", ""}, {"games", ids}});
    }
    Json texts = Json::array();
    for (int i = 0; i < 600; ++i) texts.push_back({{"key", "text_" + std::to_string(i)}, {"value", "Text number {0}"}});
    Json doc = {{"regularStructure",
                 {{"libraryType", 1}, {"sections", sections},
                  {"featured", {{"games", Json{100, 101, 102, 103, 104, 105}}, {"sortBy", {"UninstalledRandom"}}, {"rotationInterval", 3600}}}}},
                {"games", games}, {"localizationTexts", texts}, {"dateModified", "2026-12-20T09:30:00Z"}, {"cmsVersion", 41},
                {"relatedGames", related}, {"top10Games", top}, {"top10GamesFallback", top}};
    return doc.dump();
}

void BM_LibraryDocument500(benchmark::State& state) {
    const std::string text = Document500();
    for (auto _ : state) {
        // A new object each time, so that Init always works on freshly read data and never on a
        // library it has already prepared.
        LumoCore::Library::LibraryData data;
        if (!Engine::Json::TryParse(text, data)) state.SkipWithError("document did not parse");
        data.Init(true);
        benchmark::DoNotOptimize(data.GetFeaturedGame());
    }
    // The size is divided as an integer, so the label rounds down to whole KiB.
    state.SetLabel(std::to_string(text.size() / 1024) + " KiB");
}
BENCHMARK(BM_LibraryDocument500)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The parts: JSON text to values, and values to the records.
void BM_LibraryDocument500ParseOnly(benchmark::State& state) {
    const std::string text = Document500();
    for (auto _ : state) benchmark::DoNotOptimize(Engine::Json::ParseText(text));
}
BENCHMARK(BM_LibraryDocument500ParseOnly)->Unit(benchmark::kMillisecond);
void BM_LibraryDocument500Read(benchmark::State& state) {
    // Parsed once outside the loop; every pass reads the same unchanged values into an empty
    // record, so only the conversion is timed.
    const auto json = Engine::Json::ParseText(Document500());
    for (auto _ : state) {
        LumoCore::Library::LibraryData data;
        Engine::Json::Read(json, data, "");
        benchmark::DoNotOptimize(data.games);
    }
}
BENCHMARK(BM_LibraryDocument500Read)->Unit(benchmark::kMillisecond);
}  // namespace
