/*
 * Checks a texture from pixel writes to the renderer's copy, image files on their way in and out,
 * and the text measured from a font. Pixels written with SetPixel32 stay in the texture until
 * Apply, which sends the changed rectangle to the backend that Rasterizer::Prepare made, with
 * colour premultiplied there. Decoding is compared pixel by pixel with SDL2_image, and damaged or
 * oversized files must give null and a logged error. Those damaged files are built by patching
 * bytes of a PNG the engine encoded itself, so the offsets follow the PNG chunk layout.
 */
#include <gtest/gtest.h>

#include "support/RenderFixtures.h"
#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/Font.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/SoftwareTexture.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"

using namespace Engine;

namespace {

class TextureTest : public RenderTest::Fixture {};

TEST_F(TextureTest, ApplyUploadsOnlyTheDirtyRectangle) {
    Texture2D tex(64, 32);
    const SoftwareTexture* st = Rasterizer::Prepare(&tex);  // first use: full upload
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->uploads, 1u);

    tex.SetPixel32(3, 4, {255, 0, 0, 255});
    tex.SetPixel32(10, 6, {0, 255, 0, 128});
    // Staged: the renderer still sees the old pixel.
    EXPECT_EQ(st->pixels[4 * 64 + 3], 0u);
    // The rectangle is x, y, width, height around both writes: columns 3 to 10 are 8 wide, rows 4
    // to 6 are 3 tall.
    EXPECT_EQ(tex.PendingDirty(), (RectInt{3, 4, 8, 3}));
    uint64_t before = tex.UploadCount();
    tex.Apply();
    EXPECT_EQ(tex.UploadCount(), before + 1);
    EXPECT_EQ(tex.LastUploadRect(), (RectInt{3, 4, 8, 3}));
    EXPECT_EQ(st->uploads, 2u);
    // The stored word has alpha in the top byte and red in the lowest, so opaque red is
    // 0xFF0000FF.
    EXPECT_EQ(st->pixels[4 * 64 + 3], 0xFF0000FFu);
    // Premultiplied: half-transparent green stores half green.
    EXPECT_EQ(st->pixels[6 * 64 + 10], (128u << 24) | (128u << 8));

    // An Apply with nothing written uploads nothing.
    tex.Apply();
    EXPECT_EQ(st->uploads, 2u);
    EXPECT_TRUE(tex.LastUploadRect().Empty());
}

TEST_F(TextureTest, ReinitializeReallocatesBackend) {
    Texture2D tex(4, 4);
    Rasterizer::Prepare(&tex);
    tex.Reinitialize(8, 2);
    tex.Apply();
    // The backend is read from the texture again after Apply, not kept from Prepare, because the
    // new size may come with a new object. The cast gives null if there is no backend or it is of
    // another kind.
    auto* st = dynamic_cast<SoftwareTexture*>(tex.backend.get());
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->width, 8);
    EXPECT_EQ(st->height, 2);
}

TEST_F(TextureTest, PngRoundTripKeepsRowsAndAlpha) {
    Texture2D tex(3, 2);
    tex.SetPixel32(0, 0, {255, 0, 0, 255});     // bottom-left
    tex.SetPixel32(2, 1, {0, 0, 255, 100});     // top-right
    auto png = tex.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    auto back = Texture2D::LoadImage(png);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
    // Blue is still 255 beside an alpha of 100: the file and GetPixel32 carry straight colour, and
    // only the renderer's copy is premultiplied.
    EXPECT_EQ(back->GetPixel32(2, 1), (Color32{0, 0, 255, 100}));
}

