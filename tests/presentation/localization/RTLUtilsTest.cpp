#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "engine/render/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "presentation/localization/LocalizationManager.h"
#include "presentation/localization/RTLUtils.h"
#include "presentation/scenes/PresentationFixture.h"

using LumoCore::RTLUtils;

namespace {

std::string Rtl(const std::string& text, const RTLUtils::RTLData* data = nullptr, Engine::Component* label = nullptr) {
    return RTLUtils::GetRTLText(text, data, label);
}

class RTLUtilsTest : public PresentationTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        RTLUtils::ResetForTests();
    }
    void TearDown() override {
        RTLUtils::ResetForTests();
        Fixture::TearDown();
    }
    // A label in a canvas of the given width, DejaVu Sans at the size given.
    Engine::Text* Label(float width, int fontSize = 40) {
        Engine::GameObject* canvas = Engine::GameObject::Create<Engine::RectTransform>("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        Engine::GameObject* go = Engine::GameObject::Create<Engine::RectTransform>("Label", canvas->transform());
        auto* rect = dynamic_cast<Engine::RectTransform*>(go->transform());
        rect->SetSizeDelta({width, 200});
        auto* label = go->AddComponent<Engine::Text>();
        label->fontSize = fontSize;
        return label;
    }
};

TEST_F(RTLUtilsTest, RewritesIntoVisualOrder) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {"שלום (abc) 123", "123 (abc) םולש"},
        // Latin first: anchored left to right; Hebrew reversed in place, brackets as they are.
        {"hello שלום (world)", "hello םולש (world)"},
        {"abc [שלום] def", "abc [םולש] def"},
        {"שלום, abc def!", "!abc def ,םולש"},
        {"בית 42 ו-7 חתולים", "םילותח 7-ו 42 תיב"},
        // Arabic-Indic digits keep their order like Latin ones.
        {"מחיר ١٢٣ ש", "ש ١٢٣ ריחמ"},
        {"عدد ۴۵۶", "۴۵۶ ددع"},
        // Per line.
        {"שלום עולם\nabc", "םלוע םולש\nabc"},
        {"שלום\nעולם טוב", "םולש\nבוט םלוע"},
        // Marked tags come back whole; reversed, each stands where its partner belongs.
        {"שלום ~<b>~עולם~</b>~", "<b>םלוע</b> םולש"},
        {"שלום ~<color=#ff0000>~גדול~</color>~ ~<i>~קטן~</i>~ סוף", "ףוס <i>ןטק</i> <color=#ff0000>לודג</color> םולש"},
        {"hello ~<b>~world~</b>~", "hello <b>world</b>"},
        // Unmatched markup is left as written.
        {"abc ~</b>~ def", "abc ~</b>~ def"},
        {"שלום ~</i>~ עולם", "םלוע ~</i>~ םולש"},
        {"שלום ~<b>~עולם", "םלוע~<b>~ םולש"},
        {"~<b>~x~</b>~ ~</i>~", "<b>x</b> ~</i>~"},
        // "~<" without a closing "~": the markup is ordinary text.
        {"שלום ~<b עולם", "םלוע b>~ םולש"},
    };
    for (const Case& c : cases) {
        RTLUtils::ResetForTests();
        EXPECT_EQ(Rtl(c.in), c.out) << c.in;
    }
}

TEST_F(RTLUtilsTest, MoreTagsThanCodesLeavesTheRestAsWritten) {
    std::string in, out;
    const char* names[] = {"b", "i", "u", "s", "a", "c", "d", "e", "f", "g"};
    for (int i = 0; i < 10; ++i) {
        std::string n = names[i];
        in += "~<" + n + ">~" + std::to_string(i) + "~</" + n + ">~ ";
        out += i < 8 ? "<" + n + ">" + std::to_string(i) + "</" + n + "> " : "~<" + n + ">~" + std::to_string(i) + "~</" + n + ">~ ";
    }
    EXPECT_EQ(Rtl(in + "abc"), out + "abc");
}

TEST_F(RTLUtilsTest, AnchorAndOptions) {
    EXPECT_TRUE(RTLUtils::Anchor(std::string("abc שלום")));
    EXPECT_FALSE(RTLUtils::Anchor(std::string("123 שלום abc")));
    EXPECT_TRUE(RTLUtils::Anchor(std::string("123 !?")));
    // The letter b of a marked tag decides.
    EXPECT_TRUE(RTLUtils::Anchor(std::string("~<b>~שלום~</b>~")));

    RTLUtils::RTLData forceRtl;
    forceRtl.forceRTL = true;
    forceRtl.forceLTR = true;  // forceRTL wins
    EXPECT_EQ(Rtl("abc שלום", &forceRtl), "םולש abc");
    RTLUtils::RTLData forceLtr;
    forceLtr.forceLTR = true;
    EXPECT_EQ(Rtl("שלום abc", &forceLtr), "םולש abc");
    for (auto* data : {&forceRtl, &forceLtr}) EXPECT_EQ(Rtl("", data, Label(300)), "");

    RTLUtils::RTLData noLines;
    noLines.lines = false;
    noLines.removeLines = true;
    EXPECT_EQ(Rtl("שלום\nעולם", &noLines, Label(1000)), "םלוע םולש");
    noLines.removeLines = false;
    EXPECT_EQ(Rtl("שלום\nעולם", &noLines, Label(1000)), "םולש\nםלוע");
}

