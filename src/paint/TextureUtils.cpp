/*
 * Resizes and rotates textures on the CPU by computing a complete new pixel array and then writing
 * it to a texture. Both scaling calls share one bilinear sampler and one size check, while the
 * rotation calls convert degrees to radians and end in one routine that works on plain arrays. Bad
 * arguments are logged, after which a call gives back null, the input pixels or an untouched
 * texture. Where a call takes applyTexture, passing false leaves Apply to the caller.
 */
#include "paint/TextureUtils.h"

#include <cmath>
#include <string>

#include "engine/util/Log.h"

namespace LumoPaint {

namespace {

// Both sizes must already be positive, since they are used as divisors. Samples start at 0 and
// stop one step before 1: a width of 4 reads u at 0, 0.25, 0.5 and 0.75, and index 5 is column 1
// of row 1.
std::vector<Engine::Color32> SampleScaled(const Engine::Texture2D& source, int targetWidth, int targetHeight) {
    std::vector<Engine::Color32> out(static_cast<size_t>(targetWidth) * targetHeight);
    const float du = 1.0f / static_cast<float>(targetWidth);
    const float dv = 1.0f / static_cast<float>(targetHeight);
    for (size_t i = 0; i < out.size(); ++i) {
        const float u = du * static_cast<float>(static_cast<int>(i % targetWidth));
        const float v = dv * static_cast<float>(static_cast<int>(i / targetWidth));
        out[i] = source.GetPixelBilinear(u, v).ToColor32();
    }
    return out;
}

// Has to run before SampleScaled; op only names the caller in the log.
bool CheckTargetSize(const char* op, int targetWidth, int targetHeight) {
    if (targetWidth > 0 && targetHeight > 0) return true;
    Engine::Log::Error(std::string(op) + ": target size [" + std::to_string(targetWidth) + ", " +
                       std::to_string(targetHeight) + "] must be positive!");
    return false;
}

// Nearest-texel rotation about the centre; outside sources stay transparent.
std::vector<Engine::Color32> Rotate(const std::vector<Engine::Color32>& arr, float phi, int w, int h) {
    // A width or height of zero or less gives an empty result, and the loops below then write
    // nothing.
    std::vector<Engine::Color32> out(static_cast<size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0));
    // A longer array is accepted and its surplus ignored; a shorter one would be read past its
    // end, so it is returned unrotated.
    if (arr.size() < out.size()) {
        Engine::Log::Error("RotateSquare: arr.Length [" + std::to_string(arr.size()) + "] and [" +
                           std::to_string(out.size()) + "] is requied");
        return arr;
    }
    const double s = static_cast<double>(std::sin(phi));
    const double c = static_cast<double>(std::cos(phi));
    // Integer halves put the pivot on a texel: column 2 for a width of 5, and also column 2 for a
    // width of 4.
    const int hw = w / 2, hh = h / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = x - hw, dy = y - hh;
            // Works backwards from each destination texel to its source, so the result has no
            // holes. In a 5 by 5 image with phi 0.5, destination column 4, row 2 gives rf about
            // 1.04 and qf about 3.76, which reads source column 3, row 1.
            const double rf = c * dy - s * dx + hh;
            const double qf = s * dy + c * dx + hw;
            auto& dst = out[static_cast<size_t>(y) * w + x];
            dst = {};
            // Range test before the conversion keeps it defined.
            if (!(rf > -1.0 && rf < h) || !(qf > -1.0 && qf < w)) continue;
            // Conversion truncates toward zero, so -0.4 passes the test above and reads index 0. A
            // NaN coordinate fails that test and leaves the texel transparent.
            const int r = static_cast<int>(rf), q = static_cast<int>(qf);
            if (q >= 0 && q < w && r >= 0 && r < h) dst = arr[static_cast<size_t>(r) * w + q];
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<Engine::Texture2D> TextureUtils::ScaleTexture(const Engine::Texture2D* source, int targetWidth,
                                                              int targetHeight, bool applyTexture,
                                                              std::optional<Engine::TextureFormat> overrideTextureFormat) {
    if (!source) {
        Engine::Log::Error("texture is null!");
        return nullptr;
    }
    if (!CheckTargetSize("ScaleTexture", targetWidth, targetHeight)) return nullptr;
    // The source's format is kept unless the caller overrides it.
    auto result = std::make_shared<Engine::Texture2D>(targetWidth, targetHeight,
                                                      overrideTextureFormat.value_or(source->format()));
    result->filterMode = source->filterMode;
    result->wrapMode = source->wrapMode;
    result->SetPixels32(SampleScaled(*source, targetWidth, targetHeight));
    if (applyTexture) result->Apply();
    return result;
}

void TextureUtils::ScaleTextureSelf(Engine::Texture2D* texture, int targetWidth, int targetHeight, bool applyTexture) {
    if (!texture) {
        Engine::Log::Error("texture is null!");
        return;
    }
    if (!CheckTargetSize("ScaleTextureSelf", targetWidth, targetHeight)) return;
    // Sampling must finish before Reinitialize, because the texture is both source and
    // destination.
    auto samples = SampleScaled(*texture, targetWidth, targetHeight);
    texture->Reinitialize(targetWidth, targetHeight);
    texture->SetPixels32(samples);
    if (applyTexture) texture->Apply();
}

void TextureUtils::RotateLTexture(LTexture* texture, float angle) {
    if (!texture) {
        Engine::Log::Error("texture is null!");
        return;
    }
    // The texture is passed along only for its dimensions. Without a grid the pixels come back
    // unrotated and are written again as they were.
    texture->SetPixels(RotateLTextureSquare(texture->GetPixels(), angle * DEG_TO_RAD, texture));
}

std::shared_ptr<Engine::Texture2D> TextureUtils::RotateTexture(const Engine::Texture2D* originTexture, float angle,
                                                               bool applyTexture) {
    if (!originTexture) {
        Engine::Log::Error("texture is null!");
        return nullptr;
    }
    // Unlike ScaleTexture, this does not carry over the source's format, filter mode or wrap mode.
    auto result = std::make_shared<Engine::Texture2D>(originTexture->width(), originTexture->height());
    result->SetPixels32(RotateSquare(originTexture->GetPixels32(), angle * DEG_TO_RAD, originTexture));
    if (applyTexture) result->Apply();
    return result;
}

std::vector<Color32> TextureUtils::RotateLTextureSquare(const std::vector<Color32>& arr, float phi,
                                                        const LTexture* originTexture) {
    if (!originTexture || !originTexture->HasGrid()) {
        Engine::Log::Error("texture is null!");
        return arr;
    }
    return Rotate(arr, phi, originTexture->Width(), originTexture->Height());
}

// Only the texture's width and height are used, so arr may hold other pixels as long as it has at
// least that many.
std::vector<Color32> TextureUtils::RotateSquare(const std::vector<Color32>& arr, float phi,
                                                const Engine::Texture2D* originTexture) {
    if (!originTexture) {
        Engine::Log::Error("texture is null!");
        return arr;
    }
    return Rotate(arr, phi, originTexture->width(), originTexture->height());
}

}  // namespace LumoPaint