// PNGs are decoded with libpng directly: every kind gives the pixels SDL2_image
// gives (8-bit RGBA, keys and palettes expanded, 16 bits cut to 8), for the
// app's own pictures and for odd-sized files of each colour type.
std::vector<Color32> SdlImagePixels(const std::vector<uint8_t>& bytes, int& w, int& h) {
    // An empty result means the library or the decoding failed, and w and h are then left as they
    // were; the caller asserts that the result is not empty.
    std::vector<Color32> out;
    const SdlImage::Api* img = SdlImage::Load(nullptr);
    if (!img) return out;
    // The final 1 makes the loader close the stream, also when it fails. The stream reads straight
    // from bytes without copying them, so bytes must live through the call.
    SDL_Surface* loaded = img->IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!loaded) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return out;
    w = rgba->w;
    h = rgba->h;
    out.resize(static_cast<size_t>(w) * h);
    // Rows are copied one at a time because a surface's pitch can be larger than w * 4. With h =
    // 3, surface row 0 lands in row 2.
    for (int y = 0; y < h; ++y)  // bottom row first, as textures keep them
        std::memcpy(out.data() + static_cast<size_t>(h - 1 - y) * w, static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

TEST_F(TextureTest, PngsDecodeToTheSamePixelsAsSdlImage) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const char* dir : {LUMO_SOURCE_DIR "/tests/fixtures/png", LUMO_ASSETS_DIR "/Splash", LUMO_ASSETS_DIR "/Art/UI/Windows"})
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".png" && entry.path().filename() != "grey_key.png") files.push_back(entry.path());
    // A lower bound on the files found, so that a nearly empty folder cannot let the loop pass
    // with little compared.
    ASSERT_GE(files.size(), 20u);
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int w = 0, h = 0;
        const std::vector<Color32> expected = SdlImagePixels(bytes, w, h);
        ASSERT_FALSE(expected.empty()) << file;
        auto tex = Texture2D::LoadImage(bytes);
        ASSERT_NE(tex, nullptr) << file;
        ASSERT_EQ(tex->width(), w) << file;
        ASSERT_EQ(tex->height(), h) << file;
        size_t differ = 0;
        std::string first;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color32 got = tex->GetPixel32(x, y), want = expected[static_cast<size_t>(y) * w + x];
                if (got == want) continue;
                // The count is raised after the test, so just the first differing pixel is
                // described; a wholly wrong picture still gives one short message.
                if (!differ++)
                    first = "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got.r) + " " +
                            std::to_string(got.g) + " " + std::to_string(got.b) + " " + std::to_string(got.a) + " instead of " +
                            std::to_string(want.r) + " " + std::to_string(want.g) + " " + std::to_string(want.b) + " " +
                            std::to_string(want.a);
            }
        EXPECT_EQ(differ, 0u) << file << " " << first;
    }
    // Grey with a transparent level: SDL2_image 2.6 gives the other levels a colour
    // of a palette it never filled in; they are their own grey here.
    auto key = Texture2D::LoadImageFile(LUMO_SOURCE_DIR "/tests/fixtures/png/grey_key.png");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->width(), 13);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
            // With y = 1 the file row is 5, so x = 2 gives 10, a multiple of 5, and a transparent
            // pixel. File row 0 and column 0 give 0 and are transparent throughout.
            const int row = 6 - y;  // the file's rows run top down
            const Color32 want = (x * row) % 5 == 0 ? Color32{0, 0, 0, 0} : Color32{200, 200, 200, 255};
            EXPECT_EQ(key->GetPixel32(x, y), want) << x << "," << y;
        }
}