TEST_F(RTLUtilsTest, FixAlignmentMirrorsSidesOnly) {
    using A = Engine::TextAnchor;
    const std::pair<A, A> toRight[] = {{A::UpperLeft, A::UpperRight}, {A::MiddleLeft, A::MiddleRight}, {A::LowerLeft, A::LowerRight},
                                       {A::UpperCenter, A::UpperCenter}, {A::UpperRight, A::UpperRight}};
    Engine::Text* label = Label(100);
    for (auto [from, to] : toRight) {
        label->alignment = from;
        RTLUtils::FixAlignment(label, false);
        EXPECT_EQ(label->alignment, to);
        RTLUtils::FixAlignment(label, true);
        EXPECT_EQ(label->alignment, from == A::UpperRight ? A::UpperLeft : from);
    }
    // The option mirrors to the anchor of the text.
    RTLUtils::RTLData align;
    align.align = true;
    label->alignment = A::MiddleLeft;
    Rtl("שלום", &align, label);
    EXPECT_EQ(label->alignment, A::MiddleRight);
}

TEST_F(RTLUtilsTest, LineDirectionCarriesOverUnlessReset) {
    // A leading neutral in left-to-right text joins a following Hebrew run only
    // when the letter before it (in the previous call) went right to left.
    RTLUtils::currentLetterLtr = false;
    EXPECT_EQ(Rtl(" שלום abc"), "abc םולש ");  // anchored by the Hebrew letter
    RTLUtils::currentLetterLtr = false;
    RTLUtils::RTLData ltr;
    ltr.forceLTR = true;
    EXPECT_EQ(Rtl(" שלום abc", &ltr), "םולש  abc");
    RTLUtils::currentLetterLtr = true;
    EXPECT_EQ(Rtl(" שלום abc", &ltr), " םולש abc");
    RTLUtils::currentLetterLtr = false;
    RTLUtils::resetLetterDirectionEachLine = true;
    EXPECT_EQ(Rtl(" שלום abc", &ltr), " םולש abc");
}

TEST_F(RTLUtilsTest, MakeLinesWrapsByMeasuredAdvances) {
    Engine::Text* label = Label(1000, 40);
    const float word = label->GetCharacterAdvance(U'a') * 4 + label->GetCharacterAdvance(U' ');
    ASSERT_GT(word, 0);
    // Three words where two and a half fit: the third starts a new line.
    const int size = static_cast<int>(word * 2.5f);
    EXPECT_EQ(RTLUtils::MakeLines("aaaa aaaa aaaa", label, size, -1), "aaaa aaaa \naaaa");
    // A word that fits exactly stays on the line.
    label->text = "aaaa aaaa ";
    float exact = 0;
    for (float a : label->GetCharacterAdvances()) exact += a;
    EXPECT_EQ(RTLUtils::MakeLines("aaaa aaaa aaaa", label, static_cast<int>(exact), -1),
              exact == static_cast<int>(exact) ? "aaaa aaaa \naaaa" : "aaaa \naaaa \naaaa");
    // Width from the rect, minus (-fixedLineSize - 1); 0 leaves the text alone.
    dynamic_cast<Engine::RectTransform*>(label->transform())->SetSizeDelta({word * 2.5f + 10, 100});
    EXPECT_EQ(RTLUtils::MakeLines("aaaa aaaa aaaa", label, -11, -1), "aaaa aaaa \naaaa");
    EXPECT_EQ(RTLUtils::MakeLines("aaaa aaaa aaaa", label, 0, -1), "aaaa aaaa aaaa");
    // A measuring size of its own: at half the size everything fits.
    EXPECT_EQ(RTLUtils::MakeLines("aaaa aaaa aaaa", label, size, 20.5f), "aaaa aaaa aaaa");
}

TEST_F(RTLUtilsTest, HebrewWrapsOnRealDejaVuMetrics) {
    Engine::Text* label = Label(1000, 40);
    auto font = Engine::Font::Default();
    ASSERT_TRUE(font);
    ASSERT_TRUE(font->HasCharacter(U'ש'));
    // DejaVu Sans: Hebrew letters have their own advances, not the missing-glyph box.
    const float shin = font->GetAdvance(U'ש', 40), yod = font->GetAdvance(U'י', 40);
    EXPECT_GT(shin, yod);
    EXPECT_EQ(label->GetCharacterAdvance(U'ש'), shin);
    float first = 0;
    for (char32_t c : std::u32string(U"שלום עולם ")) first += font->GetAdvance(c, 40);
    RTLUtils::RTLData data;
    data.fixedLineSize = static_cast<int>(first) + 1;
    EXPECT_EQ(Rtl("שלום עולם יפה מאוד", &data, label), " םלוע םולש\nדואמ הפי");
}

