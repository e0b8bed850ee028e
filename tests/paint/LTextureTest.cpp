/*
 * Checks the colour grid and the alpha mask that are built from textures: what the factories copy,
 * how blocks are read and written, and what is left after a failure, a resize or a clear. Source
 * textures hold a value at each texel that is computed from its position, so an expected result
 * can be worked out from coordinates alone. Tests on bound grids look at both sides, the grid and
 * its texture, together with the pending region and the upload count. Refused calls run under a
 * log capture, and the exact text is compared along with the data that had to stay as it was. A
 * capture sees what is logged after it is made, so its place among the calls matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/util/Log.h"
#include "paint/LMask.h"
#include "paint/LTexture.h"

using Engine::Color32;
using Engine::Texture2D;
using LumoPaint::LMask;
using LumoPaint::LTexture;

namespace {

// Texel (x, y) encodes its own position, so misplaced copies show.
std::shared_ptr<Texture2D> PositionTexture(int w, int h) {
    // Alpha is 10 * x + y, so texel (4, 2) holds 42. The largest texture here is 6 by 5, giving at
    // most 54, which fits a byte; heights of ten or more would make alphas repeat.
    auto tex = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tex->SetPixel32(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, static_cast<uint8_t>(10 * x + y)});
    // Settles the region left pending by the SetPixel32 calls. The bound-grid test later expects a
    // pending region of one texel, which would not hold if the fill were still waiting.
    tex->Apply();
    return tex;
}

// Must stay the same formula as the fill in PositionTexture, since tests compare grid contents
// with this instead of reading the texture back.
Color32 At(int x, int y) { return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, static_cast<uint8_t>(10 * x + y)}; }

}  // namespace

TEST(LTexture, FactoriesCopyPixelsAndBindOnlyWhenAsked) {
    auto tex = PositionTexture(5, 3);
    auto bound = LTexture::Create(tex);
    auto copy = LTexture::CreateArrayOnly(tex.get());
    // Both kinds of grid have to answer alike; the difference between them shows in MyTexture()
    // alone, which is tested after the loop.
    for (auto* l : {bound.get(), copy.get()}) {
        ASSERT_EQ(l->Width(), 5);
        ASSERT_EQ(l->Height(), 3);
        EXPECT_EQ(l->GetPixel(4, 2), At(4, 2));
        EXPECT_EQ(l->GetPixel(1, 0), At(1, 0));
    }
    EXPECT_EQ(bound->MyTexture(), tex);
    EXPECT_EQ(copy->MyTexture(), nullptr);

    // Copying from a bound grid takes its colours but not its binding, so the new grid has no
    // texture.
    auto again = LTexture::CreateArrayOnly(bound.get());
    EXPECT_EQ(again->GetColorsCopy(), bound->GetColorsCopy());
    EXPECT_EQ(again->MyTexture(), nullptr);

    auto blank = LTexture::CreateArrayOnly(3, 2);
    EXPECT_EQ(blank->GetPixels(), std::vector<Color32>(6, Color32{}));
}

TEST(LTexture, RectFactoryTruncatesPositionAndSizeAndConvertsFloatColours) {
    auto tex = PositionTexture(6, 5);
    // Each of the four numbers is cut on its own: x 1.9 to 1, y 2.2 to 2, width 3.7 to 3, height
    // 2.5 to 2. Cutting the right edge instead would give 1.9 + 3.7 = 5.6, so 5 - 1 = 4 columns,
    // and the width check would fail.
    auto block = LTexture::CreateArrayOnly(tex.get(), Engine::Rect{1.9f, 2.2f, 3.7f, 2.5f});
    ASSERT_EQ(block->Width(), 3);
    ASSERT_EQ(block->Height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // The expected colour takes the same path through floats and a truncating cast as the
            // block factory. At() is not used because a product just under a whole number
            // truncates to one less than the stored byte.
            const Engine::Color c = tex->GetPixel(1 + x, 2 + y);
            const Color32 expected{static_cast<uint8_t>(c.r * 255.0f), static_cast<uint8_t>(c.g * 255.0f),
                                   static_cast<uint8_t>(c.b * 255.0f), static_cast<uint8_t>(c.a * 255.0f)};
            EXPECT_EQ(block->GetPixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(LTexture, MissingTextureLogsAndGivesAnEmptyGrid) {
    Engine::ScopedLogCapture log;
    // The casts choose an overload: a bare nullptr would fit both the Texture2D and the LTexture
    // pointer versions. Each of the four calls gives a usable empty object instead of a null
    // pointer, and logs once.
    std::shared_ptr<LTexture> results[] = {LTexture::Create(nullptr), LTexture::CreateArrayOnly(static_cast<Texture2D*>(nullptr)),
                                           LTexture::CreateArrayOnly(static_cast<Texture2D*>(nullptr), Engine::Rect{0, 0, 2, 2}),
                                           LTexture::CreateArrayOnly(static_cast<LTexture*>(nullptr))};
    for (auto& r : results) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Width(), 0);
        EXPECT_EQ(r->Height(), 0);
        EXPECT_FALSE(r->HasGrid());
    }
    EXPECT_EQ(log->Texts(), std::vector<std::string>(4, "texture is null!"));
}

TEST(LTexture, BlockReadsInBlockOrderUpToTheEdges) {
    // The temporary texture dies at the end of this statement, so the reads below depend on the
    // grid having its own copy of the texels.
    auto l = LTexture::CreateArrayOnly(PositionTexture(6, 4).get());
    Engine::ScopedLogCapture log;
    // Ends exactly on the right and top edges.
    std::vector<Color32> out(6, Color32{1, 1, 1, 1});
    // 3 + 3 = 6 and 2 + 2 = 4 equal the width and height, which the bounds still allow. Output is
    // packed by the block's width: row 2 fills elements 0 to 2, row 3 fills 3 to 5.
    ASSERT_TRUE(l->GetPixels(3, 2, 3, 2, out));
    EXPECT_EQ(out, (std::vector<Color32>{At(3, 2), At(4, 2), At(5, 2), At(3, 3), At(4, 3), At(5, 3)}));
    // A zero-sized block copies nothing and succeeds.
    std::vector<Color32> untouched(2, Color32{9, 9, 9, 9});
    // x = 6 is one past the last column, yet 6 + 0 = 6 passes the bound, and a block of no texels
    // needs no room in the output.
    EXPECT_TRUE(l->GetPixels(6, 1, 0, 3, untouched));
    EXPECT_TRUE(l->GetPixels(2, 1, 3, 0, untouched));
    EXPECT_EQ(untouched, std::vector<Color32>(2, Color32{9, 9, 9, 9}));
    EXPECT_TRUE(log->Texts().empty());
    EXPECT_EQ(l->GetPixels().size(), 24u);
}

TEST(LTexture, BlockTestsLogInOrderAndLeaveTheArray) {
    auto l = LTexture::CreateArrayOnly(PositionTexture(6, 4).get());
    struct Case {
        int x, y, w, h;
        size_t length;
        const char* message;
    };
    // Each row expects a single message, so rows with two faults fix the order of the tests:
    // length before bounds, and x before y. Width and height of -2 multiply to 4, which satisfies
    // the length test, so the sign needs a test of its own.
    const Case cases[] = {
        {0, 0, 2, 2, 3, "GetPixels: arrayToFill is too small! arrayToFill.Length [3] and [4] is requied"},
        // Too short and out of bounds: the length is reported first.
        {5, 3, 2, 2, 3, "GetPixels: arrayToFill is too small! arrayToFill.Length [3] and [4] is requied"},
        {4, 0, 3, 1, 3, "GetPixels: x + width [7] out of bounds! TotalWidth [6]"},
        {4, 3, 3, 2, 6, "GetPixels: x + width [7] out of bounds! TotalWidth [6]"},
        {0, 2, 1, 3, 3, "GetPixels: y + height [5] out of bounds! TotalHeight [4]"},
        {-1, 0, 2, 2, 4, "GetPixels: x [-1], y [0], width [2] and height [2] must not be negative!"},
        {0, 0, -2, -2, 4, "GetPixels: x [0], y [0], width [-2] and height [-2] must not be negative!"},
    };
    for (const auto& c : cases) {
        Engine::ScopedLogCapture log;
        // The 9s are a marker: a refused read must not leave part of a block in the caller's
        // array.
        std::vector<Color32> out(c.length, Color32{9, 9, 9, 9});
        EXPECT_FALSE(l->GetPixels(c.x, c.y, c.w, c.h, out));
        EXPECT_EQ(out, std::vector<Color32>(c.length, Color32{9, 9, 9, 9}));
        EXPECT_EQ(log->Texts(), std::vector<std::string>{c.message});
    }
}

TEST(LTexture, SetPixelsWritesGridAndStagesTheBoundTexture) {
    auto tex = std::make_shared<Texture2D>(4, 4);
    tex->Apply();
    auto l = LTexture::Create(tex);
    // Upload counts are compared with this starting value, because the Apply above may already
    // have counted.
    const uint64_t uploads = tex->UploadCount();
    // Elements run along x first, so with the corner at (2, 2) element 1 lands on (3, 2), element
    // 2 on (2, 3) and element 3 on (3, 3).
    const std::vector<Color32> block{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    ASSERT_TRUE(l->SetPixels(2, 2, 2, 2, block));
    EXPECT_EQ(l->GetPixel(3, 2), (Color32{5, 6, 7, 8}));
    EXPECT_EQ(l->GetPixel(2, 3), (Color32{9, 10, 11, 12}));
    EXPECT_EQ(tex->GetPixel32(3, 3), (Color32{13, 14, 15, 16}));
    EXPECT_EQ(tex->UploadCount(), uploads);  // staged only
    EXPECT_EQ(tex->PendingDirty(), (Engine::RectInt{2, 2, 2, 2}));

    l->SetPixel(0, 1, {42, 0, 0, 255});
    EXPECT_EQ(tex->GetPixel32(0, 1), (Color32{42, 0, 0, 255}));
    // One Apply sends the block and the single texel together, so the count rises by one and not
    // by two.
    l->Apply();
    EXPECT_EQ(tex->UploadCount(), uploads + 1);
}

TEST(LTexture, ABoundTexturesPixelsAreTheGridUntilItIsResized) {
    auto tex = PositionTexture(4, 3);
    auto l = LTexture::Create(tex);
    EXPECT_EQ(l->Data(), tex->GetPixels32().data());  // one copy of the texels
    EXPECT_EQ(l->MirrorOfGrid(), nullptr);             // so nothing to mirror
    // Row 1 of a grid four wide starts at 4, so this is element 6, texel (2, 1). The write reaches
    // the texture's texels directly because the storage is shared.
    l->MutableData()[1 * 4 + 2] = {9, 9, 9, 9};
    // A raw write tells the texture nothing about what changed. RowWritten reports the span, here
    // one texel from (2, 1), and that becomes the pending region.
    l->RowWritten(2, 1, 1);
    EXPECT_EQ(tex->GetPixel32(2, 1), (Color32{9, 9, 9, 9}));
    EXPECT_EQ(tex->PendingDirty(), (Engine::RectInt{2, 1, 1, 1}));
    ASSERT_TRUE(l->SetPixels(0, 2, 1, 1, {{5, 5, 5, 5}}));
    EXPECT_EQ(l->GetPixel(0, 2), (Color32{5, 5, 5, 5}));

    // Another format keeps a grid of its own, as before.
    auto rgb = std::make_shared<Texture2D>(2, 2, Engine::TextureFormat::RGB24);
    EXPECT_NE(LTexture::Create(rgb)->Data(), rgb->GetPixels32().data());

    // Resized under the grid: every way in finds no grid, nothing reads the
    // texture's old extent, and it is said once.
    Engine::ScopedLogCapture log;
    tex->Reinitialize(2, 2);
    // (3, 2) lies inside the old 4x3 extent but outside the new 2x2 one. An index from the old
    // width, 2 * 4 + 3 = 11, would run past the four texels now there.
    EXPECT_EQ(l->GetPixel(3, 2), Color32{});
    EXPECT_FALSE(l->HasGrid());
    l->SetPixel(3, 2, {1, 1, 1, 1});
    l->RowWritten(0, 2, 4);
    // Four calls have met the missing grid by now, and the log holds one line. The check stands
    // before the block write below, so that call's logging does not enter it.
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"LTexture: its texture was resized from 4x3; the grid is gone"});
    EXPECT_FALSE(l->SetPixels(0, 0, 1, 1, {{1, 1, 1, 1}}));
    EXPECT_TRUE(l->GetPixels().empty());
    EXPECT_EQ(tex->GetPixel32(1, 1), Color32{});
}

TEST(LTexture, SetPixelsFailuresChangeNothing) {
    auto tex = std::make_shared<Texture2D>(4, 4);
    auto l = LTexture::Create(tex);
    // A copy is needed here: a reference to the live pixels would follow a wrong write and the
    // comparison at the end would still pass.
    const auto before = l->GetColorsCopy();
    struct Case {
        int x, y, w, h;
        size_t length;
        const char* message;
    };
    const Case cases[] = {
        {3, 0, 2, 1, 2, "SetPixels: x + width [5] out of bounds! TotalWidth [4]"},
        {0, 3, 1, 2, 2, "SetPixels: y + height [5] out of bounds! TotalHeight [4]"},
        {0, -1, 1, 1, 1, "SetPixels: x [0], y [-1], width [1] and height [1] must not be negative!"},
        {0, 0, 2, 2, 3, "SetPixels: colors is too small! colors.Length [3] and [4] is requied"},
    };
    for (const auto& c : cases) {
        Engine::ScopedLogCapture log;
        EXPECT_FALSE(l->SetPixels(c.x, c.y, c.w, c.h, std::vector<Color32>(c.length, Color32{1, 1, 1, 1})));
        EXPECT_EQ(log->Texts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(l->GetColorsCopy(), before);
    EXPECT_TRUE(tex->PendingDirty().Empty());
}

TEST(LTexture, ApplyOnArrayOnlyOnlyLogs) {
    auto l = LTexture::CreateArrayOnly(2, 2);
    Engine::ScopedLogCapture log;
    l->Apply();
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"MyTexture is null! Maybe LTexture in arrayOnly mode!"});
}

TEST(LTexture, ClearDestroysTheTextureAndAnswersAsEmpty) {
    std::weak_ptr<Texture2D> watch;
    std::shared_ptr<LTexture> l;
    {
        auto tex = PositionTexture(4, 3);
        watch = tex;
        // Moving the pointer in leaves the grid as sole owner, so the weak pointer can show
        // exactly when the texture goes away.
        l = LTexture::Create(std::move(tex));
    }
    ASSERT_FALSE(watch.expired());
    l->Clear();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(l->MyTexture(), nullptr);
    // Width() and Height() keep the old size after Clear, while a block read measures against 0,
    // as the message below shows. Use HasGrid() to learn whether there are texels.
    EXPECT_EQ(l->Width(), 4);
    EXPECT_EQ(l->Height(), 3);
    EXPECT_FALSE(l->HasGrid());

    Engine::ScopedLogCapture log;
    // Four elements satisfy the length test for a 2x2 block, so the read gets as far as the bounds
    // test and fails there with 0 + 2 > 0.
    std::vector<Color32> out(4);
    EXPECT_FALSE(l->GetPixels(0, 0, 2, 2, out));
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"GetPixels: x + width [2] out of bounds! TotalWidth [0]"});
    EXPECT_EQ(l->GetPixel(1, 1), Color32{});
    l->SetPixel(1, 1, {1, 1, 1, 1});
    EXPECT_TRUE(l->GetPixels().empty());
}

TEST(LMask, TakesAlphaFromTheTextureAndFromABlock) {
    auto tex = PositionTexture(6, 4);
    auto mask = LMask::Create(tex.get());
    ASSERT_EQ(mask->Width(), 6);
    ASSERT_EQ(mask->Height(), 4);
    EXPECT_EQ(mask->GetAlpha(5, 3), At(5, 3).a);
    // The expected alphas are 42, 52, 43 and 53: along the row first, then up, as with colours.
    EXPECT_EQ(mask->GetAlphas(4, 2, 2, 2), (std::vector<uint8_t>{At(4, 2).a, At(5, 2).a, At(4, 3).a, At(5, 3).a}));

    // Cuts to x 2, y 1, width 2, height 3, so block texel (1, 2) is texture texel (3, 3).
    auto block = LMask::Create(tex.get(), Engine::Rect{2.5f, 1.0f, 2.9f, 3.0f});
    ASSERT_EQ(block->Width(), 2);
    ASSERT_EQ(block->Height(), 3);
    EXPECT_EQ(block->GetAlpha(1, 2), static_cast<uint8_t>(tex->GetPixel(3, 3).a * 255.0f));
}

TEST(LMask, LogsLikeTheColourGridAndClears) {
    Engine::ScopedLogCapture log;
    auto none = LMask::Create(nullptr);
    EXPECT_FALSE(none->HasGrid());
    auto mask = LMask::Create(PositionTexture(3, 3).get());
    // Three elements are too few for the 2x2 block but enough for the three later ones, so those
    // reach the bounds and sign tests.
    std::vector<uint8_t> out(3, 9);
    EXPECT_FALSE(mask->GetAlphas(0, 0, 2, 2, out));
    EXPECT_FALSE(mask->GetAlphas(2, 0, 2, 1, out));
    EXPECT_FALSE(mask->GetAlphas(0, 1, 1, 3, out));
    EXPECT_FALSE(mask->GetAlphas(0, -3, 1, 1, out));
    EXPECT_EQ(out, std::vector<uint8_t>(3, 9));
    EXPECT_EQ(log->Texts(), (std::vector<std::string>{
                                "texture is null!",
                                "GetAlphas: arrayToFill is too small! arrayToFill.Length [3] and [4] is requied",
                                "GetAlphas: x + width [4] out of bounds! TotalWidth [3]",
                                "GetAlphas: y + height [4] out of bounds! TotalHeight [3]",
                                "GetAlphas: x [0], y [-3], width [1] and height [1] must not be negative!",
                            }));
    mask->Clear();
    EXPECT_FALSE(mask->HasGrid());
    EXPECT_EQ(mask->GetAlpha(0, 0), 0);
    EXPECT_FALSE(mask->GetAlphas(0, 0, 1, 1, out));
}