// A PNG cut short or with a broken pixel stream is refused with the decoder's reason.
TEST_F(TextureTest, BrokenPngPixelsGiveNullAndTheDecodersReason) {
    Texture2D tex(5, 4);
    for (int i = 0; i < 20; ++i) tex.SetPixel32(i % 5, i / 5, {uint8_t(i * 12), 3, uint8_t(255 - i), 200});
    std::vector<uint8_t> png = tex.EncodeToPNG();
    ASSERT_GT(png.size(), 60u);
    // Chunks begin after the 8-byte signature.
    size_t idat = 8;
    // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte checksum, so the
    // next one is 12 plus the length further on. The 13-byte IHDR at 8 leads to 33.
    while (idat + 8 < png.size() && std::memcmp(&png[idat + 4], "IDAT", 4) != 0)
        idat += 12 + ((size_t(png[idat]) << 24) | (size_t(png[idat + 1]) << 16) | (size_t(png[idat + 2]) << 8) | png[idat + 3]);
    // The loop also stops when it runs out of bytes; this tells that apart from a chunk found,
    // before the index is used for writing.
    ASSERT_LT(idat + 8, png.size());
    std::vector<uint8_t> broken = png;
    broken[idat + 10] ^= 0x5A;  // inside the compressed pixels: the chunk's checksum no longer holds
    ScopedLogCapture capture;
    EXPECT_EQ(Texture2D::LoadImage(broken), nullptr);
    EXPECT_TRUE(capture->ContainsSubstring("Texture2D.LoadImage: ")) ;
    EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
}

// Covers bytes of no known format, no bytes at all and a file that does not exist. The count is a
// lower bound, so a failure may log more than one line.
TEST_F(TextureTest, BadImageBytesGiveNullAndAnError) {
    ScopedLogCapture capture;
    EXPECT_EQ(Texture2D::LoadImage({1, 2, 3, 4}), nullptr);
    EXPECT_EQ(Texture2D::LoadImage({}), nullptr);
    EXPECT_EQ(Texture2D::LoadImageFile("/nonexistent/x.png"), nullptr);
    EXPECT_GE(capture->Count(LogLevel::Error), 3u);
}

// A real PNG whose header is rewritten to declare another size (CRC fixed up,
// so the decoder would believe it and reserve the memory).
std::vector<uint8_t> PngDeclaring(uint32_t w, uint32_t h) {
    Texture2D tex(2, 2);
    auto png = tex.EncodeToPNG();
    // The signature and the chunk's length and type take 16 bytes, so the width is at 16 and the
    // height at 20, both big-endian: 8192 is written as 00 00 20 00.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
    uint32_t crc = 0xFFFFFFFFu;
    // The checksum covers the chunk's type and data, bytes 12 to 28, but not its length; it is
    // stored right after them at 29.
    for (size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        // The bitwise form of CRC-32: the subtraction gives a mask of all ones when the low bit is
        // set and zero otherwise, so the polynomial is mixed in only for set bits.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// The pixel data in these files is still that of a 2x2 picture, so the refusals must come from the
// declared size. 8193 is one over the limit, 8192 is still accepted, and a zero width is refused.
TEST_F(TextureTest, DeclaredPictureSizeIsCheckedBeforeDecoding) {
    ScopedLogCapture capture;
    EXPECT_EQ(Texture2D::LoadImage(PngDeclaring(30000, 30000)), nullptr);
    EXPECT_TRUE(capture->ContainsSubstring("picture of 30000x30000 is over the limit of 8192 on a side"));
    EXPECT_EQ(Texture2D::LoadImage(PngDeclaring(8193, 1)), nullptr);
    EXPECT_EQ(Texture2D::LoadImage(PngDeclaring(0, 10)), nullptr);
    const auto big = PngDeclaring(8192, 3);
    auto header = Texture2D::ReadImageHeader(big.data(), big.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 8192);
    EXPECT_EQ(header->height, 3);
    // JPEG: the size is in the first start-of-frame segment, after any others.
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x4A, 0x46, 0xFF, 0xC0, 0x00, 0x11,
                                       0x08, 0x75, 0x30, 0x00, 0x0A, 0x03};
    // A frame segment holds the height before the width: bytes 13 and 14 are 0x7530, 30000, and
    // bytes 15 and 16 are 0x000A, 10.
    std::string error;
    EXPECT_FALSE(Texture2D::ReadImageHeader(jpeg.data(), jpeg.size(), &error));
    EXPECT_NE(error.find("picture of 10x30000"), std::string::npos) << error;
    auto small = jpeg;
    small[13] = 0x01;  // height 0x0130 = 304
    small[14] = 0x30;
    header = Texture2D::ReadImageHeader(small.data(), small.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 10);
    EXPECT_EQ(header->height, 304);
    // Found by fuzzing: a chunk that claims more bytes than the file holds kept the decoder waiting for ever.
    auto longChunk = PngDeclaring(2, 2);
    // Byte 33 is the top length byte of the chunk after IHDR, so the chunk now claims more than
    // two thousand million bytes.
    longChunk[33] = 0x7F;
    EXPECT_EQ(Texture2D::LoadImage(longChunk), nullptr);
    EXPECT_TRUE(capture->ContainsSubstring("PNG chunk runs past the end of the file"));
    auto cut = PngDeclaring(2, 2);
    // An end chunk has no data, so it is exactly 12 bytes: length, type and checksum.
    cut.resize(cut.size() - 12);  // no end chunk
    EXPECT_FALSE(Texture2D::ReadImageHeader(cut.data(), cut.size()));
    // A JPEG that stops before its height, a PNG that stops inside its first chunk length, and a
    // file with neither signature.
    for (const std::vector<uint8_t>& broken : {std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08},
                                               std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0},
                                               std::vector<uint8_t>{'B', 'M', 0, 0}})
        EXPECT_FALSE(Texture2D::ReadImageHeader(broken.data(), broken.size()));
}

