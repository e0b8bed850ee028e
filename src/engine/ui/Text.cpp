/*
 * Turns a UTF-8 string into measured lines and draws them as one textured quad per glyph bitmap.
 * Layout does the line breaking for the preferred sizes, the best-fit search and the drawing, so
 * they agree on where lines end. Populate first settles the font size, then lays out, drops lines
 * that do not fit, and finally places glyphs using advances measured at the pixel size of the
 * target. Nothing is cached here: each call decodes and lays out the text again.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Font* Text::activeFont() const {
    if (font) return font.get();
    return Font::Default().get();
}

float Text::LineWidth(const std::u32string& s, int size) const {
    Font* f = activeFont();
    if (!f) return 0;
    float w = 0;
    for (char32_t c : s) w += f->GetAdvance(c, size, fontStyle);
    return w;
}

// Splits at newlines first, then wraps each paragraph greedily, word by word. With 10-unit
// characters and maxWidth 50, "aaa bbb" takes "aaa" (30), finds that " bbb" would reach 70, and
// starts a second line with "bbb". Without a font the result is empty; maxWidth is ignored when
// wrap is false.
std::vector<Text::Line> Text::Layout(int size, float maxWidth, bool wrap) const {
    std::vector<Line> lines;
    Font* f = activeFont();
    if (!f) return lines;
    std::u32string all = DecodeUtf8(text);
    size_t start = 0;
    while (true) {
        size_t nl = all.find(U'\n', start);
        std::u32string para = all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        if (!wrap) {
            lines.push_back({para, LineWidth(para, size)});
        } else {
            Line cur;
            size_t i = 0;
            while (i < para.size()) {
                // Next word (with the spaces before it).
                size_t j = i;
                while (j < para.size() && para[j] == U' ') ++j;
                while (j < para.size() && para[j] != U' ') ++j;
                std::u32string word = para.substr(i, j - i);
                float ww = LineWidth(word, size);
                // An empty line accepts a word of any width, which guarantees progress: a word
                // sent to a new line is never sent on again. The 0.01 absorbs rounding in the
                // summed widths.
                if (cur.width + ww <= maxWidth + 0.01f || cur.chars.empty()) {
                    if (ww > maxWidth + 0.01f && cur.chars.empty()) {
                        // Too wide for any line: break between characters.
                        for (char32_t c : word) {
                            float a = f->GetAdvance(c, size, fontStyle);
                            if (cur.width + a > maxWidth + 0.01f && !cur.chars.empty()) {
                                lines.push_back(cur);
                                cur = {};
                                // The space that overflowed is dropped, so it does not indent the
                                // new line.
                                if (c == U' ') continue;
                            }
                            cur.chars.push_back(c);
                            cur.width += a;
                        }
                    } else {
                        cur.chars += word;
                        cur.width += ww;
                    }
                    i = j;
                } else {
                    lines.push_back(cur);
                    cur = {};
                    while (i < para.size() && para[i] == U' ') ++i;  // spaces at a break vanish
                }
            }
            // Pushed even when empty, so blank paragraphs keep their height: "a\n\nb" gives three
            // lines and an empty text gives one.
            lines.push_back(cur);
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return lines;
}

float Text::preferredWidth() const {
    float w = 0;
    for (auto& l : Layout(fontSize, 0, false)) w = std::max(w, l.width);
    return w;
}

// Uses fontSize, not the best-fit size, and does not wrap when there is no rect to take a width
// from.
float Text::preferredHeight() const {
    Font* f = activeFont();
    if (!f) return 0;
    RectTransform* rt = rectTransform();
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && rt;
    auto lines = Layout(fontSize, rt ? rt->rect().width : 0, wrap);
    return float(lines.size()) * f->LineHeight(fontSize, fontStyle) * lineSpacing;
}

float Text::GetCharacterAdvance(char32_t c) const {
    Font* f = activeFont();
    return f ? f->GetAdvance(c, fontSize, fontStyle) : 0.0f;
}

// One entry per decoded character, newlines included, so indices count code points and not bytes.
std::vector<float> Text::GetCharacterAdvances() const {
    std::vector<float> out;
    for (char32_t c : DecodeUtf8(text)) out.push_back(GetCharacterAdvance(c));
    return out;
}

bool Text::HasCharacter(char32_t c) const {
    Font* f = activeFont();
    return f && f->HasCharacter(c);
}

int Text::ComputeFittedFontSize() const {
    if (!resizeTextForBestFit) return fontSize;
    Font* f = activeFont();
    RectTransform* rt = rectTransform();
    if (!f || !rt) return fontSize;
    Rect r = rt->rect();
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
    // Searches downwards, so the first size that fits is the largest. The minimum is returned
    // without a test: with limits 10 and 12, sizes 12 and 11 are tried, then 10 is taken even if
    // it overflows.
    for (int s = hi; s > lo; --s) {
        auto lines = Layout(s, r.width, wrap);
        float h = float(lines.size()) * f->LineHeight(s, fontStyle) * lineSpacing;
        float w = 0;
        for (auto& l : lines) w = std::max(w, l.width);
        if (h <= r.height + 0.01f && w <= r.width + 0.01f) return s;
    }
    return lo;
}

// Vertical truncation is not applied, so this can return more lines than Populate draws.
std::vector<std::u32string> Text::LayoutLines() const {
    RectTransform* rt = rectTransform();
    int size = ComputeFittedFontSize();
    std::vector<std::u32string> out;
    for (auto& l : Layout(size, rt ? rt->rect().width : 0, horizontalOverflow == HorizontalWrapMode::Wrap && rt))
        out.push_back(l.chars);
    return out;
}

void Text::Populate(DrawContext& ctx, Color tint) {
    Font* f = activeFont();
    RectTransform* rt = rectTransform();
    if (!f || !rt || text.empty()) return;
    Rect r = rt->rect();
    const int size = ComputeFittedFontSize();
    auto lines = Layout(size, r.width, horizontalOverflow == HorizontalWrapMode::Wrap);
    const float lineH = f->LineHeight(size, fontStyle) * lineSpacing;
    if (verticalOverflow == VerticalWrapMode::Truncate) {
        // Whole lines only: a height of 50 with 16-unit lines keeps 3. The tolerance stops
        // rounding from losing a line that fits exactly, and a line height of zero or less keeps
        // them all.
        size_t fit = lineH > 0 ? static_cast<size_t>(std::floor((r.height + 0.01f) / lineH)) : lines.size();
        if (lines.size() > fit) lines.resize(fit);
    }
    // Target pixels per local unit, for the raster size.
    const Matrix4x4& m = transform()->localToWorldMatrix();
    // The local origin and a point one unit along x are both taken to the target; their distance
    // is the scale. At 2 pixels per unit, size 14 is rasterised at 28 and each pixel covers 0.5
    // units.
    Vector2 o = ctx.worldToTarget.Apply(m.MultiplyPoint3x4({0, 0, 0}).xy());
    Vector2 ex = ctx.worldToTarget.Apply(m.MultiplyPoint3x4({1, 0, 0}).xy());
    float pxPerUnit = (ex - o).Magnitude();
    // Written as a negation so that a NaN scale is rejected along with a collapsed one, before the
    // division below.
    if (!(pxPerUnit > 1e-4f)) return;
    const int raster = std::max(1, static_cast<int>(std::lround(size * pxPerUnit)));
    const float unit = 1.0f / pxPerUnit;  // local units per target pixel

    // Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, giving
    // column 2 and row 1.
    int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float total = float(lines.size()) * lineH;
    // Y grows upwards, so this is the top edge of the whole block. In a rect from 0 to 100 with 40
    // units of text, it is 100, 70 or 40 for the upper, middle and lower rows.
    float top = row == 0 ? r.yMax() : row == 1 ? r.yMax() - (r.height - total) / 2 : r.yMin() + total;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        // Measure at the raster size so glyphs line up with their bitmaps.
        float w = 0;
        for (char32_t c : line.chars) w += f->GetAdvance(c, raster, fontStyle) * unit;
        float x = col == 0 ? r.xMin() : col == 1 ? r.xMin() + (r.width - w) / 2 : r.xMax() - w;
        float lineTop = top - float(li) * lineH;
        for (char32_t c : line.chars) {
            const Font::Glyph* g = f->GetGlyph(c, raster, fontStyle);
            if (!g) continue;
            // A glyph without a bitmap draws nothing but still moves the pen.
            if (g->bitmap) {
                // Only a negative minX shifts the quad, to the left of the pen: -2 at 0.5 units
                // per pixel starts it one unit earlier. The pen itself stays put.
                float gx = x + std::min(0, g->minX) * unit;
                Rect q{gx, lineTop - g->bitmapHeight * unit, g->bitmapWidth * unit, g->bitmapHeight * unit};
                Vector2 corners[4];
                WorldCornersOf(q, corners);
                ctx.DrawQuad(corners, {0, 0, 1, 1}, g->bitmap.get(), tint, nullptr);
            }
            x += g->advance * unit;
        }
    }
}

}  // namespace Engine
