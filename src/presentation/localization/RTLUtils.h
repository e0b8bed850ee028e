#pragma once
// UI labels lay characters out left to right and know nothing of
// bidirectional text, so right-to-left texts are rewritten into visual order
// before they are shown: the text's direction (its anchor) is decided, lines
// are broken by measured glyph advances, runs against the anchor are
// reversed, brackets mirrored and rich-text tags kept whole. No contextual
// shaping of Arabic letters is done.
//
// Rich-text tags are marked with "~" on both sides in the source texts
// ("~<b>~"); marked tags are swapped for the control characters U+000E..U+001D
// while the text is reordered, so those codes are reserved in texts.
//
// The anchor, the stack of reversed letters and the direction of the last
// letter are shared by every call (main thread only, one rewrite at a time).
#include <string>
#include <vector>

#include "engine/ui/Text.h"

namespace Engine {
class Component;
}

namespace LumoCore {

class RTLUtils {
public:
    struct RTLData {
        bool lines = true;         // break into lines by width before reordering
        bool removeLines = false;  // without lines: each "\n" becomes " "
        bool align = false;        // mirror the label's horizontal alignment to the anchor
        bool forceRTL = false;
        bool forceLTR = false;
        int fixedLineSize = -1;    // >= 0: line width; < 0: the rect's width minus (-fixedLineSize - 1)
        float fixedFontSize = -1;  // > 0: size for measuring, else the label's
    };
    enum class CharType { Undecided = 0, LTR = 1, RTL = 2 };

    static std::string GetRTLText(const std::string& text, const RTLData* data, Engine::Component* textObj);
    static void SetRTLText(const std::string& text, const RTLData* data, Engine::Component* textObj);
    static void Aligned(bool ltr, Engine::Component* textObj);
    static void FixAlignment(Engine::Component* textObj, bool ltrAnchor);
    static Engine::TextAnchor MirroredAlignment(Engine::TextAnchor alignment, bool ltrAnchor);

    static bool Anchor(const std::u32string& text);
    static bool Anchor(const std::string& text);
    static CharType GetCharType(char32_t c);
    static bool IsRTL(int index, const std::u32string& chars, int direction);
    static std::u32string WorkOnLetter(bool isOpposite, char32_t c);
    static char32_t ReverseBrackets(char32_t c);
    static bool IsBrackets(char32_t c);
    static std::string MakeLines(const std::string& text, Engine::Component* textObj, int fixedSize, float fixedFontSize);

    // Character classes.
    static bool IsRTLChar(char32_t c);
    static bool IsLetter(char32_t c);
    static bool IsDigitLike(char32_t c);

    // Shared state of the rewrite.
    static inline bool ltrAnchor = true;
    // True when the character last handled was given left to right. It carries over
    // from line to line and from call to call unless resetLetterDirectionEachLine is set.
    static inline bool currentLetterLtr = false;
    static inline bool resetLetterDirectionEachLine = false;
    static inline std::vector<char32_t> reverseLetters;

    static void ResetForTests();

private:
    static std::u32string Rtl(const std::u32string& text, const RTLData& data, Engine::Component* textObj);
    static std::u32string MakeLines(const std::u32string& text, Engine::Text& label, int fixedSize, float fixedFontSize);
};

std::string EncodeUtf8(const std::u32string& text);

}  // namespace LumoCore
