// Visual and collection helpers: the pulse and the fades end where they
// should, the wobble's timeline, the camera box, random picks and loads.
#include <cmath>

#include "core/UtilsJson.h"
#include "CoreFixture.h"
#include "core/GeneralUtils.h"
#include "engine/render/Camera.h"
#include "engine/core/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

using Engine::Application;
using Engine::Vector3;

// Each test builds its own objects and then steps the simulated clock by hand, so times and frame
// counts are exact and do not depend on the machine.
class GeneralUtilsTest : public CoreTest {};

TEST_F(GeneralUtilsTest, AnimateScalePulsesAndEndsWhereItStarted) {
    auto* go = Engine::GameObject::Create("Pulse");
    int done = 0;
    // Three half-second legs run up to 1.1, down to 0.9 and back to 1.0, so 0.2 is the whole width
    // of the swing, 0.1 to each side.
    GeneralUtils::AnimateScale(go, [&] { ++done; }, 0.2f, 0.5f);
    // The extra frame keeps the samples just past each leg's end; the waits total 1.5 seconds and
    // one frame, enough for the callback to have come by the last check.
    Application::StepFor(0.5 + 1.0 / 60);
    EXPECT_NEAR(go->transform()->localScale().x, 1.1f, 0.01f);
    Application::StepFor(0.5);
    EXPECT_NEAR(go->transform()->localScale().y, 0.9f, 0.01f);
    EXPECT_EQ(done, 0);
    Application::StepFor(0.5);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(GeneralUtilsTest, FadesEndAtTheirBoundsAndKeepTheColour) {
    auto* sprite = Engine::GameObject::Create("Sprite")->AddComponent<Engine::SpriteRenderer>();
    sprite->color = {0.2f, 0.4f, 0.6f, 0.0f};
    auto* image = Engine::GameObject::Create<Engine::RectTransform>("Image")->AddComponent<Engine::Image>();
    image->color = {0.9f, 0.1f, 0.3f, 1.0f};
    int done = 0;
    GeneralUtils::Fade(sprite, true, [&] { ++done; }, 0.5f, 0.25f);
    // The last two numbers bound the alpha, so this fade-out stops at 0.25 instead of 0.
    GeneralUtils::Fade(image, false, [&] { ++done; }, 0.5f, 0.0f, 0.25f, 0.75f);
    Application::StepFor(0.2);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0f);  // still waiting for its delay
    Application::StepFor(0.6);
    EXPECT_EQ(done, 2);
    EXPECT_FLOAT_EQ(sprite->color.a, 1.0f);
    EXPECT_FLOAT_EQ(sprite->color.r, 0.2f);
    EXPECT_FLOAT_EQ(sprite->color.b, 0.6f);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    EXPECT_FLOAT_EQ(image->color.g, 0.1f);
}

TEST_F(GeneralUtilsTest, AnimateRotateWobblesInGroupsWithTheDelayBetween) {
    auto* go = Engine::GameObject::Create("Wobble");
    std::vector<double> wobbleEnds;
    // Groups of two one-second wobbles, half a second before each group.
    GeneralUtils::AnimateRotate(go, [&] { wobbleEnds.push_back(Engine::Time::time()); }, true, 0.5f, 2, 10.0f, 1.0f);
    double maxAngle = 0;
    for (int f = 0; f < 60 * 5; ++f) {
        Application::Step(1);
        float z = go->transform()->eulerAngles().z;
        // Angles read from 0 to 360, so a swing to the negative side appears as 350; taking off
        // 360 gives -10, which can be compared with the positive side.
        if (z > 180) z -= 360;
        maxAngle = std::max(maxAngle, std::fabs(double(z)));
    }
    // The vector is indexed below, so a short one has to end the test here. The third end falls at
    // 2.5 + 0.5 + 1.0 = 4 seconds, inside the five that are stepped.
    ASSERT_GE(wobbleEnds.size(), 3u);
    EXPECT_NEAR(wobbleEnds[0], 1.5, 0.05);  // delay, then one wobble
    EXPECT_NEAR(wobbleEnds[1], 2.5, 0.05);  // the group's second wobble at once
    EXPECT_NEAR(wobbleEnds[2], 4.0, 0.05);  // a new group after the delay
    EXPECT_NEAR(maxAngle, 10.0, 0.3);

    auto* once = Engine::GameObject::Create("Once");
    int calls = 0;
    GeneralUtils::AnimateRotate(once, [&] { ++calls; }, false, 0.0f, 1, 8.0f, 0.4f);
    Application::StepFor(2.0);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(once->transform()->eulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(GeneralUtilsTest, CameraBoundsFollowTheScreenShape) {
    Engine::Screen::SetPhysicalSize(1600, 800);
    auto* go = Engine::GameObject::Create("Camera");
    go->transform()->SetPosition({3, -2, -10});
    auto* cam = go->AddComponent<Engine::Camera>();
    cam->orthographicSize = 5;
    // 1600 by 800 gives an aspect of 2. Half the height is 5, so the box is 10 high and 20 wide;
    // its centre follows the camera in x and y but has z 0, not -10.
    Engine::Bounds b = GeneralUtils::GetBounds(*cam);
    EXPECT_FLOAT_EQ(b.center.x, 3);
    EXPECT_FLOAT_EQ(b.center.y, -2);
    EXPECT_FLOAT_EQ(b.center.z, 0);
    EXPECT_FLOAT_EQ(b.size.x, 20);
    EXPECT_FLOAT_EQ(b.size.y, 10);
}

TEST_F(GeneralUtilsTest, RandomPicksAndShuffle) {
    std::vector<int> empty;
    EXPECT_EQ(GeneralUtils::GetRandomElement(empty, true), 0);
    EXPECT_TRUE(empty.empty());

    Engine::Random random(7);
    std::vector<int> list{4, 4, 5, 6};
    int picked = GeneralUtils::GetRandomElement(list, true, &random);
    EXPECT_EQ(list.size(), 3u);
    // Removal takes one position, not every equal value: picking a 4 leaves the other 4, picking 5
    // or 6 leaves none.
    EXPECT_EQ(std::count(list.begin(), list.end(), picked), picked == 4 ? 1 : 0);
    const std::vector<int> array{1, 2, 3};
    for (int i = 0; i < 50; ++i) {
        int v = GeneralUtils::GetRandomElement(array, &random);
        EXPECT_TRUE(v >= 1 && v <= 3);
    }

    std::vector<int> deck(20);
    for (int i = 0; i < 20; ++i) deck[i] = i;
    auto shuffled = deck;
    GeneralUtils::Shuffle(shuffled, &random);
    // The fixed seed makes this repeatable; sorting afterwards shows that no card was lost or
    // doubled.
    EXPECT_NE(shuffled, deck);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, deck);
}

TEST_F(GeneralUtilsTest, MissingResourcesAreLoggedWithTheirType) {
    EXPECT_EQ(GeneralUtils::LoadFromResources<Engine::Texture2D>("Art/NoSuchPicture"), nullptr);
    EXPECT_TRUE(GeneralUtils::LoadAllFromResources<Engine::Texture2D>("Art/NoSuchFolder").empty());
    // The whole list of errors is compared, so each failed load must log exactly one, with []
    // marking the load of many.
    EXPECT_EQ(Log().Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"Texture2D for path [Art/NoSuchPicture] is null!",
                                        "Texture2D[] for path [Art/NoSuchFolder] is null!"}));
}
