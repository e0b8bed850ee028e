#pragma once
// Texture atlas of a skeletal character: PNG pages and named regions on them
// (docs/formats/skeleton.md). Loaded with Resources::Load<Atlas>(path) from
// "path.atlas.json".
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"

namespace Engine {
class Texture2D;
class Material;
}

namespace Engine::Skeletal {

struct AtlasPage {
    std::string imagePath;  // full file path
    int width = 0;
    int height = 0;
    std::shared_ptr<Texture2D> texture;
    // Default sprite material carrying the page as "_MainTex".
    std::shared_ptr<Material> material;
};

struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;
    int x = 0, y = 0;           // top-left on the page, y down
    int width = 0, height = 0;  // size of the image as drawn
    bool rotated = false;       // stored turned 90 degrees clockwise

    // Pixels covered on the page, bottom-up (texture convention).
    Rect PageRect() const;
    // Texture coordinates of the drawn image's corners: bottom-left,
    // bottom-right, top-right, top-left (rotation taken into account).
    void Uvs(Vector2 out[4]) const;
};

class Atlas {
public:
    std::string name;
    std::vector<std::unique_ptr<AtlasPage>> pages;
    std::vector<AtlasRegion> regions;

    const AtlasRegion* FindRegion(const std::string& regionName) const;

    // folder: where page images are looked up. Errors are logged with `source`.
    static std::shared_ptr<Atlas> FromJson(const std::string& text, const std::string& folder,
                                           const std::string& source);
    static std::shared_ptr<Atlas> LoadFile(const std::string& path);
};

}  // namespace Engine::Skeletal
