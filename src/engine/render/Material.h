#pragma once
// The renderer's closed set of materials: the default sprite material, the
// reveal material (colour weighted by the "_MaskTex" alpha, read with the
// second uv set) and the morph material (lerp of "_FromTex" to "_ToTex" by
// "_MorphTime").
#include <map>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"

namespace Engine {

enum class MaterialType { Sprite, Reveal, Morph };

class Material {
public:
    explicit Material(MaterialType type = MaterialType::Sprite) : _type(type) {}
    static std::shared_ptr<Material> Create(MaterialType type) { return std::make_shared<Material>(type); }
    // Copies, as renderer.material does for a shared one.
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    MaterialType type() const { return _type; }
    std::string name;
    Color color = Color::white();

    void SetTexture(const std::string& property, std::shared_ptr<Texture2D> tex) { _textures[property] = std::move(tex); }
    std::shared_ptr<Texture2D> GetTexture(const std::string& property) const {
        auto it = _textures.find(property);
        return it == _textures.end() ? nullptr : it->second;
    }
    void SetFloat(const std::string& property, float v) { _floats[property] = v; }
    float GetFloat(const std::string& property) const {
        auto it = _floats.find(property);
        return it == _floats.end() ? 0.0f : it->second;
    }
    bool HasProperty(const std::string& property) const {
        return _textures.count(property) || _floats.count(property);
    }

private:
    MaterialType _type;
    std::map<std::string, std::shared_ptr<Texture2D>> _textures;
    std::map<std::string, float> _floats;
};

}  // namespace Engine
