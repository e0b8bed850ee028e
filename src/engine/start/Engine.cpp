/*
 * Starts the engine by calling each facility's install step in a fixed order, with the frame part
 * split off so that tests can run it alone.
 */
#include "engine/start/Engine.h"

#include "engine/animation/AnimationClip.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Graphics.h"
#include "engine/scene/SceneRenderer.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Mask.h"

namespace Engine {

void InstallFrame() {
    Graphics::RegisterImageLoaders();
    Input::Install();
    EventSystem::Install();
    MaskClipping::Install();
    SceneRenderer::Install();
}

// Everything is uninstalled before InstallFrame runs, so each Install starts from the uninstalled
// state. Physics and tweens are not touched here.
void ReinstallFrameForTests() {
    Input::Uninstall();
    EventSystem::Uninstall();
    MaskClipping::Uninstall();
    SceneRenderer::Uninstall();
    Graphics::ResetForTests();
    InstallFrame();
}

void Init(const Config& config) {
    InstallFrame();
    Display::Setup(config.display);
    Physics2D::Install();
    Skeletal::RegisterResourceLoaders();
    AnimationClip::RegisterResourceLoader();
    Tweens::Install();
}

}  // namespace Engine
