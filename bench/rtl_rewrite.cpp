// Right-to-left rewrite of a 2,000-character Hebrew paragraph with marked
// tags, digits, Latin words and brackets: without a label, and wrapped to a
// DejaVu Sans label 900 units wide.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "presentation/localization/RTLUtils.h"

namespace {

// Adds the pieces in turn, starting over after the last, until the text holds at least 2000
// characters. The count comes from DecodeUtf8 because a Hebrew letter takes two bytes in UTF-8, so
// text.size() would end the loop far too early. The last piece goes in whole, so the result can
// run a few characters past 2000.
std::string Paragraph() {
    const std::string pieces[] = {"שלום ", "~<b>~ילדים~</b>~ ", "בואו ", "נלמד ", "את ", "האות ", "A ", "(אלף) ",
                                  "ב-3 ", "שלבים, ", "~<color=#ff8800>~כתום~</color>~ ", "ו-12 ", "כוכבים! "};
    std::string text;
    size_t chars = 0;
    for (size_t i = 0; chars < 2000; ++i) {
        const std::string& p = pieces[i % std::size(pieces)];
        text += p;
        chars = Engine::DecodeUtf8(text).size();
    }
    return text;
}

void BM_RtlRewrite(benchmark::State& state) {
    const std::string text = Paragraph();
    for (auto _ : state) benchmark::DoNotOptimize(LumoCore::RTLUtils::GetRTLText(text, nullptr, nullptr));
    // Items are characters, not bytes or calls, so the reported rate is characters rewritten per
    // second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Engine::DecodeUtf8(text).size()));
}
BENCHMARK(BM_RtlRewrite)->Unit(benchmark::kMicrosecond);

void BM_RtlRewriteWrapped(benchmark::State& state) {
    const std::string text = Paragraph();
    Engine::GameObject* canvas = Engine::GameObject::Create<Engine::RectTransform>("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::GameObject* go = Engine::GameObject::Create<Engine::RectTransform>("Label", canvas->transform());
    // The object was created with a RectTransform, so this cast finds one.
    dynamic_cast<Engine::RectTransform*>(go->transform())->SetSizeDelta({900, 600});
    auto* label = go->AddComponent<Engine::Text>();
    label->fontSize = 40;
    // Only the rewrite is timed, since text, canvas and label are built once before the loop.
    for (auto _ : state) benchmark::DoNotOptimize(LumoCore::RTLUtils::GetRTLText(text, nullptr, label));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Engine::DecodeUtf8(text).size()));
    Engine::Application::ResetForTests();
}
BENCHMARK(BM_RtlRewriteWrapped)->Unit(benchmark::kMicrosecond);

}  // namespace
