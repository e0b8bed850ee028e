#pragma once
// UI text on a TrueType font (DejaVu Sans by default). Sizes are in canvas
// units; glyphs are rasterised at the size they take on the target, so text
// stays sharp under a canvas scaler.
//
// Layout: lines break at '\n'; with HorizontalWrapMode::Wrap they also break
// between words (a word wider than the rect breaks between characters).
// Line height is the font's line skip x lineSpacing. Best fit picks the
// largest size in [resizeTextMinSize, resizeTextMaxSize] whose layout fits
// the rect. VerticalWrapMode::Truncate drops lines that do not fit whole.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace Engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text final : public Graphic {
public:
    ENGINE_CLONEABLE(Text)
    std::string text;
    std::shared_ptr<Font> font;  // null: DejaVu Sans
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    Font* activeFont() const;
    // Width of the text on one line per '\n' (no wrapping), at fontSize.
    float preferredWidth() const;
    // Height of the layout at fontSize wrapped to the current rect width.
    float preferredHeight() const;
    Vector2 preferredSize() const override { return {preferredWidth(), preferredHeight()}; }
    // Advance of one character at fontSize (canvas units).
    float GetCharacterAdvance(char32_t c) const;
    // Advances of every character of `text`, in order.
    std::vector<float> GetCharacterAdvances() const;
    bool HasCharacter(char32_t c) const;
    // The size best fit settles on (fontSize when best fit is off).
    int ComputeFittedFontSize() const;
    // Lines as laid out at the fitted size in the current rect.
    std::vector<std::u32string> LayoutLines() const;

    void Populate(DrawContext& ctx, Color tint) override;

private:
    struct Line {
        std::u32string chars;
        float width = 0;
    };
    std::vector<Line> Layout(int size, float maxWidth, bool wrap) const;
    float LineWidth(const std::u32string& s, int size) const;
};

}  // namespace Engine
