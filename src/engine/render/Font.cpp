/*
 * Loads TrueType families through SDL_ttf and serves metrics and glyph textures from them,
 * together with the UTF-8 conversions for text. Load resolves a name to up to four style files;
 * Open then creates a TTF handle per size and style when first asked. The metric calls and
 * GetGlyph go through Open, and both handles and glyphs stay cached for the life of the Font.
 */
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>

#include "engine/util/Log.h"

namespace Engine {

namespace {
const char* DEJAVU_DIR = "/usr/share/fonts/truetype/dejavu/";

// The static runs the initialisation once, so a failure is remembered and not retried.
bool EnsureTtf() {
    static bool ok = TTF_WasInit() || TTF_Init() == 0;
    return ok;
}
}  // namespace

std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Three-byte form: U+20AC splits into 2, 0x02 and 0x2C, giving E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // n is the number of continuation bytes the lead byte announces; -1 marks a stray
        // continuation or an invalid lead.
        int n = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the string is rejected here, which keeps s[i + k] below
        // in bounds.
        if (n < 0 || i + static_cast<size_t>(n) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: masks 0x1F, 0x0F and 0x07 for n = 1, 2 and 3.
        char32_t cp = c & (0x3F >> n);
        bool bad = false;
        for (int k = 1; k <= n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (bad) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

std::shared_ptr<Font> Font::Load(const std::string& nameOrPath) {
    namespace fs = std::filesystem;
    std::string regular = nameOrPath;
    std::error_code ec;
    if (fs::path(regular).extension() != ".ttf") {
        // A DejaVu family, else a font file of that name in any of the system's TrueType folders.
        regular = std::string(DEJAVU_DIR) + nameOrPath + ".ttf";
        if (!fs::is_regular_file(regular, ec) && nameOrPath.find('/') == std::string::npos) {
            // The first parent_path only drops the trailing slash and the second steps up to the
            // truetype folder. With ec, a folder that cannot be opened gives an empty loop instead
            // of an exception.
            for (auto& dir : fs::directory_iterator(fs::path(DEJAVU_DIR).parent_path().parent_path(), ec)) {
                fs::path candidate = dir.path() / (nameOrPath + ".ttf");
                if (fs::is_regular_file(candidate, ec)) {
                    regular = candidate.string();
                    break;
                }
            }
        }
    }
    if (!fs::is_regular_file(regular, ec)) {
        Log::Error("Font not found: " + nameOrPath);
        return nullptr;
    }
    if (!EnsureTtf()) {
        Log::Error(std::string("Font: TTF_Init failed: ") + TTF_GetError());
        return nullptr;
    }
    auto f = std::make_shared<Font>();
    f->name = fs::path(regular).stem().string();
    std::string stem = (fs::path(regular).parent_path() / fs::path(regular).stem()).string();
    f->_paths[0] = regular;
    // Both tables are indexed by FontStyle, so their order has to follow the enum. A style with no
    // file keeps an empty path, which Open handles.
    const char* suffix[4] = {"", "-Bold.ttf", "-Oblique.ttf", "-BoldOblique.ttf"};
    const char* alt[4] = {"", "-Bold.ttf", "-Italic.ttf", "-BoldItalic.ttf"};
    for (int i = 1; i < 4; ++i) {
        std::string p = stem + suffix[i], q = stem + alt[i];
        f->_paths[i] = fs::is_regular_file(p, ec) ? p : fs::is_regular_file(q, ec) ? q : "";
    }
    // Proves the file can be opened and leaves the size 16 handle in the cache, where HasCharacter
    // looks for it.
    if (!f->Open(16, FontStyle::Normal)) return nullptr;
    return f;
}

// Loaded on first use and then shared. If that load fails, null is returned from then on.
std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> f = Load("DejaVuSans");
    return f;
}

Font::~Font() {
    // Handles must not be closed once SDL_ttf has been shut down, which can happen before a static
    // Font is destroyed.
    if (!TTF_WasInit()) return;
    for (auto& [k, f] : _open) TTF_CloseFont(f);
}

// Returns a handle that the Font owns and closes in its destructor; callers must not close it. A
// failed open is not cached, so the next call tries again and logs again.
TTF_Font* Font::Open(int size, FontStyle style) {
    size = size < 1 ? 1 : (size > 500 ? 500 : size);
    auto key = std::make_pair(size, static_cast<int>(style));
    auto it = _open.find(key);
    if (it != _open.end()) return it->second;
    int s = static_cast<int>(style);
    const std::string& path = _paths[s].empty() ? _paths[0] : _paths[s];
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) {
        Log::Error("Font: cannot open " + path + ": " + TTF_GetError());
        return nullptr;
    }
    // Without a file for the style, the regular face is used and SDL_ttf synthesises bold or
    // italic.
    if (_paths[s].empty() && style != FontStyle::Normal) {
        int ts = 0;
        if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) ts |= TTF_STYLE_BOLD;
        if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) ts |= TTF_STYLE_ITALIC;
        TTF_SetFontStyle(f, ts);
    }
    _open[key] = f;
    return f;
}

