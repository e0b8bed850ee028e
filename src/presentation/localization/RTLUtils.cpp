/*
 * Rewrites a logical-order string into the left-to-right order in which a label draws it.
 * GetRTLText decodes the UTF-8 and hands it to Rtl, which fixes the anchor, swaps marked tags for
 * single characters, optionally aligns the label and breaks lines, then reorders line by line and
 * puts the tags back. For each character IsRTL picks a direction and WorkOnLetterInto either
 * writes it or holds it on the reverseLetters stack. These steps communicate through static state
 * (ltrAnchor, currentLetterLtr, the stack and g_memo), so the anchor must be set before any of
 * them runs and calls must not overlap.
 */
#include "presentation/localization/RTLUtils.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

#include "engine/core/TestReset.h"
#include "engine/render/Font.h"
#include "presentation/localization/LocalizationManager.h"

namespace LumoCore {

namespace {

// Both ends are inclusive. IsLetter searches the table by halving, so the ranges must stay sorted
// by first and must not overlap.
struct LetterRange {
    char32_t first, last;
};
constexpr LetterRange LETTER_RANGES[] = {
#include "presentation/localization/UnicodeLetters.inl"
};

// Eight different opening tags fit in one text. None of these codes is a letter, digit or bracket,
// so during reordering a tag counts as a neutral and goes along with its surroundings.
constexpr char32_t FIRST_TAG_CODE = 14;     // opening tags 14..21, their closing tags +8
constexpr char32_t LAST_OPENING_CODE = 21;
constexpr int CLOSING_OFFSET = 8;
// Markup left as it came (unmatched or beyond the codes) is carried as one
// character past the last code point, so no input character can stand for it.
constexpr char32_t LITERAL_BASE = 0x110000;

// Lookahead over a run of neutrals: calls for the following neutrals of the
// same run reach the same deciding character, so its answer is kept for them.
struct RunMemo {
    bool active = false;
    const std::u32string* chars = nullptr;
    int direction = 0;
    bool letterLtr = false;
    bool anchor = true;
    int from = 0, to = 0;
    bool result = false;
    // The answer holds for any index between the neutral where the walk began and the character
    // that decided it, provided the direction, the anchor and the last letter's direction are
    // unchanged. The text is compared by address only, so the memo has to be cleared whenever the
    // contents of that string change, as Rtl does for each line.
    bool Covers(int i, const std::u32string* c, int dir, bool cur, bool anc) const {
        if (!active || c != chars || dir != direction || cur != letterLtr || anc != anchor) return false;
        return dir > 0 ? (i >= from && i <= to) : (i <= from && i >= to);
    }
};
RunMemo g_memo;

struct Tags {
    std::map<char32_t, std::u32string> byCode;  // code -> tag without the "~"
    std::vector<char32_t> order;                 // codes in the order recorded
    std::vector<std::u32string> literals;        // LITERAL_BASE + i -> markup as written
    void Record(char32_t code, const std::u32string& tag) {
        if (!byCode.count(code)) order.push_back(code);
        byCode[code] = tag;
    }
};

// Replaces every occurrence at or after `from` and copies the part before it untouched. Building a
// new string keeps this one pass, however many matches there are.
void ReplaceAll(std::u32string& text, const std::u32string& what, char32_t with, size_t from) {
    std::u32string out;
    out.reserve(text.size());
    out.append(text, 0, from);
    size_t i = from;
    while (true) {
        size_t p = text.find(what, i);
        if (p == std::u32string::npos) break;
        out.append(text, i, p - i);
        out.push_back(with);
        i = p + what.size();
    }
    out.append(text, i, std::u32string::npos);
    text.swap(out);
}

// Swaps every marked tag for one character; answers what each stands for.
Tags ProtectTags(std::u32string& text) {
    Tags tags;
    size_t pos = 0;
    while (true) {
        size_t p = text.find(U"~<", pos);
        if (p == std::u32string::npos) break;
        size_t end = text.find(U'~', p + 1);
        if (end == std::u32string::npos) break;  // no closing marker: the rest stays as written
        std::u32string tag = text.substr(p + 1, end - p - 1);
        // The size test also keeps substr(2, 2) below within the string.
        bool closing = tag.size() >= 2 && tag[1] == U'/';
        char32_t code = 0;
        if (closing) {
            // Tags pair up by the first two characters of their name, so attributes don't matter:
            // "</b>" and "<b>" both give "b>", "</color>" and "<color=red>" both give "co". The
            // earliest recorded opening tag that matches wins.
            std::u32string key = tag.substr(2, 2);
            for (char32_t c : tags.order)
                if (c <= LAST_OPENING_CODE && tags.byCode[c].substr(1, 2) == key) {
                    code = c + CLOSING_OFFSET;
                    break;
                }
        } else {
            // Takes the lowest free code. When all eight are in use the code stays 0 and the tag
            // is carried as a literal.
            for (char32_t c = FIRST_TAG_CODE; c <= LAST_OPENING_CODE; ++c)
                if (!tags.byCode.count(c)) {
                    code = c;
                    break;
                }
        }
        std::u32string marked = U"~" + tag + U"~";
        if (code == 0) {
            // A closing tag without its opening one, or more opening tags than codes.
            char32_t literal = LITERAL_BASE + static_cast<char32_t>(tags.literals.size());
            tags.literals.push_back(marked);
            ReplaceAll(text, marked, literal, p);
        } else {
            // Later copies of the same markup are swapped here too, so a repeated "~<b>~" uses up
            // one code, not several.
            ReplaceAll(text, marked, code, p);
            tags.Record(code, tag);
        }
        // The tag is now the single character at p, so the search goes on right behind it.
        pos = p + 1;
    }
    return tags;
}

// Must get the same direction the text was reordered with. In a right-to-left text the closing
// code ends up before the opening one, so each code writes its partner's tag. With forceRTL and
// capitals for right-to-left letters, "~<b>~AB~</b>~" is carried as 14 A B 22, reordered to 22 B A
// 14, and restored as "<b>BA</b>".
void RestoreTags(std::u32string& text, const Tags& tags, bool ltr) {
    bool any = !tags.literals.empty() || !tags.byCode.empty();
    if (!any) return;
    std::u32string out;
    out.reserve(text.size() + 16);
    for (char32_t c : text) {
        if (c >= LITERAL_BASE) {
            size_t i = c - LITERAL_BASE;
            if (i < tags.literals.size()) out += tags.literals[i];
            continue;
        }
        auto it = c >= FIRST_TAG_CODE && c <= LAST_OPENING_CODE + CLOSING_OFFSET ? tags.byCode.find(c) : tags.byCode.end();
        if (it == tags.byCode.end()) {
            out.push_back(c);
            continue;
        }
        if (ltr) {
            out += it->second;
            continue;
        }
        // Reversed: each tag stands where its partner belongs.
        char32_t partner = c <= LAST_OPENING_CODE ? c + CLOSING_OFFSET : c - CLOSING_OFFSET;
        auto p = tags.byCode.find(partner);
        if (p != tags.byCode.end())
            out += p->second;
        else
            out += U"~" + it->second + U"~";  // no partner: the markup as written
    }
    text.swap(out);
}

// Letters against the anchor wait on the stack, and the first letter that goes with the anchor
// releases them last in, first out, which reverses the run. With a left-to-right anchor and
// capitals for right-to-left letters, "x AB y" holds A and B until the second space, then writes
// B, A and the space, giving "x BA y". currentLetterLtr is updated here because IsRTL reads it for
// the next neutral.
void WorkOnLetterInto(std::u32string& out, bool isOpposite, char32_t c) {
    auto& stack = RTLUtils::reverseLetters;
    if (isOpposite) {
        RTLUtils::currentLetterLtr = !RTLUtils::ltrAnchor;
        stack.push_back(RTLUtils::ReverseBrackets(c));
        return;
    }
    RTLUtils::currentLetterLtr = RTLUtils::ltrAnchor;
    while (!stack.empty()) {
        out.push_back(stack.back());
        stack.pop_back();
    }
    out.push_back(RTLUtils::ReverseBrackets(c));
}

void FlushStack(std::u32string& out) {
    auto& stack = RTLUtils::reverseLetters;
    while (!stack.empty()) {
        out.push_back(stack.back());
        stack.pop_back();
    }
}

// Gives null for a null component as well as for one that is not a Text, so callers test the
// result.
Engine::Text* AsLabel(Engine::Component* c) { return dynamic_cast<Engine::Text*>(c); }

// Advances of one font, size and style, kept between calls.
struct AdvanceCache {
    // Shared ownership keeps the font alive while its advances are cached, so the pointer
    // comparison in Use can't mistake a new font at a reused address for this one.
    std::shared_ptr<Engine::Font> font;
    int size = -1;
    Engine::FontStyle style = Engine::FontStyle::Normal;
    std::array<float, 0x800> low{};
    std::array<bool, 0x800> lowKnown{};
    std::unordered_map<char32_t, float> other;
    float Get(char32_t c) {
        if (c < low.size()) {
            if (!lowKnown[c]) {
                low[c] = Measure(c);
                lowKnown[c] = true;
            }
            return low[c];
        }
        auto it = other.find(c);
        if (it != other.end()) return it->second;
        return other[c] = Measure(c);
    }
    // A character the font lacks adds no width to the line.
    float Measure(char32_t c) { return font->HasCharacter(c) ? font->GetAdvance(c, size, style) : 0.0f; }
    void Use(const std::shared_ptr<Engine::Font>& f, int s, Engine::FontStyle st) {
        if (f == font && s == size && st == style) return;
        font = f;
        size = s;
        style = st;
        // Clearing the flags is enough: an old value in low is not read until it has been measured
        // again.
        lowKnown.fill(false);
        other.clear();
    }
};
AdvanceCache& Advances() {
    static AdvanceCache cache;
    return cache;
}

}  // namespace

std::string EncodeUtf8(const std::u32string& text) { return Engine::EncodeUtf8(text); }

// ---------------------------------------------------------------- classes

bool RTLUtils::IsDigitLike(char32_t c) {
    if (c >= U'0' && c <= U'9') return true;
    if (c < 0xB2) return false;
    if (c == 0xB2 || c == 0xB3 || c == 0xB9 || c == 0x2DA || c == 0x2070) return true;
    if (c >= 0x2074 && c <= 0x2079) return true;
    if (c >= 0x2080 && c <= 0x2089) return true;
    // Arabic-Indic and extended Arabic-Indic digits: numbers keep their order.
    return (c >= 0x660 && c <= 0x669) || (c >= 0x6F0 && c <= 0x6F9);
}

// Arabic digits lie inside the 0x590 to 0x6FF block and have to be excluded here, or numbers
// written with them would be reversed.
bool RTLUtils::IsRTLChar(char32_t c) {
    if (c < 0x590) return false;
    if (c <= 0x6FF) return !IsDigitLike(c);
    return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// True for Hebrew letters as well, so a caller that needs the direction must test IsRTLChar first,
// as GetCharType and IsRTL do.
bool RTLUtils::IsLetter(char32_t c) {
    if (c < 0x80) return (c | 0x20) >= U'a' && (c | 0x20) <= U'z';
    if (c >= 0x5D0 && c <= 0x5EA) return true;  // Hebrew letters
    const LetterRange* end = std::end(LETTER_RANGES);
    // Finds the first range that starts after c; the one before it is the only range that can
    // contain c. With ranges 10-20 and 30-40, 25 stops at 30, steps back to 10-20 and fails the
    // test against 20.
    const LetterRange* it = std::upper_bound(std::begin(LETTER_RANGES), end, c,
                                             [](char32_t v, const LetterRange& r) { return v < r.first; });
    if (it == std::begin(LETTER_RANGES)) return false;
    --it;
    return c <= it->last;
}

bool RTLUtils::IsBrackets(char32_t c) {
    switch (c) {
        case U'(': case U')': case U'[': case U']': case U'<': case U'>': case U'{': case U'}':
            return true;
        default:
            return false;
    }
}

RTLUtils::CharType RTLUtils::GetCharType(char32_t c) {
    if (IsRTLChar(c)) return CharType::RTL;
    if (IsLetter(c)) return CharType::LTR;
    return CharType::Undecided;
}

// The first character with a direction decides. Digits, spaces and punctuation are skipped, so "12
// AB" with right-to-left A and B is right to left. A text without any such character counts as
// left to right.
bool RTLUtils::Anchor(const std::u32string& text) {
    for (char32_t c : text) {
        CharType t = GetCharType(c);
        if (t != CharType::Undecided) return t == CharType::LTR;
    }
    return true;
}

bool RTLUtils::Anchor(const std::string& text) { return Anchor(Engine::DecodeUtf8(text)); }

// A bracket's shape depends on the side it opens to, so it is swapped once the order runs the
// other way. The result depends on ltrAnchor, not on the bracket's neighbours.
char32_t RTLUtils::ReverseBrackets(char32_t c) {
    if (ltrAnchor) return c;
    switch (c) {
        case U'(': return U')';
        case U')': return U'(';
        case U'[': return U']';
        case U']': return U'[';
        case U'<': return U'>';
        case U'>': return U'<';
        case U'{': return U'}';
        case U'}': return U'{';
        default: return c;
    }
}

// ---------------------------------------------------------------- rewriting

bool RTLUtils::IsRTL(int index, const std::u32string& chars, int direction) {
    const int n = static_cast<int>(chars.size());
    const bool cur = currentLetterLtr;
    const bool anchor = ltrAnchor;
    if (g_memo.Covers(index, &chars, direction, cur, anchor)) return g_memo.result;
    const int start = index;
    int i = index;
    bool result;
    // A neutral takes the answer of the next character in the walking direction; walked, not recursed.
    while (true) {
        if (i < 0 || i >= n) {
            result = cur;
            break;
        }
        const char32_t c = chars[static_cast<size_t>(i)];
        if (anchor) {
            if (IsRTLChar(c)) { result = true; break; }
            if (IsLetter(c) || IsDigitLike(c) || IsBrackets(c)) { result = false; break; }
            // Neutrals at the end of the line go with the anchor, so trailing punctuation is not
            // pulled into an opposite run.
            if (i == n - 1 || cur) { result = false; break; }
        } else {
            if (IsRTLChar(c) || IsBrackets(c)) { result = true; break; }
            if (IsLetter(c) || IsDigitLike(c)) { result = false; break; }
            if (i == n - 1 || !cur) { result = true; break; }
        }
        i += direction;
    }
    // Stored only while Rtl has switched the memo on; other callers get a fresh walk each time.
    if (g_memo.active) {
        g_memo.chars = &chars;
        g_memo.direction = direction;
        g_memo.letterLtr = cur;
        g_memo.anchor = anchor;
        g_memo.from = start;
        g_memo.to = i;
        g_memo.result = result;
    }
    return result;
}

// Returns what this one letter releases: nothing for a letter against the anchor, which stays on
// the shared stack until a later call.
std::u32string RTLUtils::WorkOnLetter(bool isOpposite, char32_t c) {
    std::u32string out;
    WorkOnLetterInto(out, isOpposite, c);
    return out;
}

std::u32string RTLUtils::Rtl(const std::u32string& input, const RTLData& data, Engine::Component* textObj) {
    if (input.empty()) return {};
    // forceRTL wins when both flags are set.
    ltrAnchor = data.forceRTL ? false : data.forceLTR ? true : Anchor(input);
    std::u32string text = input;
    // Done before lines are broken, so a space inside a tag is no place for a break and the markup
    // is not measured letter by letter.
    Tags tags = ProtectTags(text);

    if (textObj) {
        if (data.align) FixAlignment(textObj, ltrAnchor);
        if (data.lines) {
            Engine::Text* label = AsLabel(textObj);
            bool fitting = label && label->resizeTextForBestFit;
            bool rtlLanguage = LocalizationManager::instance && LocalizationManager::instance->IsCurrentLanguageRTL();
            // Breaking comes before reordering because it needs reading order; a reversed sentence
            // would put its last words on the first line. A best-fit label is broken only when the
            // current language is right to left. removeLines has no effect while lines is set.
            if (label && (!fitting || rtlLanguage)) text = MakeLines(text, *label, data.fixedLineSize, data.fixedFontSize);
        } else if (data.removeLines) {
            std::replace(text.begin(), text.end(), U'\n', U' ');
        }
    }

    std::u32string out;
    out.reserve(text.size());
    std::u32string line;
    reverseLetters.clear();
    size_t start = 0;
    while (true) {
        size_t nl = text.find(U'\n', start);
        line.assign(text, start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        if (resetLetterDirectionEachLine) currentLetterLtr = ltrAnchor;
        // `line` is reused, so its address stays the same while its contents change; an answer
        // from the previous line would otherwise seem to fit this one.
        g_memo = RunMemo{};
        g_memo.active = true;
        const int n = static_cast<int>(line.size());
        if (ltrAnchor) {
            for (int i = 0; i < n; ++i) WorkOnLetterInto(out, IsRTL(i, line, 1), line[static_cast<size_t>(i)]);
        } else {
            // Walked from the end, since the output starts at the left edge, where a right-to-left
            // line ends. Left-to-right runs and numbers are now the opposite ones, and the stack
            // restores their order: "AB 12" holds 2 and 1, and the space releases them as 12,
            // giving "12 BA".
            for (int i = n - 1; i >= 0; --i) WorkOnLetterInto(out, !IsRTL(i, line, -1), line[static_cast<size_t>(i)]);
        }
        // A run that reaches the end of the line has no later letter to release it and would
        // otherwise spill into the next line.
        FlushStack(out);
        g_memo = RunMemo{};
        if (nl == std::u32string::npos) break;
        out.push_back(U'\n');
        start = nl + 1;
    }
    RestoreTags(out, tags, ltrAnchor);
    return out;
}

std::string RTLUtils::GetRTLText(const std::string& text, const RTLData* data, Engine::Component* textObj) {
    if (text.empty()) return {};
    RTLData defaults;
    return EncodeUtf8(Rtl(Engine::DecodeUtf8(text), data ? *data : defaults, textObj));
}

void RTLUtils::SetRTLText(const std::string& text, const RTLData* data, Engine::Component* textObj) {
    if (Engine::Text* label = AsLabel(textObj)) label->text = GetRTLText(text, data, textObj);
}

void RTLUtils::Aligned(bool ltr, Engine::Component* textObj) { FixAlignment(textObj, ltr); }

// Moves an alignment only towards the anchor's side, so repeating the call with the same direction
// changes nothing. Centred alignments stay as they are.
Engine::TextAnchor RTLUtils::MirroredAlignment(Engine::TextAnchor a, bool ltr) {
    using A = Engine::TextAnchor;
    if (ltr) {
        switch (a) {
            case A::UpperRight: return A::UpperLeft;
            case A::MiddleRight: return A::MiddleLeft;
            case A::LowerRight: return A::LowerLeft;
            default: return a;
        }
    }
    switch (a) {
        case A::UpperLeft: return A::UpperRight;
        case A::MiddleLeft: return A::MiddleRight;
        case A::LowerLeft: return A::LowerRight;
        default: return a;
    }
}

void RTLUtils::FixAlignment(Engine::Component* textObj, bool ltr) {
    if (Engine::Text* label = AsLabel(textObj)) label->alignment = MirroredAlignment(label->alignment, ltr);
}

// ---------------------------------------------------------------- lines

std::u32string RTLUtils::MakeLines(const std::u32string& text, Engine::Text& label, int fixedSize, float fixedFontSize) {
    float width;
    if (fixedSize >= 0) {
        width = static_cast<float>(fixedSize);
    } else {
        Engine::RectTransform* rect = label.rectTransform();
        // -1 means the full width of the rect and -11 leaves 10 units free.
        width = (rect ? rect->rect().width : 0.0f) - static_cast<float>(-fixedSize - 1);
    }
    // A width of zero, such as a label without a rect gives with -1, means no breaking.
    if (width == 0) return text;
    std::shared_ptr<Engine::Font> font = label.font ? label.font : Engine::Font::Default();
    if (!font) return text;
    const int size = fixedFontSize > 0 ? static_cast<int>(fixedFontSize) : label.fontSize;
    AdvanceCache& advances = Advances();
    advances.Use(font, size, label.fontStyle);

    std::u32string out;
    out.reserve(text.size() + 8);
    float L = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t sp = text.find(U' ', start);
        // Every word but the last keeps its trailing space.
        size_t end = sp == std::u32string::npos ? text.size() : sp + 1;
        std::u32string_view word(text.data() + start, end - start);
        const float L0 = L;
        for (char32_t c : word) {
            if (c == U'\n') {
                if (L > width) out.push_back(U'\n');
                L = 0;
            } else {
                L += advances.Get(c);
            }
        }
        // L already includes this word, so the break goes in front of it and L drops to the word's
        // own width. With width 100 and words of 60, 30 and 20, L runs 60, 90, 110; the third word
        // starts a new line and L becomes 110 - 90 = 20. Words are not split, and the first one
        // gets no break before it even if it is too wide.
        if (L > width) {
            if (!out.empty()) out.push_back(U'\n');
            out.append(word);
            L -= L0;
        } else {
            out.append(word);
        }
        if (sp == std::u32string::npos) break;
        start = sp + 1;
    }
    return out;
}

std::string RTLUtils::MakeLines(const std::string& text, Engine::Component* textObj, int fixedSize, float fixedFontSize) {
    Engine::Text* label = AsLabel(textObj);
    if (!label) {
        // Without a label there is no font to measure with; a fixed width alone changes nothing.
        return text;
    }
    return EncodeUtf8(MakeLines(Engine::DecodeUtf8(text), *label, fixedSize, fixedFontSize));
}

// Restores the declared defaults of the shared state and releases the cached font. g_memo needs no
// reset because Rtl leaves it blank after each line.
void RTLUtils::ResetForTests() {
    ltrAnchor = true;
    currentLetterLtr = false;
    resetLetterDirectionEachLine = false;
    reverseLetters.clear();
    Advances() = AdvanceCache{};
}

LUMO_TEST_RESET(Presentation, RTLUtils::ResetForTests);

}  // namespace LumoCore
