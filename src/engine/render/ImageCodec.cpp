// PNG/JPEG decode and PNG/JPEG encode for Texture2D: PNGs are decoded with
// libpng, into the same pixels SDL2_image gives (every kind expanded to 8-bit
// RGBA, no gamma applied); JPEGs and encoding go through SDL2_image, opened
// at its first use (ImageLibrary).
#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/render/ImageLibrary.h"
#include "engine/render/Texture2D.h"
#include "engine/util/Files.h"
#include "engine/util/Log.h"

namespace Engine {

namespace {

// Takes ownership of `loaded` and frees it even when the conversion fails. The result is flipped,
// because SDL keeps the top row first and the texture keeps the bottom row first.
std::shared_ptr<Texture2D> FromSurface(SDL_Surface* loaded) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    auto tex = std::make_shared<Texture2D>(rgba->w, rgba->h);
    Color32* dst = tex->MutablePixels();
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one by one since SDL may pad them: `pitch` is the real distance between
        // rows and can exceed w * 4.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::memcpy(dst + static_cast<size_t>(rgba->h - 1 - y) * rgba->w, row, static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    tex->MarkAllDirty();
    tex->Apply();
    return tex;
}

// Together these make a write-only stream that appends to a byte vector. Size and seek answer -1,
// SDL's sign for unknown or unsupported.
Sint64 VecSize(SDL_RWops*) { return -1; }
Sint64 VecSeek(SDL_RWops*, Sint64, int) { return -1; }
size_t VecRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
// The vector is the one Encode stored in data1. SDL expects the number of objects written, not
// bytes, hence `num`.
size_t VecWrite(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
    const auto* p = static_cast<const uint8_t*>(ptr);
    out->insert(out->end(), p, p + size * num);
    return num;
}
// Frees the stream alone; the vector belongs to Encode and is still needed after the close.
int VecClose(SDL_RWops* ctx) {
    SDL_FreeRW(ctx);
    return 0;
}

// Reads n bytes, at most 4, with the highest first: 0x01 0x02 gives 258. It checks no bounds, so
// callers make sure the bytes exist.
uint32_t BigEndian(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// Answers false so that a parser can report and leave in one statement. A null `error` drops the
// text.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// PNG: the signature, then IHDR as the first chunk.
bool PngSize(const uint8_t* b, size_t n, uint32_t& w, uint32_t& h, std::string* error) {
    // After the 8-byte signature come the chunk's length (4) and type (4), so the width is at 16,
    // the height at 20, and 24 bytes are needed.
    if (n < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) return Fail(error, "PNG without a header chunk");
    w = BigEndian(b + 16, 4);
    h = BigEndian(b + 20, 4);
    // Every chunk must lie within the file: the decoder waits for ever on a
    // chunk that claims more bytes than there are.
    size_t at = 8;
    // A chunk is 12 bytes (length, type, checksum) plus its data. A 13-byte IHDR at 8 puts the
    // next chunk at 33. The loop condition also keeps `n - at - 12` from wrapping below zero.
    while (at + 12 <= n) {
        const size_t length = BigEndian(b + at, 4);
        if (length > n - at - 12) return Fail(error, "PNG chunk runs past the end of the file");
        // Bytes after the end chunk are accepted.
        if (std::memcmp(b + at + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return Fail(error, "PNG without its end chunk");
}

// JPEG: walks the marker segments up to the first start-of-frame.
bool JpegSize(const uint8_t* b, size_t n, uint32_t& w, uint32_t& h, std::string* error) {
    // Skips the two-byte start-of-image marker, which ReadImageHeader has matched.
    size_t i = 2;
    while (i + 4 <= n) {
        if (b[i] != 0xFF) return Fail(error, "JPEG with a broken marker");
        uint8_t marker = b[i + 1];
        if (marker == 0xFF) {  // fill byte
            // Moves by one byte only, as the second 0xFF may itself begin the marker.
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;  // end of image, or scan data before any frame
        // The length counts its own two bytes but not the marker, so a segment of length 16 moves
        // `i` by 18. A value below 2 contradicts itself.
        const size_t length = BigEndian(b + i + 2, 2);
        if (length < 2) return Fail(error, "JPEG with a broken segment");
        // 0xC4, 0xC8 and 0xCC lie in the start-of-frame range but are not frames: Huffman tables,
        // a reserved code and arithmetic coding conditions.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Marker (2), length (2) and precision (1) come before the height at i + 5 and the
            // width at i + 7, so the header must reach i + 9.
            if (length < 7 || i + 9 > n) return Fail(error, "JPEG with a short frame header");
            h = BigEndian(b + i + 5, 2);
            w = BigEndian(b + i + 7, 2);
            return true;
        }
        i += 2 + length;
    }
    return Fail(error, "JPEG without a frame header");
}

// Serves libpng both as its input cursor and as the place for its error text. `at` never passes
// `size`. The text is a plain array, so nothing needs a destructor when an error jumps out of the
// decoder.
struct PngInput {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    char error[160] = {};
};

void PngRead(png_structp png, png_bytep out, size_t n) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    // Compared with what is left rather than as `at + n`, which could overflow. png_error does not
    // return, so the copy runs only when the bytes are there.
    if (n > in->size - in->at) png_error(png, "PNG data ends early");
    std::memcpy(out, in->data + in->at, n);
    in->at += n;
}

// libpng requires that an error handler does not return. The text is saved first, then the jump
// lands at the setjmp in DecodePngPixels.
void PngError(png_structp png, png_const_charp message) {
    auto* in = static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(in->error, sizeof in->error, "%s", message ? message : "PNG decode error");
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on.
void PngWarning(png_structp, png_const_charp) {}

// Decodes into `pixels` (w x h, bottom row first, as Texture2D keeps them).
// The image must be w x h: the caller read the size from the header already.
bool DecodePngPixels(const uint8_t* bytes, size_t size, int w, int h, Color32* pixels, std::string* error) {
    PngInput in{bytes, size};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both failures, since `info` is also null when `png` could not be created.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Fail(error, "PNG decoder cannot start");
    }
    // Row pointers run backwards so that libpng itself writes the picture flipped: with h = 3, its
    // row 0 goes to pixels + 2 * w. The vector is made before setjmp, so both ways out destroy it
    // normally.
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = reinterpret_cast<png_bytep>(pixels + static_cast<size_t>(h - 1 - y) * w);
    // libpng reports errors by jumping back here; nothing with a destructor is made below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Fail(error, in.error[0] ? in.error : "PNG decode error");
    }
    png_set_read_fn(png, &in, PngRead);
    // Set before the header is read, so that libpng refuses an oversized picture there.
    png_set_user_limits(png, Texture2D::MAX_IMAGE_SIDE, Texture2D::MAX_IMAGE_SIDE);
    png_read_info(png, info);
    // The buffer was sized from the header read earlier; a different size here would send rows
    // outside it.
    if (png_get_image_width(png, info) != static_cast<png_uint_32>(w) || png_get_image_height(png, info) != static_cast<png_uint_32>(h))
        png_error(png, "PNG size differs from its header");
    // Every kind to 8-bit RGBA: palettes, grey and transparency keys expanded, 16 bits cut to 8.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Pictures without alpha become opaque; those that have it keep it.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions requested above, so the row size checked next is that of the output:
    // 400 bytes for a width of 100.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "PNG rows of an unexpected size");
    png_read_image(png, rows.data());
    // What follows the pixels (text, time) is not read, as SDL2_image does not read it.
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

std::shared_ptr<Texture2D> DecodeSdlImage(const uint8_t* bytes, size_t size, std::string* error) {
    const SdlImage::Api* img = SdlImage::Load(error);
    if (!img) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    // The 1 makes SDL2_image close `rw` whether or not the load succeeds. The stream only borrows
    // `bytes`.
    SDL_Surface* s = rw ? img->IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        Fail(error, SDL_GetError());
        return nullptr;
    }
    auto tex = FromSurface(s);
    if (!tex) Fail(error, SDL_GetError());
    return tex;
}

// Bytes whose header was read and checked.
std::shared_ptr<Texture2D> Decode(const uint8_t* bytes, size_t size, const Texture2D::ImageHeader& header, std::string* error) {
    static const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Anything without the PNG signature goes to SDL2_image, which in turn opens that library on
    // first use.
    if (size < 8 || std::memcmp(bytes, PNG_SIGNATURE, 8) != 0) return DecodeSdlImage(bytes, size, error);
    auto tex = std::make_shared<Texture2D>(header.width, header.height);
    if (!DecodePngPixels(bytes, size, header.width, header.height, tex->MutablePixels(), error)) return nullptr;
    tex->MarkAllDirty();
    tex->Apply();
    return tex;
}

}  // namespace

// Picks the format from the leading bytes, not from a file name. A returned header has both sides
// between 1 and MAX_IMAGE_SIDE, which Decode relies on when it allocates.
std::optional<Texture2D::ImageHeader> Texture2D::ReadImageHeader(const uint8_t* bytes, size_t size, std::string* error) {
    static const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint32_t w = 0, h = 0;
    if (size >= 8 && std::memcmp(bytes, PNG_SIGNATURE, 8) == 0) {
        if (!PngSize(bytes, size, w, h, error)) return std::nullopt;
    } else if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        if (!JpegSize(bytes, size, w, h, error)) return std::nullopt;
    } else {
        Fail(error, "not a PNG or JPEG picture");
        return std::nullopt;
    }
    if (w == 0 || h == 0) {
        Fail(error, "picture declares no size");
        return std::nullopt;
    }
    // Compared as unsigned, before the cast to int below: a declared width of 0x80000000 would
    // turn negative there and slip under the limit.
    if (w > static_cast<uint32_t>(MAX_IMAGE_SIDE) || h > static_cast<uint32_t>(MAX_IMAGE_SIDE)) {
        Fail(error, "picture of " + std::to_string(w) + "x" + std::to_string(h) + " is over the limit of " +
                        std::to_string(MAX_IMAGE_SIDE) + " on a side");
        return std::nullopt;
    }
    return ImageHeader{static_cast<int>(w), static_cast<int>(h)};
}

std::shared_ptr<Texture2D> Texture2D::LoadImage(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        Log::Error("Texture2D.LoadImage: no bytes");
        return nullptr;
    }
    // The declared size is checked before the decoder reserves memory for it.
    std::string error;
    auto header = ReadImageHeader(bytes.data(), bytes.size(), &error);
    if (!header) {
        Log::Error("Texture2D.LoadImage: " + error);
        return nullptr;
    }
    auto tex = Decode(bytes.data(), bytes.size(), *header, &error);
    if (!tex) Log::Error("Texture2D.LoadImage: " + error);
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::LoadImageFile(const std::string& path) {
    std::string error;
    auto bytes = Files::ReadRegularFile(path, Files::MAX_MEDIA_FILE_BYTES, &error);
    if (!bytes) {
        Log::Error("Texture2D.LoadImageFile: " + error);
        return nullptr;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
    auto header = ReadImageHeader(data, bytes->size(), &error);
    if (!header) {
        Log::Error("Texture2D.LoadImageFile: " + path + ": " + error);
        return nullptr;
    }
    auto tex = Decode(data, bytes->size(), *header, &error);
    if (!tex) {
        Log::Error("Texture2D.LoadImageFile: " + path + ": " + error);
        return nullptr;
    }
    // Set only on this path; textures made from bytes in memory get no name here.
    tex->name = path;
    return tex;
}

// Returns no bytes on any failure, which is what callers test for. Rows are flipped back to top
// first for the encoder.
std::vector<uint8_t> Texture2D::Encode(bool jpeg, int quality) const {
    std::vector<uint8_t> out;
    if (_width <= 0 || _height <= 0) return out;
    std::string error;
    const SdlImage::Api* img = SdlImage::Load(&error);
    if (!img) {
        Log::Error(std::string(jpeg ? "Texture2D.EncodeToJPG: " : "Texture2D.EncodeToPNG: ") + error);
        return out;
    }
    // JPEG has no alpha, so it takes the three-channel path whatever the texture's format; the
    // alpha values are dropped, not blended.
    const bool rgb = _format == TextureFormat::RGB24 || jpeg;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, rgb ? 24 : 32,
                                                    rgb ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_ABGR8888);
    if (!s) return out;
    SDL_LockSurface(s);
    for (int y = 0; y < _height; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        const Color32* src = _pixels.data() + static_cast<size_t>(_height - 1 - y) * _width;
        if (rgb) {
            for (int x = 0; x < _width; ++x) {
                row[x * 3] = src[x].r;
                row[x * 3 + 1] = src[x].g;
                row[x * 3 + 2] = src[x].b;
            }
        } else {
            std::memcpy(row, src, static_cast<size_t>(_width) * 4);
        }
    }
    SDL_UnlockSurface(s);
    SDL_RWops* rw = SDL_AllocRW();
    rw->size = VecSize;
    rw->seek = VecSeek;
    rw->read = VecRead;
    rw->write = VecWrite;
    rw->close = VecClose;
    rw->hidden.unknown.data1 = &out;
    // The 1 closes and frees `rw` through VecClose, so only the surface is left to free here.
    const int failed = jpeg ? img->IMG_SaveJPG_RW(s, rw, 1, quality) : img->IMG_SavePNG_RW(s, rw, 1);
    if (failed != 0) {
        Log::Error(std::string(jpeg ? "Texture2D.EncodeToJPG: " : "Texture2D.EncodeToPNG: ") + SDL_GetError());
        // The encoder may have written part of the picture before failing; clearing keeps the rule
        // that empty means failure.
        out.clear();
    }
    SDL_FreeSurface(s);
    return out;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const { return Encode(false, 0); }

std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
    // Brings the quality into 1 to 100: 0 becomes 1 and 150 becomes 100.
    return Encode(true, quality < 1 ? 1 : (quality > 100 ? 100 : quality));
}

bool Texture2D::SavePNG(const std::string& path) const {
    auto bytes = EncodeToPNG();
    // Encoding failed or the texture has no area; an existing file at `path` is left as it was.
    if (bytes.empty()) return false;
    std::string error;
    if (!Files::WriteAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
        Log::Error("Texture2D.SavePNG: cannot write " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace Engine