// Coverage is checked on the regular face only. The const_cast is there because a missing handle
// has to be added to the cache.
bool Font::HasCharacter(char32_t c) const {
    auto it = _open.find({16, 0});
    TTF_Font* f = it != _open.end() ? it->second : const_cast<Font*>(this)->Open(16, FontStyle::Normal);
    return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c)) != 0;
}

float Font::GetAdvance(char32_t c, int size, FontStyle style) {
    const Glyph* g = GetGlyph(c, size, style);
    return g ? float(g->advance) : 0.0f;
}

float Font::GetKerning(char32_t prev, char32_t c, int size, FontStyle style) {
    TTF_Font* f = Open(size, style);
    return f ? float(TTF_GetFontKerningSizeGlyphs32(f, prev, c)) : 0.0f;
}

// When the font cannot be opened, the asked size stands in for the line height, as it does in
// Ascent.
int Font::LineHeight(int size, FontStyle style) {
    TTF_Font* f = Open(size, style);
    return f ? TTF_FontLineSkip(f) : size;
}

int Font::Ascent(int size, FontStyle style) {
    TTF_Font* f = Open(size, style);
    return f ? TTF_FontAscent(f) : size;
}

// The returned pointer stays valid for the life of the Font, since map entries do not move and
// none are erased. Null means the font could not be opened. A glyph that fails to render is cached
// too, with a null bitmap.
const Font::Glyph* Font::GetGlyph(char32_t c, int size, FontStyle style) {
    auto key = std::make_tuple(size, static_cast<int>(style), c);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return &it->second;
    TTF_Font* f = Open(size, style);
    if (!f) return nullptr;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) == 0) {
        g.minX = minx;
        g.advance = adv;
    }
    // Blank characters need only their advance, so no texture is made for them.
    if (c != U' ' && c != U'\t' && c != U'\n') {
        SDL_Surface* s = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
        if (s) {
            // The fixed format puts alpha in the top 8 bits of each pixel, which the copy loop
            // relies on.
            SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            if (conv && conv->w > 0 && conv->h > 0) {
                auto tex = std::make_shared<Texture2D>(conv->w, conv->h, TextureFormat::Alpha8);
                SDL_LockSurface(conv);
                Color32* dst = tex->MutablePixels();
                for (int y = 0; y < conv->h; ++y) {
                    // Rows are found through pitch because a surface may pad them. The copy flips
                    // vertically: surface row 0, the top, lands in texture row h - 1. The colour
                    // stays white and alpha carries the glyph's coverage.
                    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) +
                                                                        static_cast<size_t>(y) * conv->pitch);
                    for (int x = 0; x < conv->w; ++x)
                        dst[static_cast<size_t>(conv->h - 1 - y) * conv->w + x] = {255, 255, 255,
                                                                                   uint8_t(row[x] >> 24)};
                }
                SDL_UnlockSurface(conv);
                tex->filterMode = FilterMode::Bilinear;
                tex->MarkAllDirty();
                tex->Apply();
                g.bitmap = tex;
                g.bitmapWidth = conv->w;
                g.bitmapHeight = conv->h;
            }
            if (conv) SDL_FreeSurface(conv);
        }
    }
    return &(_glyphs[key] = g);
}

}  // namespace Engine
