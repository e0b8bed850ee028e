#pragma once
// TrueType fonts through SDL2_ttf. A Font is a family (a regular file and,
// when present beside it, its -Bold/-Oblique/-BoldOblique files); sizes and
// glyph bitmaps are opened and cached on demand. Metrics are in pixels at
// the asked size. Glyph bitmaps are Alpha8 textures.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render/Texture2D.h"

typedef struct _TTF_Font TTF_Font;

namespace Engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Font {
public:
    // "DejaVuSans" (a DejaVu family by name), "Quicksand-Bold" (a font file in
    // /usr/share/fonts/truetype/*/), or a path to a .ttf. Null when
    // the file cannot be opened (logged).
    static std::shared_ptr<Font> Load(const std::string& nameOrPath);
    static std::shared_ptr<Font> Default();  // DejaVuSans
    ~Font();

    std::string name;
    bool HasCharacter(char32_t c) const;
    float GetAdvance(char32_t c, int size, FontStyle style = FontStyle::Normal);
    float GetKerning(char32_t prev, char32_t c, int size, FontStyle style = FontStyle::Normal);
    int LineHeight(int size, FontStyle style = FontStyle::Normal);
    int Ascent(int size, FontStyle style = FontStyle::Normal);

    struct Glyph {
        int minX = 0, advance = 0;
        int bitmapWidth = 0, bitmapHeight = 0;  // bitmap top is the line top (baseline - ascent)
        std::shared_ptr<Texture2D> bitmap;        // null for blank glyphs
    };
    const Glyph* GetGlyph(char32_t c, int size, FontStyle style = FontStyle::Normal);

private:
    TTF_Font* Open(int size, FontStyle style);
    std::string _paths[4];
    std::map<std::pair<int, int>, TTF_Font*> _open;
    std::map<std::tuple<int, int, char32_t>, Glyph> _glyphs;
};

// UTF-8 to code points; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& s);
// Code points to UTF-8 (surrogates and values past U+10FFFF become U+FFFD).
std::string EncodeUtf8(const std::u32string& s);

}  // namespace Engine