TEST_F(TextureTest, TextMetricsOnDejaVu) {
    auto font = Font::Load("DejaVuSans");
    ASSERT_NE(font, nullptr);
    // DejaVu Sans at 100 px: advances follow the font's design widths.
    float m = font->GetAdvance(U'M', 100), i = font->GetAdvance(U'i', 100), space = font->GetAdvance(U' ', 100);
    EXPECT_NEAR(m, 86, 2);
    EXPECT_NEAR(i, 28, 2);
    EXPECT_NEAR(space, 32, 2);
    EXPECT_TRUE(font->HasCharacter(U'A'));
    EXPECT_TRUE(font->HasCharacter(U'\u00E9'));   // é
    EXPECT_FALSE(font->HasCharacter(U'\u4E2D'));  // CJK: not in DejaVu Sans

    auto* canvas = MakeCanvas();
    auto* text = MakeGraphic<Text>(canvas->transform(), "t", {0, 0}, {300, 100});
    text->fontSize = 100;
    text->text = "Mi i";
    auto adv = text->GetCharacterAdvances();
    ASSERT_EQ(adv.size(), 4u);
    EXPECT_FLOAT_EQ(adv[0], m);
    // The width is the plain sum of the advances, about 86 + 28 + 32 + 28 = 174, which fits the
    // 300 wide box.
    EXPECT_FLOAT_EQ(text->preferredWidth(), m + i + space + i);
    EXPECT_GT(font->GetAdvance(U'M', 100, FontStyle::Bold), m);
}

TEST_F(TextureTest, TextWrapsAndBestFitShrinks) {
    auto* canvas = MakeCanvas();
    auto* text = MakeGraphic<Text>(canvas->transform(), "t", {0, 0}, {120, 200});
    text->fontSize = 20;
    text->text = "one two three four";
    auto lines = text->LayoutLines();
    ASSERT_GE(lines.size(), 2u);
    for (auto& l : lines) EXPECT_NE(l.front(), U' ');  // spaces at breaks vanish

    // With overflow allowed the 120 wide box no longer breaks the text, so the same words form one
    // line.
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(text->LayoutLines().size(), 1u);

    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 5;
    text->resizeTextMaxSize = 80;
    // The box is 30 tall, so the fitted size must stay under 30 although the maximum allows 80.
    static_cast<RectTransform*>(text->transform())->SetSizeDelta({400, 30});
    int fitted = text->ComputeFittedFontSize();
    EXPECT_GT(fitted, 5);
    EXPECT_LT(fitted, 30);
    EXPECT_EQ(text->LayoutLines().size(), 1u);
}

}  // namespace
