#pragma once
// Turns the scene into the frame's draw list: every camera by depth (its
// clear, its world renderers sorted, then the camera and world canvases it
// draws), then the overlay canvases. Graphics rasterizes the list into the
// one off-screen frame.
#include <vector>

#include "engine/render/Rasterizer.h"

namespace Engine {

class Camera;

class SceneRenderer {
public:
    // Registers the Render phase system, which draws a frame unless
    // Graphics::renderingEnabled is off. Safe to call more than once.
    static void Install();
    static void Uninstall();
    // Draws a frame now (the Render phase calls it).
    static void RenderFrame();
    // Queues the draw items of one camera's world renderers (sorted).
    static void CollectWorld(Camera& camera, std::vector<DrawItem>& out);
};

}  // namespace Engine
