#include <gtest/gtest.h>

#include "engine/util/Log.h"
#include "paint/TextureUtils.h"

using Engine::Color32;
using Engine::Texture2D;
using LumoPaint::LTexture;
using LumoPaint::TextureUtils;

namespace {
Color32 Numbered(int i) { return {static_cast<uint8_t>(10 + i), static_cast<uint8_t>(100 + i), 0, 255}; }
}  // namespace

TEST(TextureUtils, ScaleToTheSameSizeSamplesAtIOverW) {
    // A horizontal ramp: each column's sample shows where it was taken.
    auto src = std::make_shared<Texture2D>(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) src->SetPixel32(x, y, {static_cast<uint8_t>(x * 80), static_cast<uint8_t>(y * 200), 0, 255});
    const uint64_t uploads = src->UploadCount();
    auto scaled = TextureUtils::ScaleTexture(src.get(), 4, 2, false);
    ASSERT_NE(scaled, nullptr);
    ASSERT_EQ(scaled->width(), 4);
    ASSERT_EQ(scaled->height(), 2);
    EXPECT_EQ(scaled->format(), src->format());
    EXPECT_EQ(scaled->UploadCount(), 0u);
    EXPECT_EQ(src->UploadCount(), uploads);
    for (int i = 0; i < 8; ++i) {
        const int x = i % 4, y = i / 4;
        const float u = (1.0f / 4) * static_cast<float>(x), v = (1.0f / 2) * static_cast<float>(y);
        EXPECT_EQ(scaled->GetPixel32(x, y), src->GetPixelBilinear(u, v).ToColor32()) << i;
    }
    // The last column samples at 3/4, short of the right edge: not the last texel's own value.
    EXPECT_NE(scaled->GetPixel32(3, 0), src->GetPixel32(3, 0));
    EXPECT_EQ(scaled->GetPixel32(0, 0), src->GetPixel32(0, 0));
}

TEST(TextureUtils, ScaleHonoursFormatUploadAndRefusesBadSizes) {
    auto src = std::make_shared<Texture2D>(8, 8);
    auto scaled = TextureUtils::ScaleTexture(src.get(), 3, 5, true, Engine::TextureFormat::RGB24);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->format(), Engine::TextureFormat::RGB24);
    EXPECT_EQ(scaled->UploadCount(), 1u);
    Engine::ScopedLogCapture log;
    EXPECT_EQ(TextureUtils::ScaleTexture(src.get(), 0, 5, false), nullptr);
    EXPECT_EQ(TextureUtils::ScaleTexture(nullptr, 2, 2, false), nullptr);
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{"ScaleTexture: target size [0, 5] must be positive!",
                                                      "texture is null!"}));
}

TEST(TextureUtils, ScaleSelfResizesInPlace) {
    auto tex = std::make_shared<Texture2D>(4, 4);
    for (int i = 0; i < 16; ++i) tex->SetPixel32(i % 4, i / 4, Numbered(i));
    auto expected = TextureUtils::ScaleTexture(tex.get(), 2, 3, false);
    const uint64_t uploads = tex->UploadCount();
    TextureUtils::ScaleTextureSelf(tex.get(), 2, 3, true);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->height(), 3);
    EXPECT_EQ(tex->GetPixels32(), expected->GetPixels32());
    EXPECT_EQ(tex->UploadCount(), uploads + 1);
}

TEST(TextureUtils, RotatingA4x2GridBy90Degrees) {
    // Source texel i at column i % 4, row i / 4. With hw = 2, hh = 1, sin ~ 1 and
    // cos ~ -4e-8: r = trunc(c*dy - dx + 1), q = trunc(dy + c*dx + 2).
    auto l = LTexture::CreateArrayOnly(4, 2);
    for (int i = 0; i < 8; ++i) l->SetPixel(i % 4, i / 4, Numbered(i));
    auto tex = std::make_shared<Texture2D>(4, 2);
    for (int i = 0; i < 8; ++i) tex->SetPixel32(i % 4, i / 4, Numbered(i));
    tex->Apply();

    TextureUtils::RotateLTexture(l.get(), 90);
    const Color32 none{};
    // Only columns 2 and 3 find a source row inside the grid. Column 3 gets
    // q = trunc(dy + 2 - 4e-8), one column short of the exact turn.
    const std::vector<Color32> expected{none, none, Numbered(5), Numbered(0),
                                        none, none, Numbered(6), Numbered(1)};
    EXPECT_EQ(l->GetPixels(), expected);

    auto rotated = TextureUtils::RotateTexture(tex.get(), 90, true);
    ASSERT_NE(rotated, nullptr);
    EXPECT_EQ(rotated->GetPixels32(), expected);
    EXPECT_EQ(rotated->UploadCount(), 1u);
}

TEST(TextureUtils, RotationByZeroIsTheIdentityAndReachesTheBoundTexture) {
    auto tex = std::make_shared<Texture2D>(5, 3);
    for (int i = 0; i < 15; ++i) tex->SetPixel32(i % 5, i / 5, Numbered(i));
    tex->Apply();
    auto l = LTexture::Create(tex);
    const auto before = l->GetPixels();
    TextureUtils::RotateLTexture(l.get(), 0);
    EXPECT_EQ(l->GetPixels(), before);

    TextureUtils::RotateLTexture(l.get(), 180);
    // 180 degrees about (2, 1): (x, y) takes (4 - x, 2 - y), truncated from slightly off values.
    EXPECT_EQ(tex->GetPixels32(), l->GetPixels());
    EXPECT_EQ(tex->PendingDirty(), (Engine::RectInt{0, 0, 5, 3}));
    EXPECT_EQ(tex->UploadCount(), 1u);
}
