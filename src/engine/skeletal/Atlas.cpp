/*
 * Turns a JSON description into pages with loaded textures and named regions, and converts a
 * region's pixels into texture coordinates. LoadFile reads the text and hands it to FromJson
 * together with the file's folder. Pages are built first because regions refer to them by index. A
 * bad page or document refuses the whole atlas with null, while a region without a name, size or
 * known page is logged and skipped. Regions point at pages the atlas owns, so they must not be
 * used after it is gone.
 */
#include "engine/skeletal/Atlas.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/util/Files.h"
#include "engine/util/JsonRecord.h"
#include "engine/util/Log.h"

namespace Engine::Skeletal {

using json = nlohmann::ordered_json;

// A rotated region swaps its sides on the page: an image of 30 x 50 covers 50 x 30. The y axis is
// flipped too: on a page 256 high, a region at y 10 that covers 40 rows starts at 206 from the
// bottom.
Rect AtlasRegion::PageRect() const {
    float w = static_cast<float>(rotated ? height : width);
    float h = static_cast<float>(rotated ? width : height);
    float pageHeight = page ? static_cast<float>(page->height) : 0.0f;
    return {static_cast<float>(x), pageHeight - static_cast<float>(y) - h, w, h};
}

void AtlasRegion::Uvs(Vector2 out[4]) const {
    Rect r = PageRect();
    // Falling back to 1 avoids a division by zero when there is no page or it has no size. On a
    // page 100 wide, x 25 and width 50 give u from 0.25 to 0.75.
    float pw = page && page->width > 0 ? static_cast<float>(page->width) : 1.0f;
    float ph = page && page->height > 0 ? static_cast<float>(page->height) : 1.0f;
    float u0 = r.x / pw, u1 = (r.x + r.width) / pw;
    float v0 = r.y / ph, v1 = (r.y + r.height) / ph;
    if (!rotated) {
        out[0] = {u0, v0};
        out[1] = {u1, v0};
        out[2] = {u1, v1};
        out[3] = {u0, v1};
    } else {
        // Turned clockwise on the page: the image's top edge runs down the
        // right side, its bottom-left corner sits at the page rect's top-left.
        out[0] = {u0, v1};
        out[1] = {u0, v0};
        out[2] = {u1, v0};
        out[3] = {u1, v1};
    }
}

// With duplicate names the first one wins. The pointer refers into `regions` and is lost when that
// vector reallocates.
const AtlasRegion* Atlas::FindRegion(const std::string& regionName) const {
    for (const auto& r : regions)
        if (r.name == regionName) return &r;
    return nullptr;
}

std::shared_ptr<Atlas> Atlas::FromJson(const std::string& text, const std::string& folder, const std::string& source) {
    // A value of the wrong kind refuses the record with a clear error; no exception leaves the reader.
    try {
        // With exceptions turned off, a syntax error gives a discarded value; the try block is for
        // fields of the wrong type, which still throw when read.
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            Log::Error("Atlas " + source + ": not a JSON object");
            return nullptr;
        }
        auto atlas = std::make_shared<Atlas>();
        atlas->name = source;
        // The conditional yields a temporary copy, which the reference keeps alive to the end of
        // the block.
        const json& pages = doc.contains("pages") ? doc["pages"] : json::array();
        if (!pages.is_array() || pages.empty()) {
            Log::Error("Atlas " + source + ": no pages");
            return nullptr;
        }
        for (const auto& p : pages) {
            // Allocated separately so its address stays the same while `pages` grows and when
            // regions store it.
            auto page = std::make_unique<AtlasPage>();
            std::string image = p.is_object() ? p.value("image", "") : "";
            page->width = p.is_object() ? Json::IntField(p, "width", 0) : 0;
            page->height = p.is_object() ? Json::IntField(p, "height", 0) : 0;
            // Images are named relative to `folder`. A leading slash would make the path join drop
            // the folder, and ".." is refused anywhere, even inside a name such as "a..b.png".
            if (image.empty() || image.find("..") != std::string::npos || image.front() == '/') {
                Log::Error("Atlas " + source + ": bad page image \"" + image + "\"");
                return nullptr;
            }
            page->imagePath = (std::filesystem::path(folder) / image).string();
            page->texture = Texture2D::LoadImageFile(page->imagePath);
            if (!page->texture) {
                Log::Error("Atlas " + source + ": page image missing or unreadable: " + page->imagePath);
                return nullptr;
            }
            // The image's real size wins, since texture coordinates are divided by it. A record
            // that gives no size takes it without a warning.
            if (page->width != page->texture->width() || page->height != page->texture->height()) {
                if (page->width || page->height)
                    Log::Warning("Atlas " + source + ": page size " + std::to_string(page->width) + "x" +
                                 std::to_string(page->height) + " differs from " + image + ", using the image's");
                page->width = page->texture->width();
                page->height = page->texture->height();
            }
            page->material = Material::Create(MaterialType::Sprite);
            page->material->SetTexture("_MainTex", page->texture);
            atlas->pages.push_back(std::move(page));
        }
        const json& regions = doc.contains("regions") ? doc["regions"] : json::array();
        if (regions.is_array()) {
            for (const auto& r : regions) {
                if (!r.is_object() || !r.contains("name") || !r["name"].is_string()) {
                    Log::Error("Atlas " + source + ": region without a name skipped");
                    continue;
                }
                AtlasRegion region;
                region.name = r["name"].get<std::string>();
                // The page defaults to the first, so an atlas with one page can leave the index
                // out.
                int pageIndex = Json::IntField(r, "page", 0);
                if (pageIndex < 0 || pageIndex >= static_cast<int>(atlas->pages.size())) {
                    Log::Error("Atlas " + source + ": region " + region.name + " on unknown page " + std::to_string(pageIndex));
                    continue;
                }
                region.page = atlas->pages[pageIndex].get();
                region.x = Json::IntField(r, "x", 0);
                region.y = Json::IntField(r, "y", 0);
                // The size is that of the upright image, even when `rotated` is set; PageRect does
                // the swap.
                region.width = Json::IntField(r, "width", 0);
                region.height = Json::IntField(r, "height", 0);
                region.rotated = r.value("rotated", false);
                if (region.width <= 0 || region.height <= 0) {
                    Log::Error("Atlas " + source + ": region " + region.name + " has no size");
                    continue;
                }
                atlas->regions.push_back(std::move(region));
            }
        }
        return atlas;
    } catch (const std::exception& e) {
        Log::Error("Atlas " + source + ": bad record, refused: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<Atlas> Atlas::LoadFile(const std::string& path) {
    std::string error;
    auto text = Files::ReadAll(path, &error);
    if (!text) {
        Log::Error("Atlas " + path + ": cannot read the file (" + error + ")");
        return nullptr;
    }
    // Images are looked up beside the atlas file: "chars/hero.atlas.json" takes them from "chars".
    // The path also becomes the atlas name.
    return FromJson(*text, std::filesystem::path(path).parent_path().string(), path);
}

}  // namespace Engine::Skeletal
