#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace Engine {

enum class TextureFormat { RGBA32, RGB24, Alpha8 };
enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

// A texture with CPU-side pixels. Pixels are RGBA8, row-major, row 0 at the
// bottom (y grows upward), index = y * width + x.
//
// Writes (SetPixel/SetPixels/SetPixels32) are staged in the CPU copy and only
// reach the renderer on Apply(), which uploads the dirty rectangle (the union
// of everything written since the last Apply) and bumps UploadCount().
//
// Bilinear sampling: uv (0,0) is the bottom-left corner of texel (0,0) and
// (1,1) the top-right corner of the last texel; texel centres sit at
// ((x + 0.5) / width, (y + 0.5) / height). Coordinates are clamped (or
// wrapped when wrapMode is Repeat) before the four neighbours are blended.
class Texture2D {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);
    virtual ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    TextureFormat format() const { return _format; }
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    Color32 GetPixel32(int x, int y) const;  // clamped to the edge
    Color GetPixel(int x, int y) const { return Color::FromColor32(GetPixel32(x, y)); }
    Color GetPixelBilinear(float u, float v) const;
    const std::vector<Color32>& GetPixels32() const { return _pixels; }
    // Block read; false (and nothing written) when the block leaves the texture.
    bool GetPixels32(int x, int y, int w, int h, std::vector<Color32>& out) const;

    void SetPixel(int x, int y, Color c) { SetPixel32(x, y, c.ToColor32()); }
    void SetPixel32(int x, int y, Color32 c);  // outside: ignored
    void SetPixels32(const std::vector<Color32>& pixels);  // whole texture; size must match
    bool SetPixels32(int x, int y, int w, int h, const Color32* pixels);  // block; false when outside
    // Direct access for bulk writers; call MarkDirty for what was changed.
    Color32* MutablePixels() { return _pixels.data(); }
    void MarkDirty(RectInt r);
    void MarkAllDirty() { MarkDirty({0, 0, _width, _height}); }

    // Pushes staged writes to the renderer.
    void Apply();
    // Reallocates to a new size; contents become transparent black.
    void Reinitialize(int width, int height);

    // Renderer side.
    uint64_t UploadCount() const { return _uploadCount; }
    RectInt LastUploadRect() const { return _lastUpload; }
    RectInt PendingDirty() const { return _dirty; }
    uint64_t Version() const { return _version; }  // bumps on each Apply that uploads
    // Bumps only when an Apply changed pixels (a dirty rectangle, or a new size).
    uint64_t ContentVersion() const { return _contentVersion; }
    // The texels changed by the Applies after content version `since` (their
    // bounding rectangle); false when that is no longer known.
    bool ChangedSince(uint64_t since, RectInt& changed) const;
    // Unique over the process: a texture freed and another made at the same
    // address never compare equal.
    uint64_t Uid() const { return _uid; }
    // Backend data the renderer hangs on the texture (a GPU texture, say);
    // Apply hands it the rectangle of texels that changed.
    struct BackendData {
        virtual ~BackendData() = default;
        virtual void Applied(const Texture2D& texture, RectInt dirty) = 0;
    };
    std::unique_ptr<BackendData> backend;

    // PNG/JPEG bytes; null on failure (logged). Decoded with SDL2_image, rows
    // flipped so that row 0 is the bottom of the picture.
    static std::shared_ptr<Texture2D> LoadImage(const std::vector<uint8_t>& bytes);
    static std::shared_ptr<Texture2D> LoadImageFile(const std::string& path);
    // Pictures larger than this on a side are refused before decoding.
    static constexpr int MAX_IMAGE_SIDE = 8192;
    struct ImageHeader {
        int width = 0;
        int height = 0;
    };
    // The size a PNG or JPEG declares in its header, read without decoding;
    // nullopt and `error` for another format, a broken header or a size over the limit.
    static std::optional<ImageHeader> ReadImageHeader(const uint8_t* bytes, size_t size, std::string* error = nullptr);
    // Empty on failure. RGB24 textures are written without alpha.
    std::vector<uint8_t> EncodeToPNG() const;
    // Baseline JPEG without alpha, quality 1..100; empty on failure.
    std::vector<uint8_t> EncodeToJPG(int quality) const;
    bool SavePNG(const std::string& path) const;

private:
    std::vector<uint8_t> Encode(bool jpeg, int quality) const;
    int _width, _height;
    TextureFormat _format;
    std::vector<Color32> _pixels;
    RectInt _dirty{};
    RectInt _lastUpload{};
    uint64_t _uploadCount = 0;
    uint64_t _version = 0;
    uint64_t _contentVersion = 0;
    uint64_t _uid;
    // The rectangle each of the last few content versions changed.
    static constexpr int CHANGE_HISTORY = 8;
    RectInt _changes[CHANGE_HISTORY]{};
};

}  // namespace Engine
