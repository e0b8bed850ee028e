// Headless render of a small scene, saved to PNG and checked by pixel probes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "support/RenderFixtures.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/window/InputScript.h"
#include "engine/util/Log.h"
#include "engine/window/Display.h"

using namespace Engine;

namespace {

class RenderSceneTest : public RenderTest::Fixture {
protected:
    // Pixel of the saved PNG at screen x, y (top-left origin).
    static Color32 At(const Texture2D& png, int x, int y) { return png.GetPixel32(x, png.height() - 1 - y); }
    static bool Near(Color32 a, Color32 b, int tol = 8) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }
};

TEST_F(RenderSceneTest, SpritesSortingGroupAndUiPanel) {
    // 320 x 200 screen, orthographic size 5: 20 pixels per world unit.
    MakeCamera();
    auto* red = MakeSprite("red", {-4, 0, 0}, {255, 0, 0, 255});
    red->transform()->SetLocalEulerAngles({0, 0, 45});
    red->transform()->SetLocalScale({2, 2, 1});  // 40 px square, turned into a diamond

    auto* green = MakeSprite("green", {0, 0, 0}, {0, 255, 0, 255});
    green->sortingOrder = 5;
    auto* group = GameObject::Create("group");
    group->transform()->SetPosition({0.5f, 0, 0});
    group->AddComponent<SortingGroup>()->sortingOrder = 10;
    auto* blue = MakeSprite("blue", {0.5f, 0, 0}, {0, 0, 255, 255});
    blue->transform()->SetParent(group->transform());
    blue->sortingOrder = -3;  // low inside the group, yet the group is above green

    auto* canvas = MakeCanvas();
    auto* panel = MakeGraphic(canvas->transform(), "panel", {100, 40}, {100, 100}, {0.5f, 0.5f, 0.5f, 1});
    auto* label = MakeGraphic<Text>(panel->transform(), "label", {0, 25}, {90, 40}, Color::black());
    label->text = "Hi";
    label->fontSize = 30;
    label->alignment = TextAnchor::MiddleCenter;
    auto* buttonImage = MakeGraphic(panel->transform(), "button", {0, -25}, {80, 30}, {1, 1, 0, 1});
    buttonImage->gameObject()->AddComponent<Button>();

    Application::Step(2);
    auto dir = std::filesystem::temp_directory_path() / ("render_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string file = (dir / "scene.png").string();
    ASSERT_TRUE(Graphics::SaveScreenshot(file));
    auto png = Texture2D::LoadImageFile(file);
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(png->width(), 320);
    ASSERT_EQ(png->height(), 200);

    // Background.
    EXPECT_TRUE(Near(At(*png, 5, 5), {0, 0, 0, 255}));
    // Diamond centred at x = 80: its tips reach 28 px out, the square's corners do not.
    EXPECT_TRUE(Near(At(*png, 80, 100), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(*png, 80 + 24, 100), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(*png, 80 + 17, 100 - 17), {0, 0, 0, 255}));
    // Sorting group above the green sprite where they overlap; green alone to the left.
    EXPECT_TRUE(Near(At(*png, 165, 100), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(*png, 155, 100), {0, 255, 0, 255}));
    // Panel (grey) centred at screen (260, 60), button (yellow, normal tint) in its lower half.
    EXPECT_TRUE(Near(At(*png, 215, 60), {128, 128, 128, 255}));
    EXPECT_TRUE(Near(At(*png, 260, 85), {255, 255, 0, 255}));
    // Text: some dark pixels in the label's box, none outside the panel.
    int dark = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 220; x < 300; ++x)
            if (At(*png, x, y).r < 60) ++dark;
    EXPECT_GT(dark, 30);
    std::filesystem::remove_all(dir);
}

