#pragma once
// Brush preparation: bilinear scaling and rotation about the centre.
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Texture2D.h"
#include "paint/LTexture.h"

namespace LumoPaint {

class TextureUtils {
public:
    // New texture of targetWidth x targetHeight; texel i samples the source at
    // ((i mod tw) / tw, floor(i / tw) / th). Null when the source is missing or
    // the size is not positive. The caller owns the result.
    static std::shared_ptr<Engine::Texture2D> ScaleTexture(
        const Engine::Texture2D* source, int targetWidth, int targetHeight, bool applyTexture,
        std::optional<Engine::TextureFormat> overrideTextureFormat = std::nullopt);
    static void ScaleTextureSelf(Engine::Texture2D* texture, int targetWidth, int targetHeight, bool applyTexture);

    // In place by angle degrees; written back through SetPixels (not uploaded).
    static void RotateLTexture(LTexture* texture, float angle);
    // New RGBA32 texture of the same size holding the rotated pixels.
    static std::shared_ptr<Engine::Texture2D> RotateTexture(const Engine::Texture2D* originTexture, float angle,
                                                            bool applyTexture);

    // phi in radians; arr holds the source in row-major order.
    static std::vector<Color32> RotateLTextureSquare(const std::vector<Color32>& arr, float phi,
                                                     const LTexture* originTexture);
    static std::vector<Color32> RotateSquare(const std::vector<Color32>& arr, float phi,
                                             const Engine::Texture2D* originTexture);

    static constexpr float DEG_TO_RAD = 0.017453292f;
};

}  // namespace LumoPaint
