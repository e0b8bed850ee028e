// Paint-revealed pieces: set-up from the piece's sprite, the reveal
// material's mask, the silent loop sound and the scene-data operations.
#include <gtest/gtest.h>

#include "PaintableFixtures.h"
#include "paint/PaintablePiece.h"
#include "paint/PaintablePieceToSlider.h"

using namespace PaintableTest;
using Engine::GameObject;

namespace {

// Builds a canvas object and a separate piece object that is revealed through it. Nothing is set
// up until the first Application::Step, so tests can look at the state before and after the
// piece's start.
class PaintablePieceTest : public Fixture {
protected:
    struct Piece {
        PaintableTexture* canvas;
        Engine::SpriteRenderer* canvasRenderer;
        Engine::SpriteRenderer* sprite;
        Paint::PaintablePiece* piece;
    };
    // T selects the piece class under test. The texture size given here is the sprite's size in
    // texels, from which the canvas later takes its own.
    template <class T>
    Piece MakePiece(int textureW, int textureH, std::shared_ptr<Engine::Texture2D> brush) {
        auto* canvasGo = GameObject::Create("Canvas");
        auto* canvasRenderer = canvasGo->AddComponent<Engine::SpriteRenderer>();
        auto* canvas = canvasGo->AddComponent<PaintableTexture>(PaintableTexture::EnvironmentType::Sprite);
        auto* pieceGo = GameObject::Create("Piece");
        pieceGo->transform()->SetLocalScale({0.3f, 2.0f, 1.0f});  // displayed size does not matter
        auto* sprite = pieceGo->AddComponent<Engine::SpriteRenderer>();
        sprite->sprite = Engine::Sprite::Create(Solid(textureW, textureH, {200, 50, 50, 255}),
                                                Engine::Rect{0, 0, float(textureW), float(textureH)}, {0.5f, 0.5f}, 50);
        // Kept in the fixture so that a test can compare it with the material the piece ends up
        // using. A second call replaces it.
        material = Engine::Material::Create(Engine::MaterialType::Reveal);
        auto* piece = pieceGo->AddComponent<T>(canvas, sprite, std::move(brush), material);
        return {canvas, canvasRenderer, sprite, piece};
    }
    std::shared_ptr<Engine::Material> material;
};

TEST_F(PaintablePieceTest, CanvasAndBrushTakeTheirSizesFromTheSprite) {
    auto p = MakePiece<Paint::PaintablePieceToSlider>(512, 256, Solid(80, 80));
    EXPECT_FALSE(p.piece->IsReady());
    Engine::Application::Step(1);
    ASSERT_TRUE(p.piece->IsReady());
    EXPECT_TRUE(log->Contains("512   256"));
    EXPECT_EQ(p.canvas->Width(), 512);
    EXPECT_EQ(p.canvas->Height(), 256);
    EXPECT_EQ(p.canvas->GetMode(), PaintableTexture::Mode::PaintColor);
    EXPECT_EQ(p.canvas->ColorToPaintFrom(), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(p.canvas->BrushSize(), (Engine::Vector2Int{60, 60}));
    // The canvas starts in the clear colour and is the canvas object's own sprite.
    auto canvasTexture = p.canvas->GetTexture();
    ASSERT_NE(canvasTexture, nullptr);
    // White with zero alpha: nothing is revealed yet, though the RGB is already that of the paint
    // colour.
    EXPECT_EQ(canvasTexture->GetPixel32(100, 100), (Color32{255, 255, 255, 0}));
    ASSERT_NE(p.canvasRenderer->sprite, nullptr);
    EXPECT_EQ(p.canvasRenderer->sprite->texture(), canvasTexture);
    // The piece draws with its own copy of the reveal material, masked by the canvas.
    ASSERT_NE(p.sprite->sharedMaterial, nullptr);
    EXPECT_NE(p.sprite->sharedMaterial, material);
    EXPECT_EQ(p.sprite->sharedMaterial, p.piece->GetMaterial());
    EXPECT_EQ(p.sprite->sharedMaterial->type(), Engine::MaterialType::Reveal);
    EXPECT_EQ(p.sprite->sharedMaterial->GetTexture("_MaskTex"), canvasTexture);
    // The shared original must stay without a mask, or pieces made from the same material would
    // show each other's canvas.
    EXPECT_EQ(material->GetTexture("_MaskTex"), nullptr);
}

// The counterpart to the slider piece above: both set up the same canvas, but only the slider
// variant logs the size.
TEST_F(PaintablePieceTest, PlainPieceDoesNotLogItsSize) {
    auto p = MakePiece<Paint::PaintablePiece>(512, 256, Solid(80, 80));
    Engine::Application::Step(1);
    EXPECT_TRUE(p.piece->IsReady());
    EXPECT_FALSE(log->Contains("512   256"));
    EXPECT_EQ(p.canvas->Width(), 512);
}

TEST_F(PaintablePieceTest, StrokesRevealSilentlyAndEraseHidesAgain) {
    auto p = MakePiece<Paint::PaintablePiece>(200, 100, Solid(8, 8));
    int begins = 0;
    // Assigned before the step, so the count below also shows that the piece's start leaves this
    // callback in place.
    p.canvas->PlayBeginPaintSoundAction = [&] { ++begins; };
    Engine::Application::Step(1);
    // Centre of the canvas in world units: its object sits at the origin.
    p.canvas->APIPaintingStart();
    p.canvas->APIPaintingPaint({0, 0});
    EXPECT_TRUE(p.canvas->IsPlayingLoopSound());  // bound to the piece's silent loop
    EXPECT_EQ(begins, 1);
    // The same grid is read again after the erase stroke without fetching it anew, so it has to be
    // the live pixel data and not a snapshot.
    auto canvas = p.canvas->GetLTexture();
    EXPECT_EQ(canvas->GetPixel(100, 50).a, 255);
    EXPECT_EQ(canvas->GetPixel(10, 10).a, 0);
    p.canvas->APIPaintingStop();

    p.piece->Erase();
    EXPECT_EQ(p.canvas->GetMode(), PaintableTexture::Mode::Erase);
    p.canvas->APIPaintingStart();
    p.canvas->APIPaintingPaint({0, 0});
    // Erasing returns the texel to the exact starting colour, RGB included, not just to zero
    // alpha.
    EXPECT_EQ(canvas->GetPixel(100, 50), (Color32{255, 255, 255, 0}));
    p.canvas->APIPaintingStop();

    // Components are clamped to 0..1 and then truncated: 2.0 gives 255, 0.5 gives 127.5 and so
    // 127, -1.0 gives 0. The call also leaves Erase mode.
    p.piece->SetColor({2.0f, 0.5f, -1.0f, 1.0f});
    EXPECT_EQ(p.canvas->GetMode(), PaintableTexture::Mode::PaintColor);
    EXPECT_EQ(p.canvas->ColorToPaintFrom(), (Color32{255, 127, 0, 255}));

    // The temporary handle is gone after this statement, so the pixel read below has to come from
    // what the canvas itself keeps.
    p.piece->SetTexture(Solid(200, 100, {1, 2, 3, 255}).get());
    EXPECT_EQ(p.canvas->GetMode(), PaintableTexture::Mode::PaintTexture);
    ASSERT_NE(p.canvas->GetPaintFromTexture(), nullptr);
    EXPECT_EQ(p.canvas->GetPaintFromTexture()->GetPixel(0, 0), (Color32{1, 2, 3, 255}));
}

// Without a step the piece has not handed its brush to the canvas. The paint call must then report
// the missing brush and leave the canvas as it is.
TEST_F(PaintablePieceTest, BeforeItsStartTheCanvasIsNotReady) {
    auto p = MakePiece<Paint::PaintablePiece>(64, 64, Solid(8, 8));
    p.canvas->APIPaintingStart();
    p.canvas->APIPaintingPaint({0, 0});
    EXPECT_TRUE(log->Contains("Please use SetBrush first."));
    EXPECT_FALSE(p.canvas->DidLastPaintAffectedPixels());
}

}  // namespace