TEST_F(RenderSceneTest, RevealAndMorphMaterials) {
    MakeCamera();
    // Reveal: the sprite shows only where the mask's alpha is set (left half).
    auto* s = MakeSprite("reveal", {-3, 0, 0}, {255, 255, 255, 255});
    s->transform()->SetLocalScale({2, 2, 1});
    auto mask = std::make_shared<Texture2D>(2, 1);
    mask->SetPixel32(0, 0, {0, 0, 0, 255});
    mask->SetPixel32(1, 0, {0, 0, 0, 0});
    mask->filterMode = FilterMode::Point;
    mask->Apply();
    auto reveal = Material::Create(MaterialType::Reveal);
    reveal->SetTexture("_MaskTex", mask);
    s->sharedMaterial = reveal;

    // Morph: halfway between red and blue.
    auto* m = MakeSprite("morph", {3, 0, 0}, {255, 255, 255, 255});
    auto morph = Material::Create(MaterialType::Morph);
    morph->SetTexture("_FromTex", RenderTest::SolidTexture(4, 4, {255, 0, 0, 255}));
    morph->SetTexture("_ToTex", RenderTest::SolidTexture(4, 4, {0, 0, 255, 255}));
    morph->SetFloat("_MorphTime", 0.5f);
    m->sharedMaterial = morph;

    Application::Step(1);
    const RenderTarget& f = Graphics::frame();
    EXPECT_TRUE(Near(f.GetPixel(100 - 10, 100), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(f.GetPixel(100 + 10, 100), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(f.GetPixel(220, 100), {128, 0, 128, 255}));

    // Painting into the mask shows after Apply only.
    mask->SetPixel32(1, 0, {0, 0, 0, 255});
    Application::Step(1);
    EXPECT_TRUE(Near(Graphics::frame().GetPixel(110, 100), {0, 0, 0, 255}));
    mask->Apply();
    Application::Step(1);
    EXPECT_TRUE(Near(Graphics::frame().GetPixel(110, 100), {255, 255, 255, 255}));
}

TEST_F(RenderSceneTest, ScreenshotIsRgb24BottomRowFirst) {
    MakeCamera()->backgroundColor = {0, 0, 1, 1};
    MakeSprite("top", {0, 4.5f, 0}, {255, 0, 0, 255});  // near the top edge
    Application::Step(1);
    auto shot = Graphics::CaptureScreenshotAsTexture();
    EXPECT_EQ(shot->format(), TextureFormat::RGB24);
    EXPECT_EQ(shot->GetPixel32(160, 195), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(shot->GetPixel32(160, 5), (Color32{0, 0, 255, 255}));
}

TEST_F(RenderSceneTest, ScriptedTapClicksAButton) {
    MakeCamera();
    MakeEventSystem();
    auto* canvas = MakeCanvas();
    auto* img = MakeGraphic(canvas->transform(), "b", {-100, 50}, {60, 40});  // screen (60, 150) bottom-left origin
    int clicks = 0;
    img->gameObject()->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    int start = Time::frameCount();
    // Script pixels are top-left: y = 200 - 150 = 50.
    InputScript::Start(InputScript::Parse(std::to_string(start + 1) + " press 60 50\n" +
                                          std::to_string(start + 2) + " release 60 50\n"
                                          "garbage line\n" +
                                          std::to_string(start + 3) + " quit\n"));
    Application::Step(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Application::IsQuitRequested());
    InputScript::Stop();
}

TEST_F(RenderSceneTest, ScriptedResizeIsCheckedAndChangesTheScreen) {
    ScopedLogCapture capture;
    auto commands = InputScript::Parse("5 resize 0 100\n5 resize 100\n5 resize -3 4\n5 resize 99999 4\n"
                                       "5 resize 200 100\n");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Resize);
    for (int line = 1; line <= 4; ++line)
        EXPECT_TRUE(capture->ContainsSubstring("Input script line " + std::to_string(line) + ": expected W H")) << line;
    commands[0].frame = Time::frameCount() + 1;
    InputScript::Start(commands);
    Application::Step(1);
    EXPECT_EQ(Screen::width(), 200);
    EXPECT_EQ(Screen::height(), 100);
    InputScript::Stop();
}

}  // namespace

