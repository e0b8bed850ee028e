// A finger stroke across a paint-revealed piece, rendered headless to PNG:
// the piece shows where the brush went and nowhere else.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "paint/PaintablePiece.h"
#include "paint/PaintableTexture.h"
#include "support/RenderFixtures.h"

using namespace Engine;

namespace {

class PaintRevealTest : public RenderTest::Fixture {
protected:
    static Color32 At(const Texture2D& png, int x, int y) { return png.GetPixel32(x, png.height() - 1 - y); }
    static bool Near(Color32 a, Color32 b, int tol = 8) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }
    // White disc of the given diameter on transparent texels.
    static std::shared_ptr<Texture2D> Disc(int size) {
        auto t = std::make_shared<Texture2D>(size, size);
        const float r = size / 2.0f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float dx = x + 0.5f - r, dy = y + 0.5f - r;
                t->SetPixel32(x, y, dx * dx + dy * dy <= r * r ? Color32{255, 255, 255, 255} : Color32{});
            }
        t->Apply();
        return t;
    }
};

TEST_F(PaintRevealTest, StrokeRevealsThePieceUnderTheBrushOnly) {
    // 320 x 200 screen, orthographic size 5: 20 pixels per world unit.
    MakeCamera();
    auto* canvasGo = GameObject::Create("PieceCanvas");
    auto* canvasRenderer = canvasGo->AddComponent<SpriteRenderer>();
    canvasRenderer->SetEnabled(false);  // the canvas is only the piece's mask
    auto* canvas = canvasGo->AddComponent<LumoPaint::PaintableTexture>(LumoPaint::PaintableTexture::EnvironmentType::Sprite);

    // A 400 x 200 piece at 100 pixels per unit: 80 x 40 screen pixels around (160, 100).
    auto* pieceGo = GameObject::Create("Piece");
    auto* pieceRenderer = pieceGo->AddComponent<SpriteRenderer>();
    pieceRenderer->sprite = Sprite::Create(RenderTest::SolidTexture(400, 200, {220, 40, 40, 255}));
    auto* piece = pieceGo->AddComponent<Paint::PaintablePiece>(canvas, pieceRenderer, Disc(64),
                                                               Material::Create(MaterialType::Reveal));
    Application::Step(1);
    ASSERT_TRUE(piece->IsReady());

    // Drag from screen (125, 100) to (160, 100): the 48-texel brush is 9.6 px wide on screen.
    TestInput::Press({125, 100});
    Application::Step(1);
    for (int x = 130; x <= 160; x += 5) {
        TestInput::Move({float(x), 100});
        Application::Step(1);
    }
    TestInput::Release({160, 100});
    Application::Step(1);
    EXPECT_FALSE(canvas->IsReadyToPaint());

    auto dir = std::filesystem::temp_directory_path() / ("paint_reveal_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string file = (dir / "reveal.png").string();
    ASSERT_TRUE(Graphics::SaveScreenshot(file));
    auto png = Texture2D::LoadImageFile(file);
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(png->width(), 320);
    ASSERT_EQ(png->height(), 200);
    const Color32 red{220, 40, 40, 255}, black{0, 0, 0, 255};

    // Along the stroke (screen y 100 is PNG row 99 from the top).
    for (int x : {126, 135, 145, 155, 159}) EXPECT_TRUE(Near(At(*png, x, 99), red)) << "x " << x;
    // Just inside the brush's reach above and below the line.
    EXPECT_TRUE(Near(At(*png, 140, 99 - 3), red));
    EXPECT_TRUE(Near(At(*png, 140, 99 + 3), red));
    // The rest of the piece stays hidden: beyond the stroke's end, above and below it.
    for (auto [x, y] : {std::pair{175, 99}, {195, 99}, {140, 85}, {140, 115}, {122, 82}})
        EXPECT_TRUE(Near(At(*png, x, y), black)) << "x " << x << " y " << y;
    // Outside the piece nothing was ever drawn.
    EXPECT_TRUE(Near(At(*png, 100, 99), black));
    EXPECT_TRUE(Near(At(*png, 5, 5), black));

    // Count of revealed pixels matches a band about 45 x 10 px.
    int revealed = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (Near(At(*png, x, y), red, 40)) ++revealed;
    EXPECT_GT(revealed, 300);
    EXPECT_LT(revealed, 600);
    std::filesystem::remove_all(dir);
}

}  // namespace
