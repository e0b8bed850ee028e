/*
 * Checks that GetAnimationPoints drops a point under the path at once when enabled and then one
 * per frame, at the mover's position but without its rotation.
 */
#include <gtest/gtest.h>

#include "game/shared/GameTestFixture.h"
#include "game/shared/GetAnimationPoints.h"

namespace {

class GetAnimationPointsTest : public GameTest::Fixture {};

TEST_F(GetAnimationPointsTest, LeavesOnePointPerFrameAlongThePath) {
    auto* path = Engine::GameObject::Create("Path");
    path->transform()->SetPosition({100, 0, 0});
    auto* point = Engine::GameObject::Create("Point");
    point->SetActive(false);

    auto* mover = Engine::GameObject::Create("Mover");
    mover->transform()->SetEulerAngles({0, 0, 45});
    // Kept inactive until the path and the point are set, because the first point is dropped as
    // soon as the object becomes active.
    mover->SetActive(false);
    auto* trail = mover->AddComponent<GetAnimationPoints>();
    trail->SetPath(path->transform());
    trail->SetPoint(point);
    mover->SetActive(true);
    // The first point is dropped at once.
    ASSERT_EQ(path->transform()->childCount(), 1);

    for (int i = 1; i <= 4; ++i) {
        mover->transform()->SetPosition({float(i), float(2 * i), 0});
        Frames(1);
    }
    ASSERT_EQ(path->transform()->childCount(), 5);
    Engine::Transform* last = path->transform()->GetChild(4);
    EXPECT_NEAR(last->position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(last->position().y, 8.0f, 1e-4f);
    EXPECT_NEAR(last->eulerAngles().z, 0.0f, 1e-3f);

    // Stops with its object and starts over when it comes back.
    mover->SetActive(false);
    Frames(3);
    EXPECT_EQ(path->transform()->childCount(), 5);
    mover->SetActive(true);
    Frames(1);
    // 5 from before, one dropped on activation and one in the stepped frame make 7.
    EXPECT_EQ(path->transform()->childCount(), 7);
}

}  // namespace