TEST_F(RTLUtilsTest, BestFitLabelsWrapOnlyForRightToLeftLanguages) {
    Engine::Text* label = Label(150, 40);
    label->resizeTextForBestFit = true;
    EXPECT_EQ(Rtl("שלום עולם יפה", nullptr, label), "הפי םלוע םולש");  // no language chosen yet
    auto* manager = Engine::GameObject::Create("LocalizationManager")->AddComponent<LumoCore::LocalizationManager>();
    EXPECT_EQ(Rtl("שלום עולם יפה", nullptr, label), "הפי םלוע םולש");
    manager->currentLanguage.isRTL = true;
    EXPECT_NE(Rtl("שלום עולם יפה", nullptr, label).find('\n'), std::string::npos);
}

// Characters of a text with its tag texts cut out, brackets folded to one of each pair.
std::map<char32_t, int> Letters(std::string text, const std::vector<std::string>& tags) {
    for (const std::string& t : tags) {
        for (size_t p; (p = text.find(t)) != std::string::npos;) text.erase(p, t.size());
    }
    std::map<char32_t, int> out;
    for (char32_t c : Engine::DecodeUtf8(text)) {
        if (c == U')') c = U'(';
        if (c == U']') c = U'[';
        if (c == U'>') c = U'<';
        if (c == U'}') c = U'{';
        ++out[c];
    }
    return out;
}

int CountTags(const std::string& text, const std::vector<std::string>& tags) {
    int n = 0;
    std::string t = text;
    for (const std::string& tag : tags)
        for (size_t p; (p = t.find(tag)) != std::string::npos; ++n) t.erase(p, tag.size());
    return n;
}

TEST_F(RTLUtilsTest, FuzzedTextsComeOutAsPermutations) {
    std::mt19937 rng(20261226);
    // Marked forms first: they are cut before the bare tags they contain.
    const std::vector<std::string> marked = {"~<b>~", "~</b>~", "~<i>~", "~</i>~", "~<color=#12ab34>~", "~</color>~", "~<size=40>~", "~</size>~"};
    const std::vector<std::string> bare = {"<b>", "</b>", "<i>", "</i>", "<color=#12ab34>", "</color>", "<size=40>", "</size>"};
    std::vector<std::string> all = marked;
    all.insert(all.end(), bare.begin(), bare.end());
    const std::pair<char32_t, char32_t> pools[] = {
        {0x20, 0x7E},     {0x5D0, 0x5EA},   {0x600, 0x6FF},   {0x660, 0x669},   {0x6F0, 0x6F9}, {0xFB50, 0xFDFF},
        {0xFE70, 0xFEFF}, {0x400, 0x4FF},   {0x2070, 0x2089}, {0x4E00, 0x4E40}, {0x1F600, 0x1F64F}, {0xA0, 0xFF},
    };
    for (int round = 0; round < 3000; ++round) {
        const int len = std::uniform_int_distribution<int>(0, 60)(rng);
        std::string in;
        for (int i = 0; i < len; ++i) {
            int pick = std::uniform_int_distribution<int>(0, 19)(rng);
            if (pick == 0) {
                in += marked[std::uniform_int_distribution<size_t>(0, marked.size() - 1)(rng)];
            } else if (pick == 1) {
                in += "\n";
            } else if (pick == 2) {
                in += "~ ";  // a lone marker
            } else {
                auto [lo, hi] = pools[std::uniform_int_distribution<size_t>(0, std::size(pools) - 1)(rng)];
                char32_t c = std::uniform_int_distribution<char32_t>(lo, hi)(rng);
                in += LumoCore::EncodeUtf8(std::u32string(1, c == U'~' ? U'-' : c));
            }
        }
        // Now and then markup that is never closed.
        if (round % 7 == 0) in += "~<b";
        RTLUtils::RTLData data;
        data.forceRTL = round % 3 == 0;
        data.forceLTR = round % 3 == 1;
        std::string out = Rtl(in, &data);
        ASSERT_EQ(Letters(in, all), Letters(out, all)) << in;
        ASSERT_EQ(CountTags(in, all), CountTags(out, all)) << in;
        ASSERT_EQ(std::count(in.begin(), in.end(), '\n'), std::count(out.begin(), out.end(), '\n')) << in;
        ASSERT_TRUE(RTLUtils::reverseLetters.empty());
    }
}

}  // namespace
