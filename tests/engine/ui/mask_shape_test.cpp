// A Mask shows its children only where its own picture shows: not in the
// transparent corners of a round button, nor beside a picture that keeps its
// aspect inside a wider rect, however the mask is turned.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Mask.h"
#include "support/RenderFixtures.h"

using namespace Engine;

namespace {

// Opaque white on the left half, clear on the right (row 0 at the bottom).
std::shared_ptr<Sprite> LeftHalfSprite(int size) {
    auto t = std::make_shared<Texture2D>(size, size);
    std::vector<Color32> px(static_cast<size_t>(size) * size, Color32{0, 0, 0, 0});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size / 2; ++x) px[static_cast<size_t>(y) * size + x] = {255, 255, 255, 255};
    t->SetPixels32(px);
    t->Apply();
    return Sprite::Create(t);
}

class MaskShapeTest : public RenderTest::Fixture {
protected:
    // A 100x100 (or wider) mask at the screen's centre, its picture hidden, with a red child over all of it.
    void Build(float rotation, Vector2 maskSize, bool preserveAspect) {
        MakeCamera();
        Canvas* canvas = MakeCanvas();
        auto* picture = MakeGraphic(canvas->transform(), "Mask", {0, 0}, maskSize);
        picture->sprite = LeftHalfSprite(64);
        picture->preserveAspect = preserveAspect;
        picture->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
        picture->transform()->SetLocalEulerAngles({0, 0, rotation});
        MakeGraphic(picture->transform(), "Child", {0, 0}, {300, 300}, Color{1, 0, 0, 1});
        Application::Step(1);
    }
    uint8_t RedAt(int x, int y) const { return Graphics::frame().GetPixel(x, y).r; }
};

TEST_F(MaskShapeTest, ChildrenShowOnlyWhereTheMasksPictureIsOpaque) {
    // Screen 320x200, top-left origin: the mask spans x 110..210, y 50..150.
    struct Case {
        const char* name;
        float rotation;
        Vector2 size;
        bool preserveAspect;
        int shownX, shownY, hiddenX, hiddenY;
    };
    const Case cases[] = {
        {"upright", 0, {100, 100}, false, 130, 100, 190, 100},
        // A quarter turn anticlockwise puts the picture's left half at the bottom.
        {"turned", 90, {100, 100}, false, 160, 130, 160, 70},
        // 200 wide, the square picture drawn in its middle 100: its left half shows, nothing beside it.
        {"aspect kept", 0, {200, 100}, true, 130, 100, 80, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Build(c.rotation, c.size, c.preserveAspect);
        EXPECT_GE(RedAt(c.shownX, c.shownY), 240);
        EXPECT_EQ(RedAt(c.hiddenX, c.hiddenY), 0);
        EXPECT_EQ(RedAt(160, 20), 0);  // outside the mask's rect
    }
}

TEST_F(MaskShapeTest, TheMasksOwnPictureIsNotLimitedByItself) {
    MakeCamera();
    Canvas* canvas = MakeCanvas();
    auto* picture = MakeGraphic(canvas->transform(), "Mask", {0, 0}, {100, 100}, Color{0, 0, 1, 1});
    picture->sprite = LeftHalfSprite(64);
    picture->gameObject()->AddComponent<Mask>();
    Application::Step(1);
    EXPECT_GE(Graphics::frame().GetPixel(130, 100).b, 240);
    EXPECT_EQ(Graphics::frame().GetPixel(190, 100).b, 0);
}

}  // namespace
